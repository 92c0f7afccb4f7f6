// Unicode classification of code points and of whole UTF-8 strings, over ICU's
// character properties. ICU answers false for -1, so an ill-formed unit fails
// every string test.
#include <qxi18n/text.h>

#include <unicode/uchar.h>

namespace {

// True when every code point of the string passes `test`.
template <class Test>
bool allChars(const char* utf8, Test&& test)
{
    // Stops at the first code point that fails; a string without characters passes, since the loop
    // never runs.
    CQxUTF8CharIterator it(utf8);
    while (it.hasNext()) {
        if (!test(it.next())) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool QxIsLowerCase(int32_t c)
{
    // Tests the Lowercase property, which is wider than the category of lowercase letters: U+00AA,
    // an ordinal indicator, counts too.
    return u_isULowercase(c);
}

bool QxIsUpperCase(int32_t c)
{
    return u_isUUppercase(c);
}

bool QxIsDigit(int32_t c)
{
    return u_isdigit(c);
}

bool QxIsPunct(int32_t c)
{
    return u_ispunct(c);
}

bool QxIsSymbol(int32_t c)
{
    const int32_t category = u_getIntPropertyValue(c, UCHAR_GENERAL_CATEGORY);
    // Relies on ICU numbering the math, currency, modifier and other symbol categories
    // consecutively: '+' and '$' pass, while '%' is punctuation and fails.
    return category >= U_MATH_SYMBOL && category <= U_OTHER_SYMBOL;
}

bool QxIsAlpha(int32_t c)
{
    return u_isalpha(c);
}

bool QxIsAlphaNum(int32_t c)
{
    return u_isalnum(c);
}

bool QxIsWhiteSpace(int32_t c)
{
    // The White_Space property includes the no-break space U+00A0, which ICU's u_isWhitespace
    // leaves out.
    return u_isUWhiteSpace(c);
}

bool QxIsPrintable(int32_t c)
{
    return u_isprint(c);
}

bool QxIsAllLowerCase(const char* utf8)
{
    return allChars(utf8, QxIsLowerCase);
}

bool QxIsAllUpperCase(const char* utf8)
{
    return allChars(utf8, QxIsUpperCase);
}

bool QxIsAllDigit(const char* utf8)
{
    return allChars(utf8, QxIsDigit);
}

bool QxIsAllAlpha(const char* utf8)
{
    return allChars(utf8, QxIsAlpha);
}

bool QxIsAllAlphaNum(const char* utf8)
{
    return allChars(utf8, QxIsAlphaNum);
}

bool QxIsAllWhiteSpace(const char* utf8)
{
    return allChars(utf8, QxIsWhiteSpace);
}

bool QxIsAllPrintable(const char* utf8)
{
    return allChars(utf8, QxIsPrintable);
}

bool QxIsValidIdentifier(const char* utf8)
{
    // The lambda keeps this flag between calls, so it depends on allChars visiting code points in
    // order: "a_1" passes, "_a" and "1a" fail on their first character.
    bool first = true;
    return allChars(utf8, [&first](int32_t c) {
        const bool valid = first ? QxIsAlpha(c) : c == '_' || QxIsAlphaNum(c);
        first = false;
        return valid;
    });
}

int QxVerifyUTF8XML10Char(int32_t c)
{
    // As unsigned, -1 becomes 0xFFFFFFFF, beyond every range below, so it gives 1; here 0 means
    // allowed, unlike in the bool tests above.
    const uint32_t u = static_cast<uint32_t>(c);
    const bool allowed = u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF) ||
                         (u >= 0xE000 && u <= 0xFFFD) || (u >= 0x10000 && u <= 0x10FFFF);
    return allowed ? 0 : 1;
}
