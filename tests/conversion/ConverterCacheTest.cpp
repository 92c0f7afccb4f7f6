// The converter cache's answers when names alternate, differ only late, are
// too long for the thread's memo of its last name, and after the thread's
// cache has been cleaned up: always the converter of exactly the name asked.
#include "frame/QxI18n.h"

#include <qxi18n/conversion.h>

#include <gtest/gtest.h>

#include <unicode/ucnv.h>

#include <string>
#include <thread>

namespace {

std::string canonicalName(UConverter* converter)
{
    UErrorCode status = U_ZERO_ERROR;
    return converter != nullptr ? ucnv_getName(converter, &status) : "(none)";
}

TEST(ConverterCache, AlternatingNamesEachGetTheirOwnConverter)
{
    UConverter* latin1 = GetConverter("latin1");
    UConverter* shiftJis = GetConverter("Shift_JIS");
    ASSERT_NE(latin1, nullptr);
    ASSERT_NE(shiftJis, nullptr);
    ASSERT_NE(latin1, shiftJis);
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(GetConverter("latin1"), latin1);
        EXPECT_EQ(GetConverter("Shift_JIS"), shiftJis);
        EXPECT_EQ(GetConverter("Shift_JIS"), shiftJis);
    }
}

TEST(ConverterCache, NamesAreByteExactAfterARepeat)
{
    UConverter* upper = GetConverter("UTF-8");
    EXPECT_EQ(GetConverter("UTF-8"), upper);
    UConverter* lower = GetConverter("utf8");
    EXPECT_NE(lower, upper);
    EXPECT_EQ(GetConverter("UTF-8"), upper);
    // A prefix or an extension of the last name is another name.
    EXPECT_EQ(GetConverter("UTF-"), nullptr);
    EXPECT_EQ(GetConverter("UTF-8"), upper);
    UConverter* latin = GetConverter("ISO-8859-1");
    EXPECT_NE(GetConverter("ISO-8859-15"), latin);
    EXPECT_NE(canonicalName(GetConverter("ISO-8859-15")), canonicalName(latin));
    EXPECT_EQ(GetConverter("ISO-8859-1"), latin);
}

TEST(ConverterCache, LongNamesAreFoundThroughTheMap)
{
    // ICU ignores these separators, so both names open ISO-8859-1; they are
    // longer than the memo's room and differ first at their 49th byte.
    const std::string first = "ISO" + std::string(45, '-') + "8859-1";
    const std::string second = "ISO" + std::string(46, '-') + "8859-1";
    UConverter* a = GetConverter(first.c_str());
    UConverter* b = GetConverter(second.c_str());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(GetConverter(first.c_str()), a);
    EXPECT_EQ(GetConverter(second.c_str()), b);
}

TEST(ConverterCache, AFailedNameAfterAHitStaysUncached)
{
    UConverter* latin1 = GetConverter("latin1");
    EXPECT_EQ(GetConverter("no-such-encoding-qx"), nullptr);
    EXPECT_EQ(GetConverter("no-such-encoding-qx"), nullptr);
    EXPECT_EQ(GetConverter("latin1"), latin1);
}

TEST(ConverterCache, CleanedUpCacheStartsAfresh)
{
    std::thread([] {
        UConverter* first = GetConverter("latin1");
        ASSERT_NE(first, nullptr);
        FreeThreadLocalConverterData(qx::gTlsConverterData.get());
        qx::gTlsConverterData.set(nullptr);
        UConverter* again = GetConverter("latin1");
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(canonicalName(again), "ISO-8859-1");
        CQxFromUTF8 holder("caf\xC3\xA9", "latin1");
        EXPECT_EQ(std::string(holder.c_str(), holder.size()), "caf\xE9");
    }).join();
}

}  // namespace
