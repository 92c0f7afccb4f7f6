// In-place trimming of UTF-8 strings by whole code points. Each step measures
// the string again, decodes with ICU's macros exactly as the iterator does and
// only moves bytes towards the start, so the string never grows and no
// character is cut.
#include <qxi18n/text.h>

#include "text/Utf8Steps.h"

#include <unicode/uchar.h>

#include <cstring>

namespace {

// Which code points are trimmed: Unicode White_Space, or the caller's set
// (searched linearly; -1 in it matches an ill-formed unit).
class TrimSet {
public:
    TrimSet(const int32_t* set, size_t count) : m_set(set), m_count(count) {}

    bool contains(UChar32 c) const
    {
        if (m_set == nullptr) {
            return c >= 0 && u_isUWhiteSpace(c);
        }
        for (size_t i = 0; i < m_count; ++i) {
            if (m_set[i] == c) {
                return true;
            }
        }
        return false;
    }

private:
    const int32_t* m_set;
    size_t m_count;
};

// Cuts directly behind the last character that is not a trim character.
void trimTrailing(char* text, const TrimSet& trim)
{
    const size_t length = strlen(text);
    size_t i = length;
    while (i > 0) {
        if (!trim.contains(qx::previousChar(text, i))) {
            qx::forwardOneChar(text, i, length);
            text[i] = '\0';
            return;
        }
    }
    text[0] = '\0';
}

// Moves the text from the first character that is not a trim character to the start.
void trimLeading(char* text, const TrimSet& trim)
{
    const size_t length = strlen(text);
    size_t i = 0;
    while (i < length) {
        if (!trim.contains(qx::nextChar(text, i, length))) {
            qx::previousChar(text, i);
            if (i > 0) {
                memmove(text, text + i, length - i);
                text[length - i] = '\0';
            }
            return;
        }
    }
    text[0] = '\0';
}

// Drops every trim character between the first and the last other character.
// Kept bytes move once, a contiguous run at a time; the leading run travels
// with the first kept character and the trailing run is moved at the end.
void trimInner(char* text, const TrimSet& trim)
{
    const size_t length = strlen(text);
    size_t write = 0;
    size_t pending = 0;   // start of the bytes the next kept character brings along
    size_t keptEnd = 0;   // end of the last character that is not a trim character
    size_t runStart = 0;  // [runStart, keptEnd): kept bytes not yet moved
    bool seenKept = false;
    for (size_t read = 0; read < length;) {
        const UChar32 c = qx::nextChar(text, read, length);
        if (trim.contains(c)) {
            if (seenKept) {
                pending = read;
            }
            continue;
        }
        if (pending != keptEnd) {
            memmove(text + write, text + runStart, keptEnd - runStart);
            write += keptEnd - runStart;
            runStart = pending;
        }
        pending = keptEnd = read;
        seenKept = true;
    }
    memmove(text + write, text + runStart, keptEnd - runStart);
    write += keptEnd - runStart;
    memmove(text + write, text + keptEnd, length - keptEnd);
    text[write + length - keptEnd] = '\0';
}

}  // namespace

char* QxUTF8Trim(char* utf8, unsigned int flags, const int32_t* set, size_t count)
{
    if (utf8 == nullptr || utf8[0] == '\0') {
        return utf8;
    }
    const TrimSet trim(set, count);
    if ((flags & QX_TRIM_TRAILING) != 0) {
        trimTrailing(utf8, trim);
    }
    if ((flags & QX_TRIM_LEADING) != 0) {
        trimLeading(utf8, trim);
    }
    if ((flags & QX_TRIM_INNER) != 0) {
        trimInner(utf8, trim);
    }
    return utf8;
}
