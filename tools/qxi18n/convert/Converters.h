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
