// The per-thread converter cache and the named and native encoding holders.
#include "frame/QxI18n.h"
#include "frame/ThreadCache.h"
#include "support/ChildProcess.h"
#include "support/HolderInspection.h"
#include "support/Threads.h"

#include <qxi18n/conversion.h>
#include <qxi18n/frame.h>

#include <gtest/gtest.h>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/unistr.h>

#include <cstring>
#include <string>
#include <thread>

namespace {

using ConverterMap = qx::NameMap<UConverter*>;

// The calling thread's converter map, or null before its first request.
const ConverterMap* threadConverters()
{
    // The slot is read without creating anything, so the tests can tell a thread that has no map
    // yet (null) from one whose map has no entries (size 0).
    return static_cast<const ConverterMap*>(qx::gTlsConverterData.get());
}

using qxtest::onFreshThread;

// The converter a holder borrowed.
template <class Base>
struct Inspect : Base {
    using Base::Base;
    // The this-> makes the name depend on Base. Without it the compiler would look for m_converter
    // outside the base class and reject the template.
    UConverter* converter() const { return this->m_converter; }
};

TEST(GetConverter, SameNameOnOneThreadGivesOneConverter)
{
    // This runs on the main test thread, where another test may already have asked for the name.
    // It therefore compares pointers only and leaves the size of the map alone.
    UConverter* first = GetConverter("ISO-8859-1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetConverter("ISO-8859-1"), first);
    EXPECT_EQ(Inspect<CQxToUTF8>("ISO-8859-1").converter(), first);
    EXPECT_EQ(Inspect<CQxFromUTF8>("ISO-8859-1").converter(), first);
}

TEST(GetConverter, AWarningFromIcuStillCaches)
{
    // ICU opens Shift_JIS with U_AMBIGUOUS_ALIAS_WARNING.
    UErrorCode status = U_ZERO_ERROR;
    // ICU warnings are negative status values: U_SUCCESS accepts them, a comparison with
    // U_ZERO_ERROR does not. Opening the name directly first proves that it still raises the
    // warning; otherwise the checks below would say nothing about warnings.
    ucnv_close(ucnv_open("Shift_JIS", &status));
    ASSERT_EQ(status, U_AMBIGUOUS_ALIAS_WARNING);
    onFreshThread([] {
        UConverter* converter = GetConverter("Shift_JIS");
        ASSERT_NE(converter, nullptr);
        EXPECT_EQ(GetConverter("Shift_JIS"), converter);
        // A fresh thread starts without a map, so the count is exact: two requests and one entry
        // mean that the second request was answered from the map.
        EXPECT_EQ(threadConverters()->size(), 1u);
    });
}

TEST(GetConverter, NamesAreByteExact)
{
    onFreshThread([] {
        UConverter* upper = GetConverter("UTF-8");
        UConverter* lower = GetConverter("utf8");
        ASSERT_NE(upper, nullptr);
        ASSERT_NE(lower, nullptr);
        // ICU ignores case and hyphens in converter names, so both spellings open the same
        // encoding. The map compares bytes, so each spelling gets an entry and a converter of its
        // own.
        EXPECT_NE(upper, lower);
        EXPECT_EQ(threadConverters()->size(), 2u);
    });
}

TEST(GetConverter, NullOrEmptyNameGivesNullAndCreatesNoMap)
{
    onFreshThread([] {
        EXPECT_EQ(GetConverter(nullptr), nullptr);
        EXPECT_EQ(GetConverter(""), nullptr);
        // Null, rather than a map of size 0, shows that such names are turned away before the map
        // is created. A name that ICU fails to open gets further and leaves an empty map, as the
        // next test expects.
        EXPECT_EQ(threadConverters(), nullptr);
    });
}

TEST(GetConverter, NameIcuCannotOpenIsNotCached)
{
    onFreshThread([] {
        EXPECT_EQ(GetConverter("no-such-encoding"), nullptr);
        ASSERT_NE(threadConverters(), nullptr);
        // Size 0 rules out a null converter stored under the failed name. The same request is then
        // repeated, and a good name is opened last to show that the failures did not spoil the
        // map.
        EXPECT_EQ(threadConverters()->size(), 0u);
        EXPECT_EQ(GetConverter("no-such-encoding"), nullptr);
        EXPECT_EQ(threadConverters()->size(), 0u);
        EXPECT_NE(GetConverter("latin1"), nullptr);
        EXPECT_EQ(threadConverters()->size(), 1u);
    });
}

TEST(GetConverter, ThreadsNeverShareAConverter)
{
    // This converter is opened first and stays cached here, so the other thread cannot be given
    // the same address by reuse. The other pointer is only compared, never used, because its
    // thread may have released the converter by then.
    UConverter* mine = GetConverter("Shift_JIS");
    UConverter* theirs = nullptr;
    onFreshThread([&theirs] { theirs = GetConverter("Shift_JIS"); });
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    EXPECT_NE(mine, theirs);
}

TEST(GetConverter, KeyOutlivesTheCallersName)
{
    onFreshThread([] {
        std::string name = "windows-1252";
        UConverter* converter = GetConverter(name.c_str());
        // Assigning the same number of characters overwrites the buffer in place. A key that
        // merely pointed at the caller's name would now read twelve x's, and the lookups below
        // would miss.
        name.assign(name.size(), 'x');
        EXPECT_EQ(GetConverter("windows-1252"), converter);
        EXPECT_EQ(threadConverters()->count(qx::NameKey("windows-1252")), 1u);
    });
}

TEST(GetConverter, KeepsIcuDefaultCallbacks)
{
    UConverter* converter = GetConverter("latin1");
    ASSERT_NE(converter, nullptr);
    UConverterFromUCallback fromU = nullptr;
    const void* fromContext = nullptr;
    ucnv_getFromUCallBack(converter, &fromU, &fromContext);
    // With the substitute callbacks a character that cannot be mapped is replaced and the
    // conversion goes on; with ICU's stop callbacks it would end in an error. The substitution
    // tests further down depend on this.
    EXPECT_EQ(fromU, UCNV_FROM_U_CALLBACK_SUBSTITUTE);
    UConverterToUCallback toU = nullptr;
    const void* toContext = nullptr;
    ucnv_getToUCallBack(converter, &toU, &toContext);
    EXPECT_EQ(toU, UCNV_TO_U_CALLBACK_SUBSTITUTE);
}

// The encoded side is a std::string because UTF-16 and UTF-32 results contain zero bytes, which a
// plain C string would cut off. The UTF-8 side has none.
struct Mapping {
    const char* encoding;
    const char* utf8;
    std::string encoded;
};

// What a converter opened for this one conversion gives: the holders' results
// must never depend on what an earlier conversion left in a cached converter.
std::string freshToUtf8(const char* encoding, const std::string& bytes)
{
    // One status runs through both calls. ICU functions return at once when handed a failure, so
    // the single check at the end covers the opening as well as the conversion.
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(encoding, &status);
    const icu::UnicodeString text(bytes.data(), static_cast<int32_t>(bytes.size()), converter, status);
    ucnv_close(converter);
    std::string utf8;
    return U_FAILURE(status) ? std::string("<error>") : text.toUTF8String(utf8);
}

std::string freshFromUtf8(const char* encoding, const std::string& utf8)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(encoding, &status);
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(utf8);
    // The array is ample for the short texts used here. A longer result would set an overflow
    // error and come back as the error marker, not as a truncated string.
    char bytes[512];
    const int32_t length = text.extract(bytes, sizeof bytes, converter, status);
    ucnv_close(converter);
    return U_FAILURE(status) ? std::string("<error>") : std::string(bytes, static_cast<size_t>(length));
}

std::string holderToUtf8(const char* encoding, const std::string& bytes)
{
    // The holder is new on each call, but its converter comes from the thread's cache, which is
    // what the comparison is about. Failure gives the same marker as in the fresh functions, so an
    // encoding that fails on both routes counts as equal.
    CQxToUTF8 holder(encoding);
    const char* result = holder.set(bytes.c_str());
    return result == nullptr ? std::string("<error>") : std::string(result, static_cast<size_t>(holder.size()));
}

std::string holderFromUtf8(const char* encoding, const std::string& utf8)
{
    CQxFromUTF8 holder(encoding);
    const char* result = holder.set(utf8.c_str());
    return result == nullptr ? std::string("<error>") : std::string(result, static_cast<size_t>(holder.size()));
}

// x11-compound-text keeps its state across ucnv_reset: a cached converter of
// that kind would carry one conversion's escape state into the next. Every
// conversion of every encoding gives what a freshly opened converter gives,
// however the conversions before it on the thread went.
TEST(NamedEncoding, NoStateCarriesOverFromEarlierConversions)
{
    const std::string reported("\x37\x1A\xA5\xA5\xE5");
    const std::string u5965 = "\xE5\xA5\xA5";
    // Anything the first round left behind in a cached converter would show up in the second,
    // which asks for the same name on the same thread. The UTF-8 bytes E5 A5 A5 are U+5965.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(holderToUtf8("x11-compound-text", reported), freshToUtf8("x11-compound-text", reported)) << round;
        EXPECT_EQ(holderFromUtf8("x11-compound-text", u5965), freshFromUtf8("x11-compound-text", u5965)) << round;
    }
    // Four of these strings contain shift sequences of stateful encodings: ESC $ B for
    // ISO-2022-JP, ~{ for HZ, the bytes 0E and 0F, and + for UTF-7. Encodings without such states
    // read them as ordinary bytes.
    const std::string bytes[] = {reported,   "\x1b$B\x30\x21\x1b(B", "~{\x30\x21~}a", "\x0e\x41\x42\x0f", "+AGE-x",
                                 "\xA4\xA2z"};
    const std::string texts[] = {u5965, "a\xC3\xA9\xE4\xB8\xAD", "\xCE\x91\xCE\xB2x", "\xF0\x9F\x98\x80", "abc"};
    onFreshThread([&] {
        const int32_t count = ucnv_countAvailable();
        for (int32_t i = 0; i < count; ++i) {
            const char* name = ucnv_getAvailableName(i);
            // Each encoding sees 2 rounds of 6 byte strings times 5 texts, so 60 conversions in
            // each direction. The two directions alternate, so each also follows one that ran the
            // other way. Everything stays on one thread to keep the converters cached.
            for (int round = 0; round < 2; ++round) {
                for (const std::string& in : bytes) {
                    for (const std::string& text : texts) {
                        EXPECT_EQ(holderToUtf8(name, in), freshToUtf8(name, in)) << name;
                        EXPECT_EQ(holderFromUtf8(name, text), freshFromUtf8(name, text)) << name;
                    }
                }
            }
        }
    });
}

