// Conversions between UTF-8, UTF-16 and UTF-32 straight into the holders'
// buffers with ICU's C conversion functions and UTF macros. They give the
// results, lengths and U+FFFD substitutions of ICU's UnicodeString conversions
// without building the intermediate string.
#include "conversion/UtfStages.h"
#include "frame/ResultHolderAccess.h"
#include "unicode/AsciiWords.h"
#include "unicode/Kernels.h"

#include <qxi18n/conversion.h>

#include <unicode/utf8.h>

#include <climits>
#include <cstdint>
#include <cwchar>

namespace {

using Access = qx::ResultHolderAccess;

// UTF-16 and UTF-32 results need room for their terminator inline; a UTF-8
// result that fills the array is terminated by the holder's flag byte.
constexpr size_t kUnitLimit = qx::kInlineTerminated;
constexpr size_t kByteLimit = qx::kInlineUtf8;

}  // namespace

unsigned short* CQxUTF8ToUTF16::set(const char* utf8, int)
{
    size_t bytes = 0;
    if (!Access::open(*this, utf8, bytes)) {
        return nullptr;
    }
    // Short text goes straight into the array (a unit a byte fits), without
    // the stages: ASCII to the vectors, other text to the character loop, as
    // no vector block pays for itself there. Text with an ill-formed sequence
    // goes through the stages from its start, which hand that sequence to ICU.
    if (bytes < qx::kHandOverLeast) {
        UChar* dest = reinterpret_cast<UChar*>(m_inline);
        const qx::Converted done = qx::isAscii(utf8, bytes) ? qx::widenUtf8(utf8, bytes, dest, kUnitLimit)
                                                            : qx::widenUtf8Unchecked(utf8, bytes, dest);
        if (done.read == bytes) {
            m_inline[done.written] = 0;
            Access::setLength(*this, static_cast<int>(done.written));
            return m_inline;
        }
    }
    // Every UTF-8 byte yields at most one UTF-16 unit.
    return Access::convertBounded(*this, bytes, kUnitLimit, [utf8, bytes](unsigned short* dest, int capacity) {
        return qx::utf8ToUtf16(utf8, bytes, reinterpret_cast<UChar*>(dest), capacity);
    });
}

int* CQxUTF8ToChar32::set(const char* utf8)
{
    size_t bytes = 0;
    if (!Access::open(*this, utf8, bytes)) {
        return nullptr;
    }
    // Every UTF-8 byte yields at most one code point; each maximal ill-formed
    // subpart becomes one U+FFFD, as in u_strFromUTF8WithSub.
    return Access::convertBounded(*this, bytes, kUnitLimit, [utf8, bytes](int* dest, int capacity) {
        const qx::Converted done = qx::widenUtf8(utf8, bytes, dest, static_cast<size_t>(capacity));
        const int32_t length = static_cast<int32_t>(bytes);
        int32_t offset = static_cast<int32_t>(done.read);
        int count = static_cast<int>(done.written);
        while (offset < length) {
            UChar32 c;
            U8_NEXT_OR_FFFD(utf8, offset, length, c);
            if (count < capacity) {
                dest[count] = c;
            }
            ++count;
        }
        if (count < capacity) {
            dest[count] = 0;
        }
        return count;
    });
}

