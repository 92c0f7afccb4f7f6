// The ICU converters of convert: encoding names with iconv's suffixes, and
// converters owned, opened and cloned.
#pragma once

#include <unicode/ucnv.h>

#include <memory>
#include <string>

namespace qx::tool {

// An encoding name with iconv's suffixes: NAME[//TRANSLIT][//IGNORE].
struct EncodingName {
    std::string name;
    bool translit = false;
    bool ignore = false;
};

EncodingName parseEncodingName(const char* text);

// An encoding as ICU opens it for a name as iconv reads it. glibc's UCS-2
// and UCS-4 (and their aliases) are fixed-order forms without a byte-order
// mark, UCS-2 in the machine's byte order and UCS-4 big-endian, where ICU's
// are its marked UTF-16 and UTF-32; UCS-2 has no character beyond U+FFFF,
// which its UTF-16 form must refuse.
struct IcuEncoding {
    std::string name;
    bool bmpOnly = false;
};
IcuEncoding icuEncoding(const std::string& name);

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// The converter of that name, or null.
ConverterPtr openConverter(const std::string& name);
// A copy of the converter with its state and callbacks, or null.
ConverterPtr cloneConverter(UConverter* converter);

// Whether the converter is ICU's byte-order-mark form of UTF-16 or UTF-32
// (`form`), which reads big-endian without a mark.
bool isMarkedForm(UConverter* converter, const char* form);

}  // namespace qx::tool
