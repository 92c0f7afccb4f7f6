// Conversion between UTF-8 and the encodings ICU knows by name, through the
// thread's cached converter. The results, lengths and substitutions are those
// of ICU's UnicodeString codepage constructor and extract(char*, ..., UConverter*):
// ucnv_toUChars and ucnv_fromUChars reset the converter first, as those do, so
// state an earlier call left in the cached converter never matters. The UTF-16
// pivot lives on the stack for ordinary lengths.
#include "frame/ResultHolderAccess.h"

#include <qxi18n/conversion.h>
#include "conversion/Utf16Scratch.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

namespace {

using Access = qx::ResultHolderAccess;

// A UTF-8 result that fills the array stays inline (the flag byte terminates
// it); a result in another encoding needs its own zero byte inline.
constexpr size_t kUtf8Limit = qx::kInlineUtf8;
constexpr size_t kEncodedLimit = qx::kInlineTerminated;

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
    if (pivot.reserve(bytes) == nullptr) {
        return Access::fail(*this);
    }
    UErrorCode status = U_ZERO_ERROR;
    int32_t units = ucnv_toUChars(m_converter, pivot.data(), pivot.capacity(), text, static_cast<int32_t>(bytes), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        // ucnv_toUChars has measured the whole result.
        if (pivot.reserve(static_cast<size_t>(units)) == nullptr) {
            return Access::fail(*this);
        }
        status = U_ZERO_ERROR;
        units = ucnv_toUChars(m_converter, pivot.data(), pivot.capacity(), text, static_cast<int32_t>(bytes), &status);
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
    // UTF-8 never has fewer bytes than UTF-16 has code units.
    qx::Utf16Scratch pivot;
    UChar* units = pivot.reserve(bytes);
    if (units == nullptr) {
        return Access::fail(*this);
    }
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(units, pivot.capacity(), &length, utf8, static_cast<int32_t>(bytes), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status)) {
        return Access::fail(*this);
    }
    UConverter* converter = m_converter;
    return Access::convertTwice(*this, kEncodedLimit, [converter, units, length](char* dest, int capacity) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t written = ucnv_fromUChars(converter, dest, capacity, units, length, &status);
        return qx::lengthOrFailure(written, status);
    });
}