TEST(NamedEncoding, ConvertsBothWays)
{
    // In the ISO-2022-JP row the kanji is the pair F| between two escapes. The closing ESC ( B
    // appears only if the converter is flushed at the end of the text, so this row also checks the
    // flush.
    const Mapping cases[] = {
        {"latin1", "\xC3\xA9", "\xE9"},
        {"ISO-8859-1", "caf\xC3\xA9 \xC3\xBF", "caf\xE9 \xFF"},
        {"windows-1252", "\xE2\x82\xAC\xE2\x80\x9Cx\xE2\x80\x9D", "\x80\x93x\x94"},
        {"ISO-8859-15", "\xE2\x82\xAC \xC5\x93", "\xA4 \xBD"},
        {"Shift_JIS", "\xE6\x97\xA5\xE6\x9C\xAC", "\x93\xFA\x96\x7B"},
        {"EUC-JP", "\xE6\x97\xA5\xE6\x9C\xAC", "\xC6\xFC\xCB\xDC"},
        {"GB18030", "\xE4\xB8\xAD\xF0\x9F\x98\x80", "\xD6\xD0\x94\x39\xFC\x36"},
        {"ISO-2022-JP", "a\xE6\x97\xA5", "a\x1B$BF|\x1B(B"},
        {"ibm-037", "AZ09", "\xC1\xE9\xF0\xF9"},
        {"UTF-8", "\xE2\x82\xAC", "\xE2\x82\xAC"},
    };
    for (const Mapping& c : cases) {
        const CQxFromUTF8 from(c.utf8, c.encoding);
        EXPECT_EQ(bytesOf(from), c.encoded) << c.encoding;
        const CQxToUTF8 to(c.encoded.c_str(), c.encoding);
        EXPECT_STREQ(to.c_str(), c.utf8) << c.encoding;
        EXPECT_EQ(to.size(), static_cast<int>(strlen(c.utf8))) << c.encoding;
    }
}

