// The rules that turn locale strings into the default encoding and the
// administrative locale, on locale names this machine need not have installed.
#include "frame/QxI18n.h"

#include <qxi18n/os.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(LocaleDefaults, EncodingFromLocaleString)
{
    const std::pair<const char*, const char*> cases[] = {
        {nullptr, "ASCII"},
        {"", "ASCII"},
        {"C", "ASCII"},
        {"c", "ASCII"},
        {"POSIX", "ASCII"},
        {"posix", "ASCII"},
        {"C.UTF-8", "UTF-8"},  // only the exact names C and POSIX map to ASCII
        {"en_US.UTF-8", "UTF-8"},
        {"ja_JP.eucJP", "eucJP"},
        {"de_DE.UTF-8@euro", "UTF-8"},
        {"de_DE@euro", "ASCII"},
        {"en_US", "ASCII"},
        {"en_US.", "ASCII"},
        {"sr_RS.UTF-8@latin.x", "UTF-8"},
        {"a.b.c", "b.c"},  // the text after the first '.'
    };
    for (const auto& [locale, expected] : cases) {
        EXPECT_EQ(qx::encodingFromLocaleString(locale), expected) << (locale != nullptr ? locale : "(null)");
    }
}

TEST(LocaleDefaults, AdminLocaleFromValue)
{
    const std::pair<const char*, const char*> cases[] = {
        {nullptr, "en_US"},       {"", "en_US"},           {"X", "en_US"},         {"DE", "de"},   {"FR_fr", "fr_fr"},
        {"DE_de.UTF-8", "de_de"}, {"zh_Hans_CN", "zh_Ha"}, {"ENGLISH", "enGLISH"}, {"EN_", "en_"}, {"ab_c", "ab_c"},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(qx::adminLocaleFromValue(value), expected) << (value != nullptr ? value : "(null)");
    }
}

// Start-up reads QX_ADMIN_LOCALE with getenv; the environment reader CQxGetEnv
// gives the same value, so both routes derive the same administrative locale,
// also for an unset variable and for a value too long for the holder's array.
TEST(LocaleDefaults, AdminLocaleReadDirectlyEqualsTheEnvironmentReadersValue)
{
    const char* kept = getenv("QX_ADMIN_LOCALE");
    const bool wasSet = kept != nullptr;
    const std::string saved = wasSet ? kept : "";
    const std::string longValue = "de_DE." + std::string(5000, 'x');
    const char* values[] = {nullptr, "", "X", "DE_de.UTF-8", "ENGLISH", longValue.c_str()};
    for (const char* value : values) {
        if (value == nullptr) {
            unsetenv("QX_ADMIN_LOCALE");
        } else {
            setenv("QX_ADMIN_LOCALE", value, 1);
        }
        const CQxGetEnv reader("QX_ADMIN_LOCALE");
        EXPECT_EQ(qx::QxGetDefaultAdminLocaleInternal(), qx::adminLocaleFromValue(reader.c_str()))
            << (value != nullptr ? std::string(value).substr(0, 20) : "(unset)");
    }
    if (wasSet) {
        setenv("QX_ADMIN_LOCALE", saved.c_str(), 1);
    } else {
        unsetenv("QX_ADMIN_LOCALE");
    }
}

}  // namespace
