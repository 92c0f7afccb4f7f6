// Feeds arbitrary bytes to the UTF holders and checks each result against
// ICU's UnicodeString conversion of the same input, and that a round trip
// through UTF-16 and UTF-32 gives back the UTF-8 that ICU would produce.
#include <qxi18n/conversion.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    const icu::UnicodeString reference = icu::UnicodeString::fromUTF8(input);
    std::string expectedUtf8;
    reference.toUTF8String(expectedUtf8);

    CQxUTF8ToUTF16 utf16(input.c_str());
    if (utf16.size() != reference.length() ||
        memcmp(utf16.c_str(), reference.getBuffer(), static_cast<size_t>(reference.length()) * 2) != 0 ||
        utf16.c_str()[utf16.size()] != 0) {
        abort();
    }
    CQxUTF16ToUTF8 back(utf16.c_str());
    if (expectedUtf8 != std::string(back.c_str(), static_cast<size_t>(back.size()))) {
        abort();
    }
    CQxUTF8ToChar32 utf32(input.c_str());
    if (utf32.size() != reference.countChar32()) {
        abort();
    }
    CQxChar32ToUTF8 fromPoints(utf32.c_str(), static_cast<unsigned long>(utf32.size()));
    if (expectedUtf8 != std::string(fromPoints.c_str(), static_cast<size_t>(fromPoints.size()))) {
        abort();
    }
    return 0;
}