TEST(NamedEncoding, ResultsWithZeroBytesAreReadThroughTheLength)
{
    // The explicit lengths are needed because a string built from the literal alone would stop at
    // its first zero byte: the UTF-16BE row would be empty and the UTF-16LE row would be just A.
    const Mapping cases[] = {
        {"UTF-16BE", "A", std::string("\0A", 2)},
        {"UTF-16LE", "A\xE2\x82\xAC", std::string("A\0\xAC\x20", 4)},
        {"UTF-32BE", "\xF0\x9F\x98\x80", std::string("\0\x01\xF6\x00", 4)},
    };
    for (const Mapping& c : cases) {
        CQxFromUTF8 from(c.encoding);
        ASSERT_NE(from.set(c.utf8), nullptr) << c.encoding;
        EXPECT_EQ(bytesOf(from), c.encoded) << c.encoding;
        EXPECT_EQ(from.c_str()[from.size()], '\0') << c.encoding;
    }
}

TEST(NamedEncoding, InputInAnEncodingEndsAtItsFirstZeroByte)
{
    const char utf16be[] = {0, 'A', 0, 'B', 0, 0};
    CQxToUTF8 to("UTF-16BE");
    EXPECT_NE(to.set(utf16be), nullptr);
    // The first byte is already zero, so the input counts as empty. That is a success with length
    // 0, and set returns a pointer, unlike the null it gives for a null text.
    EXPECT_EQ(to.size(), 0);
    const char latin1[] = {'A', 0, 'B', 0};
    EXPECT_STREQ(CQxToUTF8(latin1, "latin1").c_str(), "A");
}

