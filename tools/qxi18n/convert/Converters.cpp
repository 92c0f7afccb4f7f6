/*
 * Turns an encoding name as iconv spells it into an ICU converter. The name is first split from
 * its // suffixes, then looked up in a table of iconv names that ICU would read differently, and
 * the resulting name is what ICU opens. Opening and cloning give an owning pointer, null on
 * failure.
 */
#include "convert/Converters.h"

#include <strings.h>
#include <cstring>

namespace qx::tool {

EncodingName parseEncodingName(const char* text)
{
    EncodingName parsed;
    std::string rest = text;
    const size_t slashes = rest.find("//");
    parsed.name = rest.substr(0, slashes);
    // Each pass takes the text between one // and the next. In "UTF-8//TRANSLIT//IGNORE" the marks
    // are at 5 and 15, so the first suffix is the 8 characters from 7. Unknown suffixes are passed
    // over, and a single slash, as in ISO-10646/UCS2, stays in the name.
    for (size_t at = slashes; at != std::string::npos;) {
        const size_t next = rest.find("//", at + 2);
        const std::string suffix = rest.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
        parsed.translit = parsed.translit || strcasecmp(suffix.c_str(), "TRANSLIT") == 0;
        parsed.ignore = parsed.ignore || strcasecmp(suffix.c_str(), "IGNORE") == 0;
        at = next;
    }
    return parsed;
}

IcuEncoding icuEncoding(const std::string& name)
{
    constexpr bool kLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
    struct Alias {
        const char* iconvName;
        const char* icuName;
        bool bmpOnly;
    };
    static const Alias kAliases[] = {
        {"UCS-2", kLittleEndian ? "UTF-16LE" : "UTF-16BE", true},
        {"UCS2", kLittleEndian ? "UTF-16LE" : "UTF-16BE", true},
        {"ISO-10646/UCS2", kLittleEndian ? "UTF-16LE" : "UTF-16BE", true},
        {"UCS-2LE", "UTF-16LE", true},
        {"UNICODELITTLE", "UTF-16LE", true},
        {"UCS-2BE", "UTF-16BE", true},
        {"UNICODEBIG", "UTF-16BE", true},
        {"UCS-4", "UTF-32BE", false},
        {"UCS4", "UTF-32BE", false},
        {"UCS-4BE", "UTF-32BE", false},
        {"ISO-10646", "UTF-32BE", false},
        {"ISO-10646/UCS4", "UTF-32BE", false},
        {"10646-1:1993", "UTF-32BE", false},
        {"10646-1:1993/UCS4", "UTF-32BE", false},
        {"CSUCS4", "UTF-32BE", false},
        {"UCS-4LE", "UTF-32LE", false},
        {"WCHAR_T", kLittleEndian ? "UTF-32LE" : "UTF-32BE", false},
    };
    // The whole name must match, in any case; a name not in the table goes to ICU unchanged.
    for (const Alias& alias : kAliases) {
        if (strcasecmp(name.c_str(), alias.iconvName) == 0) {
            return {alias.icuName, alias.bmpOnly};
        }
    }
    return {name, false};
}

ConverterPtr openConverter(const std::string& name)
{
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr converter(ucnv_open(name.c_str(), &status));
    // ICU's warnings count as success here, so an ambiguous alias still opens.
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
    // ucnv_getName gives ICU's canonical name, so the alias the converter was opened by does not
    // matter, but `form` must be spelt exactly as ICU spells it.
    return strcmp(ucnv_getName(converter, &status), form) == 0;
}

}  // namespace qx::tool
