#include "convert/Converters.h"

#include <cstring>
#include <strings.h>

namespace qx::tool {

EncodingName parseEncodingName(const char* text)
{
    EncodingName parsed;
    std::string rest = text;
    const size_t slashes = rest.find("//");
    parsed.name = rest.substr(0, slashes);
    for (size_t at = slashes; at != std::string::npos;) {
        const size_t next = rest.find("//", at + 2);
        const std::string suffix = rest.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
        parsed.translit = parsed.translit || strcasecmp(suffix.c_str(), "TRANSLIT") == 0;
        parsed.ignore = parsed.ignore || strcasecmp(suffix.c_str(), "IGNORE") == 0;
        at = next;
    }
    return parsed;
}

ConverterPtr openConverter(const std::string& name)
{
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr converter(ucnv_open(name.c_str(), &status));
    return U_SUCCESS(status) ? std::move(converter) : ConverterPtr();
}

ConverterPtr cloneConverter(UConverter* converter)
{
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr copy(ucnv_clone(converter, &status));
    return U_SUCCESS(status) ? std::move(copy) : ConverterPtr();
}

bool isMarkedForm(UConverter* converter, const char* form)
{
    UErrorCode status = U_ZERO_ERROR;
    return strcmp(ucnv_getName(converter, &status), form) == 0;
}

}  // namespace qx::tool
