// The rules that turn locale strings into the default encoding and the
// administrative locale, on locale names this machine need not have installed.
#include "frame/QxI18n.h"

#include <gtest/gtest.h>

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
        {nullptr, "en_US"},  {"", "en_US"},           {"X", "en_US"},         {"DE", "de"},
        {"FR_fr", "fr_fr"},  {"DE_de.UTF-8", "de_de"}, {"zh_Hans_CN", "zh_Ha"}, {"ENGLISH", "enGLISH"},
        {"EN_", "en_"},      {"ab_c", "ab_c"},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(qx::adminLocaleFromValue(value), expected) << (value != nullptr ? value : "(null)");
    }
}

}  // namespace