TEST(NamedEncoding, SubstitutesWhatTheEncodingLacks)
{
    // Characters latin1 lacks become its substitution byte 1A; ill-formed UTF-8
    // becomes U+FFFD first, which it lacks as well.
    EXPECT_EQ(bytesOf(CQxFromUTF8("a\xE2\x82\xAC"
                                  "b\xFF",
                                  "latin1")),
              "a\x1A"
              "b\x1A");
    // A byte Shift_JIS does not define becomes a substitution character.
    const CQxToUTF8 to("\x82\xA0\xA0", "Shift_JIS");
    // The bytes 82 A0 form a valid pair, U+3042, and the A0 after them is the undefined byte. The
    // checks leave open which substitution character ICU picks.
    EXPECT_GT(to.size(), 0);
    EXPECT_EQ(CQxFromUTF8(to.c_str(), "UTF-32BE").size() % 4, 0);
}

TEST(NamedEncoding, TextWhoseLastCharacterOutgrowsTheFirstEstimateConverts)
{
    // One BOCU-1 byte can stand for a supplementary character, two UTF-16
    // units: these 16 bytes are U+10000..U+1000D. ICU 72's UnicodeString
    // codepage constructor never returns on them (its buffer stops growing
    // once the input is consumed with output still pending), so the holder
    // must not build its UTF-16 form that way.
    const char bocu1[] = "\xFB\xEF\x36\x51\x52\x53\x54\x55\x56\x57\x58\x59\x5A\x5B\x5C\x5D";
    icu::UnicodeString characters;
    // These are 14 characters: 28 UTF-16 units, or 56 bytes of UTF-8, out of 16 input bytes. A
    // buffer sized by the input length is too small and has to grow after the last input byte has
    // been read.
    for (UChar32 c = 0x10000; c <= 0x1000D; ++c) {
        characters.append(c);
    }
    std::string utf8;
    characters.toUTF8String(utf8);
    const CQxToUTF8 to(bocu1, "BOCU-1");
    EXPECT_EQ(std::string(to.c_str(), static_cast<size_t>(to.size())), utf8);
    EXPECT_EQ(bytesOf(CQxFromUTF8(utf8.c_str(), "BOCU-1")), bocu1);
}

TEST(NamedEncoding, NullTextOrNoConverterGivesNullAndAnEmptyResult)
{
    // The cast gives the three list elements a common type; a bare nullptr beside string literals
    // would not compile in this loop.
    for (const char* encoding : {static_cast<const char*>(nullptr), "", "no-such-encoding"}) {
        CQxToUTF8 to(encoding);
        EXPECT_EQ(to.set("abc"), nullptr);
        EXPECT_EQ(to.size(), 0);
        EXPECT_STREQ(to.c_str(), "");
        CQxFromUTF8 from("abc", encoding);
        EXPECT_EQ(from.size(), 0);
        EXPECT_STREQ(from.c_str(), "");
    }
    CQxToUTF8 to("latin1");
    // A successful conversion comes first, so that the null text has a result to clear. The old
    // text must not remain readable through c_str.
    ASSERT_NE(to.set("x"), nullptr);
    EXPECT_EQ(to.set(nullptr), nullptr);
    EXPECT_EQ(to.size(), 0);
    EXPECT_STREQ(to.c_str(), "");
    CQxFromUTF8 from("x", "latin1");
    EXPECT_EQ(from.set(nullptr), nullptr);
    EXPECT_EQ(from.size(), 0);
    EXPECT_STREQ(from.c_str(), "");
}

