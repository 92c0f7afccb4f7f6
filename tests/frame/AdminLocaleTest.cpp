// Reading and replacing the administrative locale, and the version banner.
#include <qxi18n/frame.h>
#include <qxi18n/version.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// The administrative locale is a single process-wide value, and no test here puts the old one
// back. This test therefore sets its own starting value and checks each later call against what
// the previous one left.
TEST(AdminLocale, SetReplacesUnlessEmptyOrEqualIgnoringCase)
{
    QxSetAdminLocale("FR_FR");
    EXPECT_STREQ(QxGetAdminLocale(), "FR_FR");  // stored exactly as passed: not cut, not lower-cased
    // Differs from the stored value only in case, so the earlier spelling stays; the setter cannot
    // be used to correct case alone.
    QxSetAdminLocale("fr_fr");
    EXPECT_STREQ(QxGetAdminLocale(), "FR_FR");
    QxSetAdminLocale(nullptr);
    EXPECT_STREQ(QxGetAdminLocale(), "FR_FR");
    QxSetAdminLocale("");
    EXPECT_STREQ(QxGetAdminLocale(), "FR_FR");
    // Encoding and modifier survive here, whereas the start-up route shortens its value:
    // "DE_de.UTF-8" from the environment becomes "de_de".
    QxSetAdminLocale("de_DE.UTF-8@euro");
    EXPECT_STREQ(QxGetAdminLocale(), "de_DE.UTF-8@euro");
}

TEST(AdminLocale, ReturnedPointersOutliveLaterChanges)
{
    QxSetAdminLocale("it_IT");
    const char* earlier = QxGetAdminLocale();
    char name[32];
    // A hundred distinct names, "xx_00" to "xx_99", so that each call really replaces the value;
    // storage that was freed or reused on replacement would show up in the old pointer.
    for (int i = 0; i < 100; ++i) {
        snprintf(name, sizeof name, "xx_%02d", i);
        QxSetAdminLocale(name);
    }
    EXPECT_STREQ(earlier, "it_IT");
    EXPECT_STREQ(QxGetAdminLocale(), "xx_99");
    // Setting a value again shows it again, from its earlier copy.
    QxSetAdminLocale("it_IT");
    // Compares addresses, not text.
    EXPECT_EQ(QxGetAdminLocale(), earlier);
}

TEST(AdminLocale, ReadersAndWritersOnManyThreads)
{
    std::atomic<bool> stop{false};
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r) {
        readers.emplace_back([&stop] {
            while (!stop.load()) {
                const char* value = QxGetAdminLocale();
                // A failed ASSERT returns from the lambda only, so it ends this one reader while
                // the other threads go on.
                ASSERT_NE(value, nullptr);
                ASSERT_GE(strlen(value), 5u);  // every value written below
            }
        });
    }
    std::thread writer([] {
        const char* names[] = {"en_GB", "de_AT", "pt_BR", "sv_SE"};
        for (int i = 0; i < 2000; ++i) {
            QxSetAdminLocale(names[i % 4]);
        }
    });
    // The writer is joined before the stop flag is set, so the readers keep reading through all
    // 2000 writes. They must be joined too before the flag, which they hold by reference, goes out
    // of scope.
    writer.join();
    stop = true;
    for (std::thread& t : readers) {
        t.join();
    }
}

TEST(VersionBanner, FixedTextAtOneAddress)
{
    const char* banner = getProductVersion();
    EXPECT_EQ(banner, getProductVersion());
    const std::string text = banner;
    const std::string prefix = "Quendrel version ";
    const std::string suffix = " [qxi18n.so in common]";
    ASSERT_EQ(text.compare(0, prefix.size(), prefix), 0) << text;
    ASSERT_GT(text.size(), prefix.size() + suffix.size());
    EXPECT_EQ(text.compare(text.size() - suffix.size(), suffix.size(), suffix), 0) << text;
    const std::string version = text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
    // Four dot-separated decimal fields, the last two with four digits.
    int a, b, c, d;
    char rest;
    ASSERT_EQ(sscanf(version.c_str(), "%d.%d.%4d.%4d%c", &a, &b, &c, &d, &rest), 4) << version;
    EXPECT_EQ(version.size() - version.rfind('.'), 5u);
    EXPECT_EQ(version.rfind('.') - version.rfind('.', version.rfind('.') - 1), 5u);
    // The library and the headers it was built with carry one version.
    EXPECT_EQ(version, QXI18N_VERSION_STRING);
    EXPECT_EQ(a, QXI18N_VERSION_MAJOR);
    EXPECT_EQ(b, QXI18N_VERSION_MINOR);
    EXPECT_EQ(c, QXI18N_VERSION_PATCH);
    EXPECT_EQ(d, QXI18N_VERSION_BUILD);
}

TEST(DefaultEncoding, NeverEmptyAndStable)
{
    const char* encoding = QxGetDefaultEncoding();
    ASSERT_NE(encoding, nullptr);
    EXPECT_GT(strlen(encoding), 0u);
    EXPECT_EQ(encoding, QxGetDefaultEncoding());
}

}  // namespace
