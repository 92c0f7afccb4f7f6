// What the library derives from the environment when it is loaded: each case
// runs a probe program in a child process with exactly the given variables.
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

namespace {

std::map<std::string, std::string> probe(const std::map<std::string, std::string>& env)
{
    const ChildResult result = runChild(testProgram("qx_locale_probe"), {}, env);
    EXPECT_EQ(result.status, 0);
    return parseFields(result.out);
}

struct EncodingCase {
    std::map<std::string, std::string> env;
    const char* encoding;
};

TEST(Startup, DefaultEncodingFollowsTheCharacterTypeLocale)
{
    const EncodingCase cases[] = {
        {{}, "ASCII"},  // no locale information at all
        {{{"LC_ALL", "C"}}, "ASCII"},
        {{{"LC_ALL", "POSIX"}}, "ASCII"},
        {{{"LANG", "C.UTF-8"}}, "UTF-8"},  // only LANG set
        {{{"LC_ALL", "C.UTF-8"}, {"LANG", "C"}}, "UTF-8"},
        {{{"LC_CTYPE", "C.UTF-8"}}, "UTF-8"},
        {{{"LC_ALL", "xx_NOWHERE.UTF-8"}}, "ASCII"},  // not installed: both setlocale calls fail
    };
    for (const EncodingCase& c : cases) {
        EXPECT_EQ(probe(c.env)["encoding"], c.encoding) << (c.env.empty() ? "(empty)" : c.env.begin()->second);
    }
}

TEST(Startup, AdministrativeLocaleFromEnvironment)
{
    const std::pair<const char*, const char*> cases[] = {
        {nullptr, "en_US"},      {"", "en_US"},
        {"X", "en_US"},          {"DE", "de"},
        {"FR_fr", "fr_fr"},      {"DE_de.UTF-8", "de_de"},
        {"zh_Hans_CN", "zh_Ha"}, {"ENGLISH", "enGLISH"},
        {"de_DE", "de_DE"},      {"JA_JP.eucJP", "ja_JP"},
    };
    for (const auto& [value, expected] : cases) {
        std::map<std::string, std::string> env;
        if (value != nullptr) {
            env["QX_ADMIN_LOCALE"] = value;
        }
        EXPECT_EQ(probe(env)["admin"], expected) << (value != nullptr ? value : "(unset)");
    }
}

TEST(Startup, AdministrativeLocaleDoesNotChangeIcuDefault)
{
    auto fields = probe({{"LC_ALL", "C"}, {"QX_ADMIN_LOCALE", "ja_JP"}});
    EXPECT_EQ(fields["admin"], "ja_JP");
    EXPECT_EQ(fields["icu"], "en_US_POSIX");
}

TEST(Startup, CollatorOfPosixLocaleIsUsEnglish)
{
    auto fields = probe({{"LC_ALL", "C"}});
    EXPECT_EQ(fields["icu"], "en_US_POSIX");
    EXPECT_EQ(fields["collator"], "en_US");
}

TEST(Startup, CollatorFollowsIcuDefaultLocale)
{
    // ICU reads the locale variables itself, whether or not the C library has
    // the locale installed.
    auto fields = probe({{"LANG", "de_DE.UTF-8"}});
    EXPECT_EQ(fields["icu"], "de_DE");
    EXPECT_EQ(fields["collator"].substr(0, 2), "de");
}

}  // namespace