TEST(NamedEncoding, EncodingOnlyConstructorsConvertNothing)
{
    const CQxToUTF8 to("latin1");
    const CQxFromUTF8 from("UTF-16BE");
    const CQxNativeToUTF8 nativeTo;
    const CQxUTF8ToNative nativeFrom;
    // The four holder types are viewed through their common base so that one loop can check them.
    // c_str has to be a valid empty string even before the first set.
    for (const CQxResultHolder<char>* holder :
         {static_cast<const CQxResultHolder<char>*>(&to), static_cast<const CQxResultHolder<char>*>(&from),
          static_cast<const CQxResultHolder<char>*>(&nativeTo),
          static_cast<const CQxResultHolder<char>*>(&nativeFrom)}) {
        EXPECT_EQ(holder->size(), 0);
        EXPECT_STREQ(holder->c_str(), "");
        EXPECT_TRUE(isInline(*holder));
    }
}

TEST(NamedEncoding, EmptyTextGivesAnEmptyResult)
{
    for (const char* encoding : {"latin1", "UTF-16BE", "ISO-2022-JP"}) {
        CQxToUTF8 to(encoding);
        const char* toResult = to.set("");
        // An empty text is a successful conversion, so the result is an empty string and not null.
        // Neither a byte order mark nor an escape sequence may be added.
        ASSERT_NE(toResult, nullptr);
        EXPECT_STREQ(toResult, "");
        EXPECT_EQ(to.size(), 0);
        CQxFromUTF8 from(encoding);
        const char* fromResult = from.set("");
        ASSERT_NE(fromResult, nullptr);
        EXPECT_STREQ(fromResult, "");
        EXPECT_EQ(from.size(), 0);
    }
}

struct Boundary {
    const char* encoding;
    std::string utf8;
    int length;  // of the result in the encoding
    bool inlineResult;
};

TEST(NamedEncoding, FromUtf8KeepsResultsBelow4096BytesInline)
{
    // The terminator must fit into the 4096 bytes too. 4095 latin1 letters plus the zero fill them
    // exactly, while 4096 letters go to the heap. UTF-16BE doubles the count: 2047 letters give
    // 4094 bytes, 2048 give 4096.
    const Boundary cases[] = {
        {"latin1", std::string(4095, 'a'), 4095, true},    {"latin1", std::string(4096, 'a'), 4096, false},
        {"latin1", std::string(4097, 'a'), 4097, false},   {"UTF-16BE", std::string(2047, 'a'), 4094, true},
        {"UTF-16BE", std::string(2048, 'a'), 4096, false}, {"UTF-16BE", std::string(3000, 'a'), 6000, false},
    };
    for (const Boundary& c : cases) {
        CQxFromUTF8 from(c.encoding);
        const char* result = from.set(c.utf8.c_str());
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result, from.c_str());
        EXPECT_EQ(from.size(), c.length) << c.encoding << " " << c.utf8.size();
        EXPECT_EQ(isInline(from), c.inlineResult) << c.encoding << " " << c.utf8.size();
        EXPECT_EQ(from.c_str()[c.length], '\0');
    }
    EXPECT_EQ(std::string(CQxFromUTF8(std::string(4096, 'q').c_str(), "latin1").c_str()), std::string(4096, 'q'));
}

TEST(NamedEncoding, ToUtf8KeepsResultsUpTo4096BytesInline)
{
    // Each E9 becomes the two bytes C3 A9, so the results have 4094, 4096 and 4098 bytes. The
    // first two stay inline: here exactly 4096 bytes still fit, unlike in CQxFromUTF8.
    for (size_t latin1Bytes : {2047, 2048, 2049}) {
        const std::string text(latin1Bytes, '\xE9');
        const CQxToUTF8 to(text.c_str(), "latin1");
        EXPECT_EQ(to.size(), static_cast<int>(2 * latin1Bytes));
        EXPECT_EQ(isInline(to), 2 * latin1Bytes <= 4096) << latin1Bytes;
        // A 4096-byte result reads as a NUL-terminated string of 4096 bytes.
        EXPECT_EQ(strlen(to.c_str()), 2 * latin1Bytes);
        EXPECT_EQ(static_cast<unsigned char>(to.c_str()[0]), 0xC3);
    }
}

