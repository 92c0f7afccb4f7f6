// Conversions between UTF-8, UTF-16 and UTF-32 straight into the holders'
// buffers with ICU's C conversion functions and UTF macros. They give the
// results, lengths and U+FFFD substitutions of ICU's UnicodeString conversions
// without building the intermediate string.
#include "frame/ResultHolderAccess.h"
#include "frame/ScalarValue.h"

#include <qxi18n/conversion.h>
#include "conversion/Utf16Scratch.h"

#include <unicode/ustring.h>
#include <unicode/utf8.h>

namespace {

using Access = qx::ResultHolderAccess;

// UTF-16 and UTF-32 results need room for their terminator inline; a UTF-8
// result that fills the array is terminated by the holder's flag byte.
constexpr size_t kUnitLimit = qx::kInlineTerminated;
constexpr size_t kByteLimit = qx::kInlineUtf8;
constexpr UChar32 kReplacement = 0xFFFD;

UChar32 scalarOrReplacement(int value)
{
    return qx::isScalarValue(value) ? value : kReplacement;
}

}  // namespace

unsigned short* CQxUTF8ToUTF16::set(const char* utf8, int)
{
    size_t bytes = 0;
    if (!Access::open(*this, utf8, bytes)) {
        return nullptr;
    }
    // Every UTF-8 byte yields at most one UTF-16 unit.
    return Access::convertBounded(*this, bytes, kUnitLimit, [utf8, bytes](unsigned short* dest, int capacity) {
        int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strFromUTF8WithSub(reinterpret_cast<UChar*>(dest), capacity, &length, utf8, static_cast<int32_t>(bytes),
                             kReplacement, nullptr, &status);
        return qx::lengthOrFailure(length, status);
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
        const int32_t length = static_cast<int32_t>(bytes);
        int32_t offset = 0;
        int count = 0;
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
    clear();
    if (utf16 == nullptr) {
        return nullptr;
    }
    const UChar* source = reinterpret_cast<const UChar*>(utf16);
    return Access::convertTwice(*this, kByteLimit,
                                [source](char* dest, int capacity) { return qx::utf16ToUtf8(source, -1, dest, capacity); });
}

const char* CQxChar32ToUTF8::set(const int* utf32, unsigned long count)
{
    clear();
    if (utf32 == nullptr) {
        return nullptr;
    }
    // The count is taken as a 32-bit int; 0 and -1 mean that the input ends at
    // its first zero, and any other negative value is not a count.
    int32_t units = static_cast<int32_t>(count);
    if (units < -1) {
        return Access::fail(*this);
    }
    if (units <= 0) {
        units = 0;
        while (utf32[units] != 0) {
            ++units;
        }
    }
    size_t length = 0;
    for (int32_t i = 0; i < units; ++i) {
        length += U8_LENGTH(scalarOrReplacement(utf32[i]));
    }
    char* result = Access::reserve(*this, length, kByteLimit);
    if (result == nullptr) {
        return Access::fail(*this);
    }
    size_t offset = 0;
    for (int32_t i = 0; i < units; ++i) {
        U8_APPEND_UNSAFE(result, offset, scalarOrReplacement(utf32[i]));
    }
    if (length < kByteLimit || result != m_inline) {
        result[length] = '\0';
    }
    return result;
}