const char* CQxUTF16ToUTF8::set(const unsigned short* utf16, int)
{
    if (utf16 == nullptr) {
        Access::clear(*this);
        return nullptr;
    }
    const UChar* source = reinterpret_cast<const UChar*>(utf16);
    // The ASCII start is measured with the terminator search: its UTF-8 length
    // is its length. The search comes before the holder is emptied, so that
    // its loads do not wait on the stores that empty it.
    const qx::Kernels& kernels = qx::kernels();
    const qx::Utf16Extent extent = kernels.utf16Extent(source);
    Access::clear(*this);
    const size_t units = extent.length;
    if (units >= static_cast<size_t>(INT32_MAX)) {
        return Access::fail(*this);
    }
    // ASCII text is its own UTF-8, one byte a unit.
    if (extent.ascii == units) {
        char* result = Access::reserve(*this, units, kByteLimit);
        if (result == nullptr) {
            return Access::fail(*this);
        }
        kernels.narrowAscii(source, units, result);
        if (units < kByteLimit || result != m_inline) {
            result[units] = '\0';
        }
        return result;
    }
    // Short text that is not all ASCII is encoded at once, without the
    // stages' search for runs: the array has room for three bytes a unit and
    // the slack of the vectors.
    static_assert(3 * qx::kHandOverLeast + qx::kShortSlack <= kByteLimit, "short text fits the array");
    if (units < qx::kHandOverLeast) {
        const qx::Converted done = kernels.encodeShortUtf16Unchecked(source, units, m_inline);
        if (done.read == units) {
            m_inline[done.written] = '\0';
            Access::setLength(*this, static_cast<int>(done.written));
            return m_inline;
        }
    }
    const int32_t count = static_cast<int32_t>(units);
    // A unit gives at most three bytes, and at least one (a surrogate pair
    // four): a text that fits for sure takes one pass into the inline array; a
    // text of more units than the array has bytes takes one pass into a heap
    // buffer of three bytes a unit; one between is measured first, so that it
    // is encoded once, inline or into a buffer of exactly its size. Without
    // memory for the larger buffer, the longest texts are measured too.
    if (3 * units > kByteLimit) {
        if (units > kByteLimit && extent.ascii < units && 3 * units < static_cast<size_t>(INT_MAX)) {
            char* heap = Access::reserve(*this, 3 * units, 0);
            if (heap != nullptr) {
                const int length = qx::utf16ToUtf8(source, count, heap, static_cast<int>(3 * units) + 1, true);
                if (length < 0) {
                    return Access::fail(*this);
                }
                Access::setLength(*this, length);
                return heap;
            }
        }
        const size_t length = extent.ascii + kernels.utf8LengthOfUtf16(source + extent.ascii, units - extent.ascii);
        char* result = Access::reserve(*this, length, kByteLimit);
        if (result == nullptr) {
            return Access::fail(*this);
        }
        const int capacity = result == m_inline ? QX_RESULT_HOLDER_CAPACITY : static_cast<int>(length) + 1;
        if (qx::utf16ToUtf8(source, count, result, capacity, true) != static_cast<int>(length)) {
            return Access::fail(*this);
        }
        return result;
    }
    return Access::convertTwice(*this, kByteLimit, [source, count](char* dest, int capacity) {
        return qx::utf16ToUtf8(source, count, dest, capacity, true);
    });
}

const char* CQxChar32ToUTF8::set(const int* utf32, unsigned long count)
{
    Access::clear(*this);
    if (utf32 == nullptr) {
        return nullptr;
    }
    // The count is taken as a 32-bit int; 0 and -1 mean that the input ends at
    // its first zero, and any other negative value is not a count.
    int32_t units = static_cast<int32_t>(count);
    if (units < -1) {
        return Access::fail(*this);
    }
    size_t points = static_cast<size_t>(units);
    if (units <= 0) {
        // wchar_t is a 32-bit unit here, so glibc's vector search finds the zero.
        static_assert(sizeof(wchar_t) == sizeof(int), "wchar_t holds one code point");
        points = wcslen(reinterpret_cast<const wchar_t*>(utf32));
    }
    const qx::Kernels& kernels = qx::kernels();
    const size_t length = kernels.utf8LengthOfUtf32(utf32, points);
    char* result = Access::reserve(*this, length, kByteLimit);
    if (result == nullptr) {
        return Access::fail(*this);
    }
    kernels.encodeUtf32(utf32, points, result);
    if (length < kByteLimit || result != m_inline) {
        result[length] = '\0';
    }
    return result;
}