TEST(NamedEncoding, ReusedObjectReturnsToTheInlineArray)
{
    CQxFromUTF8 from("latin1");
    // The temporary string dies at the end of this statement, which is fine because set has
    // finished converting by then. 5000 bytes exceed the inline array and force the heap.
    from.set(std::string(5000, 'z').c_str());
    ASSERT_FALSE(isInline(from));
    EXPECT_STREQ(from.set("x"), "x");
    EXPECT_TRUE(isInline(from));
    EXPECT_EQ(from.size(), 1);

    CQxToUTF8 to("latin1");
    to.set(std::string(5000, '\xE9').c_str());
    ASSERT_FALSE(isInline(to));
    EXPECT_STREQ(to.set("y"), "y");
    EXPECT_TRUE(isInline(to));
}

TEST(NamedEncoding, StateOfAStatefulConverterDoesNotCarryOver)
{
    // ISO-2022-JP switches to JIS X 0208 and back; each set starts afresh.
    CQxFromUTF8 from("ISO-2022-JP");
    // The result is copied into a string because the next set on the same object replaces what the
    // returned pointer refers to.
    const std::string first = from.set("\xE6\x97\xA5");
    EXPECT_EQ(first, "\x1B$BF|\x1B(B");
    EXPECT_EQ(std::string(from.set("\xE6\x97\xA5")), first);
    CQxToUTF8 to("ISO-2022-JP");
    EXPECT_STREQ(to.set("\x1B$BF|"), "\xE6\x97\xA5");  // the shift back to ASCII is missing
    // Had the double-byte mode survived the previous set, these two bytes would again come out as
    // the single character U+65E5.
    EXPECT_STREQ(to.set("F|"), "F|");                  // read as ASCII again
}

TEST(NativeEncoding, UsesTheDefaultEncoding)
{
    const char* text = "A\xC3\xA9";
    EXPECT_EQ(bytesOf(CQxUTF8ToNative(text)), bytesOf(CQxFromUTF8(text, QxGetDefaultEncoding())));
    CQxUTF8ToNative native;
    EXPECT_EQ(native.size(), 0);
    EXPECT_NE(native.set(text), nullptr);
    // A native holder borrows the cached converter of the default encoding's name instead of
    // opening one, so the pointers must be equal.
    EXPECT_EQ(Inspect<CQxUTF8ToNative>().converter(), GetConverter(QxGetDefaultEncoding()));
    EXPECT_EQ(Inspect<CQxNativeToUTF8>().converter(), GetConverter(QxGetDefaultEncoding()));
    const std::string encoded = bytesOf(native);
    EXPECT_STREQ(CQxNativeToUTF8(encoded.c_str()).c_str(), CQxToUTF8(encoded.c_str(), QxGetDefaultEncoding()).c_str());
}

TEST(NativeEncoding, FollowsTheLocaleOfTheProcess)
{
    // The default encoding depends on the environment a process starts with, so each locale is
    // tried in a child process. In UTF-8 the byte E9 opens a three-byte sequence that never
    // continues, so there too it reads as U+FFFD.
    struct Case {
        const char* locale;
        const char* encoding;
        const char* native;      // of A, e acute, euro sign
        const char* fromNative;  // of the bytes 41 E9
    };
    const Case cases[] = {
        // ASCII lacks both: its substitution byte is 1A; an illegal byte reads as U+FFFD.
        {"C", "ASCII", "41 1A 1A", "41 EF BF BD"},
        {"C.UTF-8", "UTF-8", "41 C3 A9 E2 82 AC", "41 EF BF BD"},
    };
    for (const Case& c : cases) {
        const ChildResult child = runChild(testProgram("qx_conversion_probe"), {}, {{"LC_ALL", c.locale}});
        // The exit status is asserted before the output is parsed, because at() throws when a
        // field is missing.
        ASSERT_EQ(child.status, 0) << c.locale;
        const auto fields = parseFields(child.out);
        EXPECT_EQ(fields.at("encoding"), c.encoding) << c.locale;
        EXPECT_EQ(fields.at("native"), c.native) << c.locale;
        EXPECT_EQ(fields.at("from native"), c.fromNative) << c.locale;
    }
}

}  // namespace
