// Conversion between UTF-8 and the encodings ICU knows by name, through the
// thread's cached converter. The results, lengths and substitutions are those
// of ICU's UnicodeString codepage constructor and extract(char*, ..., UConverter*):
// ucnv_toUChars and ucnv_fromUChars reset the converter first, as those do, so
// state an earlier call left in the cached converter never matters. The UTF-16
// pivot lives on the stack for ordinary lengths. The one encoding whose
// converter a reset does not clear gets a fresh converter for each pass.
#include "frame/ResultHolderAccess.h"

#include <qxi18n/conversion.h>
#include "conversion/ConverterCache.h"
#include "conversion/Utf16Scratch.h"
#include "conversion/UtfStages.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

namespace {

using Access = qx::ResultHolderAccess;

// A UTF-8 result that fills the array stays inline (the flag byte terminates
// it); a result in another encoding needs its own zero byte inline.
constexpr size_t kUtf8Limit = qx::kInlineUtf8;
constexpr size_t kEncodedLimit = qx::kInlineTerminated;

// The converter for each pass of one conversion. ICU's x11-compound-text
// converter keeps its state across ucnv_reset, so it would carry an earlier
// pass's escape state into the next one: each of its passes gets a converter
// opened for it, and its results are those of a fresh converter. Every other
// encoding uses the thread's cached converter throughout.
class PassConverter {
public:
    explicit PassConverter(UConverter* cached)
        : m_cached(cached), m_keepsState(ucnv_getType(cached) == UCNV_COMPOUND_TEXT)
    {
    }
    ~PassConverter()
    {
        if (m_fresh != nullptr) {
            ucnv_close(m_fresh);
        }
    }
    PassConverter(const PassConverter&) = delete;
    PassConverter& operator=(const PassConverter&) = delete;

    // The converter for the next pass; null when a fresh one cannot be opened.
    UConverter* next()
    {
        if (!m_keepsState) {
            return m_cached;
        }
        ucnv_close(m_fresh);
        UErrorCode status = U_ZERO_ERROR;
        m_fresh = ucnv_open(ucnv_getName(m_cached, &status), &status);
        if (U_FAILURE(status)) {
            ucnv_close(m_fresh);
            m_fresh = nullptr;
        }
        return m_fresh;
    }

private:
    UConverter* m_cached;
    UConverter* m_fresh = nullptr;
    bool m_keepsState;
};

// Short UTF-8 goes into the table-driven encodings (single- and multi-byte:
// Shift_JIS, EUC, Big5, the code pages) in one ucnv_convertEx call, which ICU
// runs from UTF-8 directly, without building the UTF-16 pivot first: its
// direct path gives the results of the pivot route, and hands a character it
// cannot take directly to that route itself. Its UTF-8 converter stops at an
// ill-formed sequence, and such a text, like one whose result does not fit,
// takes the pivot route, which substitutes as ICU's UTF-8 functions do. Longer
// texts take the direct call too when their result fits the inline array for
// sure: at most two bytes a character never take more bytes than the UTF-8
// (a pure double-byte encoding may still overflow on ASCII, and falls back).
// Latin1 and ASCII, whose pivot route costs less than the direct call's
// set-up, stay on the pivot route.
constexpr size_t kDirectLimit = 256;

bool takesDirectCall(UConverter* converter, size_t bytes)
{
    if (bytes > kEncodedLimit) {
        return false;
    }
    switch (ucnv_getType(converter)) {
    case UCNV_SBCS:
    case UCNV_DBCS:
    case UCNV_MBCS:
        return bytes <= kDirectLimit || ucnv_getMaxCharSize(converter) <= 2;
    default:
        return false;
    }
}

// The encoded text in `dest` (room for `capacity` bytes and a zero), or -1
// when the direct call did not finish there.
int convertDirectly(UConverter* target, const char* utf8, size_t bytes, char* dest, size_t capacity)
{
    UConverter* source = qx::threadStrictUtf8Converter();
    if (source == nullptr) {
        return -1;
    }
    UChar pivot[kDirectLimit];
    UChar* pivotSource = pivot;
    UChar* pivotTarget = pivot;
    char* end = dest;
    const char* from = utf8;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_convertEx(target, source, &end, dest + capacity, &from, utf8 + bytes, pivot, &pivotSource, &pivotTarget,
                   pivot + kDirectLimit, true, true, &status);
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING) {
        return -1;
    }
    *end = '\0';
    return static_cast<int>(end - dest);
}

}  // namespace

const char* CQxToUTF8::set(const char* text)
{
    size_t bytes = 0;
    if (!Access::open(*this, text, bytes) || m_converter == nullptr) {
        return nullptr;
    }
    // Most encodings give at most one UTF-16 unit per byte: a pivot of that
    // size usually spares the measuring pass.
    qx::Utf16Scratch pivot;
    PassConverter converter(m_converter);
    UConverter* pass = converter.next();
    if (pivot.reserve(bytes) == nullptr || pass == nullptr) {
        return Access::fail(*this);
    }
    UErrorCode status = U_ZERO_ERROR;
    int32_t units = ucnv_toUChars(pass, pivot.data(), pivot.capacity(), text, static_cast<int32_t>(bytes), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        // ucnv_toUChars has measured the whole result.
        pass = converter.next();
        if (pivot.reserve(static_cast<size_t>(units)) == nullptr || pass == nullptr) {
            return Access::fail(*this);
        }
        status = U_ZERO_ERROR;
        units = ucnv_toUChars(pass, pivot.data(), pivot.capacity(), text, static_cast<int32_t>(bytes), &status);
    }
    if (U_FAILURE(status)) {
        return Access::fail(*this);
    }
    const UChar* source = pivot.data();
    return Access::convertTwice(*this, kUtf8Limit, [source, units](char* dest, int capacity) {
        return qx::utf16ToUtf8(source, units, dest, capacity);
    });
}

const char* CQxFromUTF8::set(const char* utf8)
{
    size_t bytes = 0;
    if (!Access::open(*this, utf8, bytes) || m_converter == nullptr) {
        return nullptr;
    }
    if (takesDirectCall(m_converter, bytes)) {
        const int length = convertDirectly(m_converter, utf8, bytes, m_inline, kEncodedLimit);
        if (length >= 0) {
            return Access::reserve(*this, static_cast<size_t>(length), kEncodedLimit);
        }
        clear();
    }
    // UTF-8 never has fewer bytes than UTF-16 has code units.
    qx::Utf16Scratch pivot;
    UChar* units = pivot.reserve(bytes);
    if (units == nullptr) {
        return Access::fail(*this);
    }
    // The pivot has a unit of room a byte, so the whole text fits.
    const int length = qx::utf8ToUtf16(utf8, bytes, units, pivot.capacity());
    if (length < 0) {
        return Access::fail(*this);
    }
    PassConverter converter(m_converter);
    return Access::convertTwice(*this, kEncodedLimit, [&converter, units, length](char* dest, int capacity) {
        UConverter* pass = converter.next();
        if (pass == nullptr) {
            return -1;
        }
        UErrorCode status = U_ZERO_ERROR;
        const int32_t written = ucnv_fromUChars(pass, dest, capacity, units, length, &status);
        return qx::lengthOrFailure(written, status);
    });
}
