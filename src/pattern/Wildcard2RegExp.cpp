// Wildcard translation, one code point at a time: multi-byte characters pass
// through whole and ill-formed bytes are dropped.
#include "frame/ScalarValue.h"

#include <qxi18n/pattern.h>
#include <qxi18n/text.h>

#include <unicode/utf8.h>

#include <cstring>

namespace {

bool isEscaped(int32_t c)
{
    switch (c) {
    case '$':
    case '(':
    case ')':
    case '+':
    case '.':
    case '[':
    case ']':
    case '^':
    case '|':
        return true;
    default:
        return false;
    }
}

void appendCodePoint(std::string& out, int32_t c)
{
    // U8_APPEND_UNSAFE checks nothing itself, so surrogates, values past U+10FFFF and the -1 of an
    // ill-formed byte have to be stopped before it.
    if (!qx::isScalarValue(c)) {
        return;
    }
    char bytes[U8_MAX_LENGTH];
    int32_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, c);
    out.append(bytes, static_cast<size_t>(length));
}

}  // namespace

CQxWildcard2RegExp::CQxWildcard2RegExp(const char* wildcard, QxSingleCharWild mode)
{
    const bool questionIsWild = mode == QX_WILD_QUESTION || mode == QX_WILD_BOTH;
    const bool ampersandIsWild = mode == QX_WILD_AMPERSAND || mode == QX_WILD_BOTH;
    // An ASCII character grows to at most two bytes and a longer sequence keeps its length, so
    // twice the input plus the two anchors needs no regrowth.
    m_regExp.reserve(2 * (wildcard != nullptr ? strlen(wildcard) : 0) + 2);
    m_regExp += '^';
    CQxUTF8CharIterator it(wildcard);
    while (it.hasNext()) {
        const int32_t c = it.next();
        if (c == '*') {
            m_regExp += ".*";
        } else if (c == '?') {
            // With the question mark wild, "a?.c" becomes "^a.\.c$"; otherwise it becomes
            // "^a\?\.c$", the backslash keeping the mark from acting as a quantifier.
            m_regExp += questionIsWild ? "." : "\\?";
        } else if (c == '&') {
            m_regExp += ampersandIsWild ? "." : "&";
        } else if (isEscaped(c)) {
            m_regExp += '\\';
            // The cast loses nothing, since isEscaped accepts ASCII only.
            m_regExp += static_cast<char>(c);
        } else {
            appendCodePoint(m_regExp, c);
        }
    }
    m_regExp += '$';
}
