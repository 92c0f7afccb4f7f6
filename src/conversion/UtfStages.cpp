#include "conversion/UtfStages.h"

#include "frame/ResultHolderAccess.h"
#include "unicode/AsciiWords.h"
#include "unicode/Kernels.h"

#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <climits>
#include <cstdint>

namespace qx {

namespace {

// UTF-8 to UTF-16: a unit a byte at most. Text shorter than kHandOverLeast
// bytes that is not all ASCII goes to the character loop at once: no vector
// block would pay for itself.
struct FromUtf8 {
    using Source = char;
    using Target = UChar;
    static constexpr size_t kMostPerUnit = 1;

    static Converted vectors(const char* utf8, size_t bytes, UChar* dest, size_t capacity)
    {
        if (bytes < kHandOverLeast && !isAscii(utf8, bytes)) {
            return {0, 0};
        }
        return widenUtf8MostlyAscii(utf8, bytes, dest, capacity);
    }

    static Converted unchecked(const char* utf8, size_t bytes, UChar* dest)
    {
        return widenUtf8Unchecked(utf8, bytes, dest);
    }

    static int rest(const char* utf8, size_t bytes, Converted done, UChar* dest, int capacity, bool)
    {
        int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strFromUTF8WithSub(dest + done.written, capacity - static_cast<int>(done.written), &length, utf8 + done.read,
                             static_cast<int32_t>(bytes - done.read), 0xFFFD, nullptr, &status);
        const int more = lengthOrFailure(length, status);
        return more < 0 ? -1 : static_cast<int>(done.written) + more;
    }
};

// UTF-16 to UTF-8: three bytes a unit at most (a pair's four for two units).
struct FromUtf16 {
    using Source = UChar;
    using Target = char;
    static constexpr size_t kMostPerUnit = 3;

    static Converted vectors(const UChar* units, size_t count, char* dest, size_t capacity)
    {
        return encodeUtf16AsUtf8MostlyAscii(units, count, dest, capacity);
    }

    static Converted unchecked(const UChar* units, size_t count, char* dest)
    {
        return encodeUtf16AsUtf8Unchecked(units, count, dest);
    }

    static int rest(const UChar* units, size_t count, Converted done, char* dest, int capacity, bool terminated)
    {
        // A stop at a character of up to three bytes with room for it is a
        // hand-over; one without room for it leaves the rest to be measured:
        // the full length is still the result.
        if (!U16_IS_SURROGATE(units[done.read]) && static_cast<size_t>(capacity) - done.written < 3) {
            const size_t length = done.written + utf8LengthOfUtf16(units + done.read, count - done.read);
            return length <= static_cast<size_t>(INT_MAX) ? static_cast<int>(length) : -1;
        }
        // ICU takes over at a surrogate it may have to replace, and where the
        // text turned to other scripts without room to spare. On terminated
        // text ICU's loop that looks for the zero itself is the faster one.
        int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        const int32_t left = terminated ? -1 : static_cast<int32_t>(count - done.read);
        u_strToUTF8WithSub(dest + done.written, capacity - static_cast<int>(done.written), &length, units + done.read,
                           left, 0xFFFD, nullptr, &status);
        const int more = lengthOrFailure(length, status);
        return more < 0 ? -1 : static_cast<int>(done.written) + more;
    }
};

// The three stages, the same in both directions but for the route's kernels,
// its bound on the output per input unit and its ICU call.
template <class Route>
int convertInStages(const typename Route::Source* source, size_t count, typename Route::Target* dest, int capacity,
                    bool terminated)
{
    const size_t room = static_cast<size_t>(capacity);
    Converted done = Route::vectors(source, count, dest, room);
    if (done.read < count && room - done.written >= Route::kMostPerUnit * (count - done.read)) {
        const Converted more = Route::unchecked(source + done.read, count - done.read, dest + done.written);
        done.read += more.read;
        done.written += more.written;
    }
    if (done.read == count) {
        if (done.written < room) {
            dest[done.written] = 0;
        }
        return static_cast<int>(done.written);
    }
    return Route::rest(source, count, done, dest, capacity, terminated);
}

}  // namespace

int utf8ToUtf16(const char* utf8, size_t bytes, UChar* dest, int capacity)
{
    return convertInStages<FromUtf8>(utf8, bytes, dest, capacity, false);
}

int utf16ToUtf8(const UChar* source, int32_t units, char* dest, int capacity, bool terminated)
{
    const size_t count = units < 0 ? utf16Length(source) : static_cast<size_t>(units);
    return convertInStages<FromUtf16>(source, count, dest, capacity, terminated || units < 0);
}

}  // namespace qx
