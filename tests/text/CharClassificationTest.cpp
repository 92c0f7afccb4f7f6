// Classification: the single-code-point tests, the whole-string forms over the
// iterator (ill-formed units fail), identifiers and the XML 1.0 Char set.
#include <qxi18n/text.h>

#include <gtest/gtest.h>

#include <unicode/utf8.h>

#include <string>

namespace {

// Rows that share a code point mark where the tests part ways. U+2160 is upper case, yet neither
// letter, digit, symbol nor alphanumeric, because the case tests follow the derived Unicode
// properties while the letter test follows the general category. Likewise '+' and '$' are symbols
// and not punctuation, and '_' is the reverse.
TEST(CharClassification, SingleCodePoints)
{
    struct Case {
        const char* name;
        bool (*test)(int32_t);
        int32_t codePoint;
        bool expected;
    };
    // The text in each name gives the reason for the expected answer, often the general category.
    // Digits are decimal digits of any script, so U+0663 passes while superscript two and circled
    // one do not. White space includes the no-break space but not the zero width space.
    const Case cases[] = {
        {"lower a", QxIsLowerCase, 'a', true},
        {"lower A", QxIsLowerCase, 'A', false},
        {"lower sharp s", QxIsLowerCase, 0xDF, true},
        {"lower ordinal (Lo but Lowercase)", QxIsLowerCase, 0xAA, true},
        {"upper A", QxIsUpperCase, 'A', true},
        {"upper Roman numeral one (Nl but Uppercase)", QxIsUpperCase, 0x2160, true},
        {"upper 1", QxIsUpperCase, '1', false},
        {"digit 7", QxIsDigit, '7', true},
        {"digit Arabic-Indic three", QxIsDigit, 0x663, true},
        {"digit superscript two", QxIsDigit, 0xB2, false},
        {"punct !", QxIsPunct, '!', true},
        {"punct guillemet", QxIsPunct, 0xAB, true},
        {"punct +", QxIsPunct, '+', false},
        {"symbol +", QxIsSymbol, '+', true},
        {"symbol $", QxIsSymbol, '$', true},
        {"symbol ^", QxIsSymbol, '^', true},
        {"symbol degree", QxIsSymbol, 0xB0, true},
        {"symbol !", QxIsSymbol, '!', false},
        {"symbol a", QxIsSymbol, 'a', false},
        {"alpha e-acute", QxIsAlpha, 0xE9, true},
        {"alpha CJK", QxIsAlpha, 0x65E5, true},
        {"alpha 1", QxIsAlpha, '1', false},
        {"alnum Arabic-Indic three", QxIsAlphaNum, 0x663, true},
        {"alnum _", QxIsAlphaNum, '_', false},
        {"white tab", QxIsWhiteSpace, '\t', true},
        {"white ideographic space", QxIsWhiteSpace, 0x3000, true},
        {"white NBSP", QxIsWhiteSpace, 0xA0, true},
        {"white zero width space", QxIsWhiteSpace, 0x200B, false},
        {"print a", QxIsPrintable, 'a', true},
        {"print control", QxIsPrintable, 0x07, false},
        // Code points on which the property each test names differs from a
        // neighbouring one (Ll against Lowercase, L* against Alphabetic, ...).
        {"lower modifier letter h (Lm)", QxIsLowerCase, 0x2B0, true},
        {"lower small Roman numeral one (Nl)", QxIsLowerCase, 0x2170, true},
        {"lower circled small a (So)", QxIsLowerCase, 0x24D0, true},
        {"lower combining ypogegrammeni (Mn)", QxIsLowerCase, 0x345, true},
        {"lower titlecase Dz", QxIsLowerCase, 0x1C5, false},
        {"upper circled capital A (So)", QxIsUpperCase, 0x24B6, true},
        {"upper titlecase Dz", QxIsUpperCase, 0x1C5, false},
        {"digit fullwidth zero", QxIsDigit, 0xFF10, true},
        {"digit mathematical bold zero", QxIsDigit, 0x1D7CE, true},
        {"digit circled one (No)", QxIsDigit, 0x2460, false},
        {"digit Roman numeral one (Nl)", QxIsDigit, 0x2160, false},
        {"digit ideographic zero (Nl)", QxIsDigit, 0x3007, false},
        {"punct _ (Pc)", QxIsPunct, '_', true},
        {"punct section sign", QxIsPunct, 0xA7, true},
        {"punct $", QxIsPunct, '$', false},
        {"symbol not sign (Sm)", QxIsSymbol, 0xAC, true},
        {"symbol euro (Sc)", QxIsSymbol, 0x20AC, true},
        {"symbol grave accent (Sk)", QxIsSymbol, '`', true},
        {"symbol broken bar (So)", QxIsSymbol, 0xA6, true},
        {"symbol emoji (So)", QxIsSymbol, 0x1F600, true},
        {"symbol _", QxIsSymbol, '_', false},
        {"symbol Roman numeral one", QxIsSymbol, 0x2160, false},
        {"symbol unassigned", QxIsSymbol, 0x378, false},
        {"alpha modifier letter h (Lm)", QxIsAlpha, 0x2B0, true},
        {"alpha titlecase Dz (Lt)", QxIsAlpha, 0x1C5, true},
        {"alpha Roman numeral one (Nl, Alphabetic)", QxIsAlpha, 0x2160, false},
        {"alpha circled capital A (So, Alphabetic)", QxIsAlpha, 0x24B6, false},
        {"alpha combining ypogegrammeni (Mn, Alphabetic)", QxIsAlpha, 0x345, false},
        {"alnum fullwidth zero", QxIsAlphaNum, 0xFF10, true},
        {"alnum Roman numeral one", QxIsAlphaNum, 0x2160, false},
        {"alnum superscript two", QxIsAlphaNum, 0xB2, false},
        {"white next line", QxIsWhiteSpace, 0x85, true},
        {"white line separator", QxIsWhiteSpace, 0x2028, true},
        {"white information separator four", QxIsWhiteSpace, 0x1C, false},
        {"white Mongolian vowel separator", QxIsWhiteSpace, 0x180E, false},
        {"white byte order mark", QxIsWhiteSpace, 0xFEFF, false},
        {"print space", QxIsPrintable, ' ', true},
        {"print NBSP", QxIsPrintable, 0xA0, true},
        {"print soft hyphen (Cf)", QxIsPrintable, 0xAD, false},
        {"print private use", QxIsPrintable, 0xE000, false},
        {"print unassigned", QxIsPrintable, 0x378, false},
    };
    // The name is the only thing in the failure message that identifies the row, so keep names
    // distinct. EXPECT lets the remaining rows run after a mismatch.
    for (const Case& c : cases) {
        EXPECT_EQ(c.test(c.codePoint), c.expected) << c.name;
    }
}

// The value -1 is what ICU's U8_NEXT yields for an ill-formed sequence, and 0x110000 is the first
// value past the last code point. Both must answer false from each test, so a caller can pass on a
// decoded value without checking it first.
TEST(CharClassification, IllFormedAndOutOfRangeFailEveryTest)
{
    for (bool (*test)(int32_t) : {QxIsLowerCase, QxIsUpperCase, QxIsDigit, QxIsPunct, QxIsSymbol, QxIsAlpha,
                                  QxIsAlphaNum, QxIsWhiteSpace, QxIsPrintable}) {
        EXPECT_FALSE(test(-1));
        EXPECT_FALSE(test(0x110000));
    }
}

// A string passes when no character in it fails, so empty and null strings pass. An ill-formed
// unit fails the whole string even when everything before it qualifies.
TEST(CharClassification, WholeStrings)
{
    struct Case {
        const char* name;
        bool (*test)(const char*);
        const char* text;
        bool expected;
    };
    // The sharp s row splits its literal because a hex escape swallows every hex digit that
    // follows: written in one piece, \x9F and the letter e would form a single, too large escape.
    // The two ill-formed rows differ in kind: \x80 is a continuation byte without a lead, and \xC3
    // a lead byte cut off by the terminator.
    const Case cases[] = {
        {"digits", QxIsAllDigit, "123", true},
        {"digit and letter", QxIsAllDigit, "12a", false},
        {"empty digits", QxIsAllDigit, "", true},
        {"null digits", QxIsAllDigit, nullptr, true},
        {"Arabic-Indic digits", QxIsAllDigit, "\xD9\xA3\xD9\xA4", true},
        {"alpha with accent", QxIsAllAlpha, "h\xC3\xA9llo", true},
        {"alpha then ill-formed", QxIsAllAlpha, "h\xC3\xA9\x80", false},
        {"alpha truncated", QxIsAllAlpha, "ab\xC3", false},
        {"alpha space", QxIsAllAlpha, "ab c", false},
        {"alnum", QxIsAllAlphaNum, "abc123\xC3\xA9", true},
        {"alnum underscore", QxIsAllAlphaNum, "a_b", false},
        {"lower", QxIsAllLowerCase,
         "stra\xC3\x9F"
         "e",
         true},
        {"lower with capital", QxIsAllLowerCase, "abC", false},
        {"upper", QxIsAllUpperCase, "\xC3\x89T\xC3\x89", true},
        {"upper with digit", QxIsAllUpperCase, "AB1", false},
        {"white", QxIsAllWhiteSpace, " \t\xE3\x80\x80\xC2\xA0", true},
        {"white and letter", QxIsAllWhiteSpace, " a ", false},
        {"printable", QxIsAllPrintable, "Hello, world!", true},
        {"printable with bell", QxIsAllPrintable, "a\x07", false},
        {"null white", QxIsAllWhiteSpace, nullptr, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.test(c.text), c.expected) << c.name;
    }
}

// Each whole-string form, over the UTF-8 encoding of one scalar value, answers
// as its single-code-point test; an identifier of one or two characters follows
// its first-character and later-character rules; an encoded surrogate fails.
TEST(CharClassification, WholeStringFormsAgreeWithSingleTestsForEveryCodePoint)
{
    // Both loops below walk this table, so a new whole-string form needs only a pair here to be
    // checked against its single test for valid and surrogate input alike.
    const std::pair<bool (*)(const char*), bool (*)(int32_t)> forms[] = {
        {QxIsAllLowerCase, QxIsLowerCase}, {QxIsAllUpperCase, QxIsUpperCase}, {QxIsAllDigit, QxIsDigit},
        {QxIsAllAlpha, QxIsAlpha},         {QxIsAllAlphaNum, QxIsAlphaNum},   {QxIsAllWhiteSpace, QxIsWhiteSpace},
        {QxIsAllPrintable, QxIsPrintable},
    };
    // The loop starts at 1 because U+0000 would encode as the zero byte that ends a C string. The
    // checks inside are ASSERTs, so one systematic disagreement stops the test at its first code
    // point instead of reporting over a million failures.
    for (UChar32 c = 1; c <= 0x10FFFF; ++c) {
        // One buffer serves two strings: `text + 1` is the character alone, and `text` is the same
        // character after the letter a. The initializer zeroes the other bytes, which also
        // terminates the surrogate case, where no terminator is written.
        char text[8] = {'a'};
        if (U_IS_SURROGATE(c)) {
            // U8_APPEND reports an error for surrogates, so their three bytes are built by hand.
            // U+D800 becomes ED A0 80: 0xE0 | 0xD, then 0x80 | 0x20, then 0x80 | 0.
            text[1] = static_cast<char>(0xE0 | (c >> 12));
            text[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            text[3] = static_cast<char>(0x80 | (c & 0x3F));
            for (const auto& form : forms) {
                ASSERT_FALSE(form.first(text + 1)) << std::hex << c;
            }
            // The leading a is a valid first character, so only the surrogate after it can make
            // this fail.
            ASSERT_FALSE(QxIsValidIdentifier(text));
            continue;
        }
        // Writing begins behind the a, and the capacity of 7 reserves the last byte for the
        // terminator. For U+00E9 the macro stores C3 A9 at indexes 1 and 2 and leaves `length` at
        // 3, where the terminator goes. The longest case, four bytes, ends at index 5.
        int32_t length = 1;
        UBool error = false;
        U8_APPEND(text, length, 7, c, error);
        ASSERT_FALSE(error);
        text[length] = '\0';
        for (const auto& form : forms) {
            ASSERT_EQ(form.first(text + 1), form.second(c)) << std::hex << c;
        }
        // As the first character only a letter is accepted; neither a digit nor an underscore may
        // start an identifier.
        ASSERT_EQ(QxIsValidIdentifier(text + 1), QxIsAlpha(c)) << std::hex << c;
        // In second place the underscore and digits are allowed too: "1" is rejected above, while
        // "a1" is accepted here.
        ASSERT_EQ(QxIsValidIdentifier(text), c == '_' || QxIsAlphaNum(c)) << std::hex << c;
    }
}

// Complements the exhaustive loop, which covers one and two characters, with longer names, the
// empty and null strings, and an ill-formed tail.
TEST(CharClassification, Identifiers)
{
    // The second literal is split so that the digit 2 does not become part of the hex escape
    // before it. The third row mixes two ideographs, an underscore and an Arabic-Indic digit,
    // showing that the rules are not limited to ASCII.
    const std::pair<const char*, bool> cases[] = {
        {"abc_1", true},
        {"\xC3\xA9"
         "2",
         true},
        {"\xE6\x97\xA5\xE6\x9C\xAC_\xD9\xA3", true},
        {"a__", true},
        {"_abc", false},
        {"1abc", false},
        {"a-b", false},
        {"a b", false},
        {"a\x80", false},
        {"", true},
        {nullptr, true},
    };
    // The null row is printed as "(null)", which keeps it apart from the empty string in a failure
    // message.
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(QxIsValidIdentifier(text), expected) << (text != nullptr ? text : "(null)");
    }
}

// The result has the opposite sense of the Boolean tests above: 0 means the code point is allowed
// in XML 1.0, and 1 that it is not.
TEST(CharClassification, Xml10Characters)
{
    // The values sit on both sides of the range edges: 0x1F and 0x20, 0xD7FF and 0xD800, 0xDFFF
    // and 0xE000, 0xFFFD and 0xFFFE, 0xFFFF and 0x10000, 0x10FFFF and 0x110000. Tab, line feed and
    // carriage return are the allowed controls. The negative values check that a signed argument
    // does not slip under an upper bound.
    const std::pair<int32_t, int> cases[] = {
        {0x9, 0},     {0xA, 0},      {0xD, 0},      {0x8, 1},    {0x0, 1},       {0x1F, 1},   {0x20, 0},
        {0xD7FF, 0},  {0xD800, 1},   {0xDFFF, 1},   {0xE000, 0}, {0xFFFD, 0},    {0xFFFE, 1}, {0xFFFF, 1},
        {0x10000, 0}, {0x10FFFF, 0}, {0x110000, 1}, {-1, 1},     {INT32_MIN, 1},
    };
    // In hexadecimal a negative value prints as its unsigned bit pattern, so a failure on -1 shows
    // as ffffffff.
    for (const auto& [codePoint, expected] : cases) {
        EXPECT_EQ(QxVerifyUTF8XML10Char(codePoint), expected) << std::hex << codePoint;
    }
}

}  // namespace
