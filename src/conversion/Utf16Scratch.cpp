#include "conversion/Utf16Scratch.h"

#include "conversion/Utf16Length.h"
#include "conversion/Utf8Encoding.h"
#include "frame/ResultHolderAccess.h"

#include <qxi18n/resultholder.h>

#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <climits>

#include <cstdint>

namespace qx {

void Utf16Scratch::release()
{
    freeDynamicBuffer(m_heap);
    m_heap = nullptr;
    m_capacity = kStackUnits;
}

UChar* Utf16Scratch::grow(size_t units)
{
    release();
    if (units > static_cast<size_t>(INT32_MAX)) {
        return nullptr;
    }
    m_heap = static_cast<UChar*>(allocDynamicBuffer(units, sizeof(UChar)));
    if (m_heap == nullptr) {
        return nullptr;
    }
    m_capacity = static_cast<int32_t>(units);
    return m_heap;
}

int utf16ToUtf8(const UChar* source, int32_t units, char* dest, int capacity, bool terminated)
{
    const size_t count = units < 0 ? utf16Length(source) : static_cast<size_t>(units);
    terminated = terminated || units < 0;
    Encoded done = encodeUtf16AsUtf8MostlyAscii(source, count, dest, static_cast<size_t>(capacity));
    if (done.read < count && static_cast<size_t>(capacity) - done.written >= 3 * (count - done.read)) {
        // Where the vectors stopped with three bytes of room a unit left, the
        // characters take the loop without room checks.
        const Encoded more = encodeUtf16AsUtf8Roomy(source + done.read, count - done.read, dest + done.written);
        done.read += more.read;
        done.written += more.written;
    }
    if (done.read == count) {
        if (done.written < static_cast<size_t>(capacity)) {
            dest[done.written] = '\0';
        }
        return static_cast<int>(done.written);
    }
    // A stop at a character of up to three bytes with room for it is a hand-over.
    if (!U16_IS_SURROGATE(source[done.read]) && static_cast<size_t>(capacity) - done.written < 3) {
        // Out of room: the full length is still the result.
        const size_t length = done.written + utf8LengthOfUtf16(source + done.read, count - done.read);
        return length <= static_cast<size_t>(INT_MAX) ? static_cast<int>(length) : -1;
    }
    // ICU takes over at a surrogate it may have to replace, and where the text
    // turned to other scripts without room to spare.
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    // On terminated text ICU's loop that looks for the zero itself is the faster one.
    const int32_t left = terminated ? -1 : static_cast<int32_t>(count - done.read);
    u_strToUTF8WithSub(dest + done.written, capacity - static_cast<int>(done.written), &length, source + done.read,
                       left, 0xFFFD, nullptr, &status);
    const int rest = lengthOrFailure(length, status);
    return rest < 0 ? -1 : static_cast<int>(done.written) + rest;
}

}  // namespace qx
