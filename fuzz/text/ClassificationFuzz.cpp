// The classification functions. Single code points, arbitrary 32-bit values
// included, against the properties the header names, read from Unicode's own
// data files (support/UnicodeProperties.h: general category, Lowercase,
// Uppercase, White_Space), not from ICU; the XML 1.0 Char production written
// out. Whole strings against the same tests applied to each unit of
// reference/Utf8Reference.h (an ill-formed unit fails every test).
#include "reference/Utf8Reference.h"
#include "support/FuzzCheck.h"
#include "support/UnicodeProperties.h"

#include <qxi18n/text.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

namespace {

struct Expected {
    bool lower, upper, digit, punct, symbol, alpha, alnum, space, print;
};

// What the header documents for each predicate: L* letters, Nd digits, P*
// punctuation, S* symbols, the Lowercase, Uppercase and White_Space
// properties, and printable as every category but C* (u_isprint's rule).
Expected reference(int32_t c)
{
    const qxfuzz::UnicodeProperties& unicode = qxfuzz::UnicodeProperties::get();
    const std::string category = unicode.category(c);
    if (category.empty()) {
        return Expected{};
    }
    Expected e;
    e.lower = unicode.lowercase(c);
    e.upper = unicode.uppercase(c);
    e.digit = category == "Nd";
    e.punct = category[0] == 'P';
    e.symbol = category[0] == 'S';
    e.alpha = category[0] == 'L';
    e.alnum = e.alpha || e.digit;
    e.space = unicode.whiteSpace(c);
    e.print = category[0] != 'C';
    return e;
}

int referenceXml(int32_t c)
{
    // As unsigned, a negative value exceeds 0x10FFFF and fails every range.
    const uint32_t u = static_cast<uint32_t>(c);
    const bool allowed = u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF) ||
                         (u >= 0xE000 && u <= 0xFFFD) || (u >= 0x10000 && u <= 0x10FFFF);
    // Zero means allowed, the reverse of the bool tests: U+FFFE gives 1.
    return allowed ? 0 : 1;
}

void checkCodePoint(int32_t c)
{
    const Expected e = reference(c);
    const std::string context = "code point " + std::to_string(c);
    // expectEqual deduces one type from both values, so the oracle must have exactly the library's
    // return type: bool here, int for the XML check.
    qxfuzz::expectEqual("QxIsLowerCase", QxIsLowerCase(c), e.lower, context);
    qxfuzz::expectEqual("QxIsUpperCase", QxIsUpperCase(c), e.upper, context);
    qxfuzz::expectEqual("QxIsDigit", QxIsDigit(c), e.digit, context);
    qxfuzz::expectEqual("QxIsPunct", QxIsPunct(c), e.punct, context);
    qxfuzz::expectEqual("QxIsSymbol", QxIsSymbol(c), e.symbol, context);
    qxfuzz::expectEqual("QxIsAlpha", QxIsAlpha(c), e.alpha, context);
    qxfuzz::expectEqual("QxIsAlphaNum", QxIsAlphaNum(c), e.alnum, context);
    qxfuzz::expectEqual("QxIsWhiteSpace", QxIsWhiteSpace(c), e.space, context);
    qxfuzz::expectEqual("QxIsPrintable", QxIsPrintable(c), e.print, context);
    qxfuzz::expectEqual("QxVerifyUTF8XML10Char", QxVerifyUTF8XML10Char(c), referenceXml(c), context);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const size_t values = input.ConsumeIntegralInRange<size_t>(0, 8);
    for (size_t i = 0; i < values; ++i) {
        const uint32_t raw = input.ConsumeIntegral<uint32_t>();
        // Mostly real code points, sometimes any 32-bit value.
        checkCodePoint((raw & 0x80000000u) != 0 ? static_cast<int32_t>(raw) : static_cast<int32_t>(raw % 0x110000));
    }
    const std::string raw = input.ConsumeRemainingBytesAsString();
    const std::string text(raw.c_str());
    const std::vector<qxref::Utf8Unit> units = qxref::decodeUnits(text);

    Expected all{true, true, true, true, true, true, true, true, true};
    bool identifier = true;
    for (size_t i = 0; i < units.size(); ++i) {
        const int32_t c = units[i].codePoint;
        const Expected e = reference(c);
        all.lower = all.lower && e.lower;
        all.upper = all.upper && e.upper;
        all.digit = all.digit && e.digit;
        all.alpha = all.alpha && e.alpha;
        all.alnum = all.alnum && e.alnum;
        all.space = all.space && e.space;
        all.print = all.print && e.print;
        identifier = identifier && (i == 0 ? e.alpha : (c == '_' || e.alnum));
        if (c >= 0) {
            checkCodePoint(c);
        }
    }
    const char* str = text.c_str();
    const std::string context = qxfuzz::hex(text);
    qxfuzz::expectEqual("QxIsAllLowerCase", QxIsAllLowerCase(str), all.lower, context);
    qxfuzz::expectEqual("QxIsAllUpperCase", QxIsAllUpperCase(str), all.upper, context);
    qxfuzz::expectEqual("QxIsAllDigit", QxIsAllDigit(str), all.digit, context);
    qxfuzz::expectEqual("QxIsAllAlpha", QxIsAllAlpha(str), all.alpha, context);
    qxfuzz::expectEqual("QxIsAllAlphaNum", QxIsAllAlphaNum(str), all.alnum, context);
    qxfuzz::expectEqual("QxIsAllWhiteSpace", QxIsAllWhiteSpace(str), all.space, context);
    qxfuzz::expectEqual("QxIsAllPrintable", QxIsAllPrintable(str), all.print, context);
    qxfuzz::expectEqual("QxIsValidIdentifier", QxIsValidIdentifier(str), identifier, context);
    qxfuzz::expectTrue("null strings", QxIsAllLowerCase(nullptr) && QxIsAllUpperCase(nullptr) &&
                                           QxIsAllDigit(nullptr) && QxIsAllAlpha(nullptr) && QxIsAllAlphaNum(nullptr) &&
                                           QxIsAllWhiteSpace(nullptr) && QxIsAllPrintable(nullptr) &&
                                           QxIsValidIdentifier(nullptr));
    return 0;
}
