// qxi18n convert: text from one encoding to another, like iconv. Each input is
// one stream through two ICU converters (the library converts whole texts
// only), read in blocks so that memory stays bounded whatever the line length;
// converter state, a byte-order mark included, carries across blocks.
#include "Command.h"
#include "Input.h"

#include <qxi18n/frame.h>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>
#include <unicode/uset.h>
#include <unicode/utrans.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <strings.h>
#include <string>
#include <vector>

namespace qx::tool {
namespace {

constexpr size_t kBlock = 1 << 18;

// An encoding name with iconv's suffixes: NAME[//TRANSLIT][//IGNORE].
struct EncodingName {
    std::string name;
    bool translit = false;
    bool ignore = false;
};

EncodingName parseName(const char* text)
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

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

ConverterPtr openConverter(const std::string& name)
{
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr converter(ucnv_open(name.c_str(), &status));
    return U_SUCCESS(status) ? std::move(converter) : ConverterPtr();
}

// ICU's byte-order-mark forms of UTF-16 and UTF-32 (big-endian by default);
// iconv reads them little-endian without a mark and writes them so with one.
bool isUnmarked(UConverter* converter, const char* form)
{
    UErrorCode status = U_ZERO_ERROR;
    return strcmp(ucnv_getName(converter, &status), form) == 0;
}

// Transliterates what the target lacks: the character's Latin and then ASCII
// form when the target has that, else "?" (or nothing with //IGNORE). Opened
// on the first character that needs it.
struct Transliteration {
    UTransliterator* transliterator = nullptr;
    UErrorCode openStatus = U_ZERO_ERROR;
    bool ignore = false;
    bool nested = false;
    ~Transliteration()
    {
        if (transliterator != nullptr) {
            utrans_close(transliterator);
        }
    }
};

void U_CALLCONV transliterate(const void* context, UConverterFromUnicodeArgs* args, const UChar* units,
                              int32_t length, UChar32, UConverterCallbackReason reason, UErrorCode* status)
{
    if (reason > UCNV_IRREGULAR) {
        return;  // reset, close or clone: nothing to do
    }
    auto* state = const_cast<Transliteration*>(static_cast<const Transliteration*>(context));
    *status = U_ZERO_ERROR;
    if (state->nested) {
        // A character of the transliteration that the target lacks as well.
        *status = U_INVALID_CHAR_FOUND;
        return;
    }
    if (state->transliterator == nullptr && U_SUCCESS(state->openStatus)) {
        // ICU's Latin-ASCII leaves the euro sign alone; iconv writes EUR.
        static const UChar kId[] = u"qxi18n-translit";
        static const UChar kRules[] = u"\u20AC > EUR; ::Any-Latin; ::Latin-ASCII;";
        state->transliterator = utrans_openU(kId, -1, UTRANS_FORWARD, kRules, -1, nullptr, &state->openStatus);
    }
    UChar text[64];
    int32_t textLength = length;
    memcpy(text, units, static_cast<size_t>(length) * sizeof(UChar));
    bool changed = false;
    if (state->transliterator != nullptr) {
        int32_t limit = length;
        UErrorCode transStatus = U_ZERO_ERROR;
        utrans_transUChars(state->transliterator, text, &textLength, 64, 0, &limit, &transStatus);
        changed = U_SUCCESS(transStatus) && (textLength != length || memcmp(text, units, length * sizeof(UChar)) != 0);
        if (U_FAILURE(transStatus)) {
            textLength = length;
        }
    }
    if (changed) {
        UErrorCode written = U_ZERO_ERROR;
        const UChar* source = text;
        state->nested = true;
        ucnv_cbFromUWriteUChars(args, &source, text + textLength, 0, &written);
        state->nested = false;
        if (U_SUCCESS(written)) {
            return;
        }
        if (written == U_BUFFER_OVERFLOW_ERROR) {
            *status = written;
            return;
        }
    }
    if (!state->ignore) {
        static const UChar kQuestion[] = u"?";
        const UChar* source = kQuestion;
        ucnv_cbFromUWriteUChars(args, &source, kQuestion + 1, 0, status);
    }
}

// How a conversion ended.
enum class Outcome { Done, Stopped, Trouble };

class Conversion {
public:
    Conversion(std::string fromName, EncodingName to, bool drop)
        : m_fromName(std::move(fromName)), m_to(std::move(to)), m_drop(drop || m_to.ignore)
    {
        m_translit.ignore = m_to.ignore || drop;
    }

    // Opens the converters; false with a message for an unknown encoding.
    bool open()
    {
        m_from = openConverter(m_fromName);
        ConverterPtr to = openConverter(m_to.name);
        if (!m_from || !to) {
            error("unknown encoding '%s'", (!m_from ? m_fromName : m_to.name).c_str());
            return false;
        }
        m_fromUnmarked16 = isUnmarked(m_from.get(), "UTF-16");
        m_fromUnmarked32 = isUnmarked(m_from.get(), "UTF-32");
        m_toName = m_to.name;
        if (isUnmarked(to.get(), "UTF-16") || isUnmarked(to.get(), "UTF-32")) {
            const bool sixteen = isUnmarked(to.get(), "UTF-16");
            m_bom = sixteen ? std::string("\xFF\xFE", 2) : std::string("\xFF\xFE\0\0", 4);
            to = openConverter(sixteen ? "UTF-16LE" : "UTF-32LE");
        }
        m_toConverter = std::move(to);
        UErrorCode status = U_ZERO_ERROR;
        if (m_to.translit) {
            ucnv_setFromUCallBack(m_toConverter.get(), transliterate, &m_translit, nullptr, nullptr, &status);
        } else if (m_drop) {
            ucnv_setFromUCallBack(m_toConverter.get(), UCNV_FROM_U_CALLBACK_SKIP, nullptr, nullptr, nullptr, &status);
        } else {
            ucnv_setFromUCallBack(m_toConverter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        }
        setToCallback(m_from.get());
        if (m_drop && !m_to.translit) {
            prepareDropping();
        }
        return U_SUCCESS(status);
    }

    Outcome convert(InputFile& input);

private:
    void setToCallback(UConverter* converter)
    {
        UErrorCode status = U_ZERO_ERROR;
        ucnv_setToUCallBack(converter, m_drop ? UCNV_TO_U_CALLBACK_SKIP : UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr,
                            nullptr, &status);
    }

    // Writes the target bytes of m_pivot[0, end), keeping the position of the
    // first unit the target lacks in *failedUnit (else -1).
    bool drainPivot(size_t end, bool flush, long* failedUnit);
    bool writeOut(const char* bytes, size_t length);
    // The input byte of pivot unit `unit` of the block, found by converting
    // the block again from the state it started in, with offsets.
    uint64_t positionOfUnit(UConverter* startState, const char* block, size_t size, bool flush, size_t unit);

    std::string m_fromName;
    EncodingName m_to;
    std::string m_toName;
    bool m_drop;
    ConverterPtr m_from;
    ConverterPtr m_toConverter;
    bool m_fromUnmarked16 = false;
    bool m_fromUnmarked32 = false;
    std::string m_bom;
    bool m_bomPending = false;
    Transliteration m_translit;
    std::vector<UChar> m_pivot = std::vector<UChar>(kBlock + 64);
    std::vector<char> m_out = std::vector<char>(4 * kBlock + 64);
    std::string m_label;
    UChar32 m_failedCodePoint = 0;
    // With -c: the characters the target has, so that the others are dropped
    // before conversion rather than one callback each.
    std::vector<uint64_t> m_mappableBmp;
    USet* m_mappable = nullptr;

public:
    ~Conversion()
    {
        if (m_mappable != nullptr) {
            uset_close(m_mappable);
        }
    }

private:
    void prepareDropping();
    size_t dropUnmappable(size_t end);
};

bool Conversion::writeOut(const char* bytes, size_t length)
{
    if (length == 0) {
        return true;
    }
    if (m_bomPending) {
        m_bomPending = false;
        if (!write(m_bom)) {
            return false;
        }
    }
    return write(bytes, length);
}

void Conversion::prepareDropping()
{
    switch (ucnv_getType(m_toConverter.get())) {
    case UCNV_UTF8:
    case UCNV_UTF16_BigEndian:
    case UCNV_UTF16_LittleEndian:
    case UCNV_UTF16:
    case UCNV_UTF32_BigEndian:
    case UCNV_UTF32_LittleEndian:
    case UCNV_UTF32:
    case UCNV_UTF7:
    case UCNV_CESU8:
    case UCNV_SCSU:
    case UCNV_BOCU1:
    case UCNV_IMAP_MAILBOX:
        return;  // every character has a form
    default:
        break;
    }
    UErrorCode status = U_ZERO_ERROR;
    USet* set = uset_openEmpty();
    ucnv_getUnicodeSet(m_toConverter.get(), set, UCNV_ROUNDTRIP_AND_FALLBACK_SET, &status);
    if (U_FAILURE(status)) {
        uset_close(set);
        return;
    }
    m_mappable = set;
    m_mappableBmp.assign(0x10000 / 64, 0);
    for (UChar32 c = 0; c < 0x10000; ++c) {
        if (uset_contains(set, c)) {
            m_mappableBmp[static_cast<size_t>(c) / 64] |= uint64_t{1} << (c % 64);
        }
    }
}

// Removes from m_pivot[0, end) every character that has no form in the
// target; returns the new end. Surrogates are characters the target lacks,
// except a pair, which is one supplementary character.
size_t Conversion::dropUnmappable(size_t end)
{
    UChar* units = m_pivot.data();
    size_t kept = 0;
    for (size_t i = 0; i < end; ++i) {
        const UChar unit = units[i];
        if (!U16_IS_SURROGATE(unit)) {
            if ((m_mappableBmp[unit / 64] >> (unit % 64)) & 1) {
                units[kept++] = unit;
            }
            continue;
        }
        if (U16_IS_LEAD(unit) && i + 1 < end && U16_IS_TRAIL(units[i + 1])) {
            const UChar32 c = U16_GET_SUPPLEMENTARY(unit, units[i + 1]);
            if (uset_contains(m_mappable, c)) {
                units[kept++] = unit;
                units[kept++] = units[i + 1];
            }
            ++i;
            continue;
        }
        // A lead at the end of the buffer waits for its trail in the converter.
        units[kept++] = unit;
    }
    return kept;
}

bool Conversion::drainPivot(size_t end, bool flush, long* failedUnit)
{
    *failedUnit = -1;
    if (m_mappable != nullptr) {
        end = dropUnmappable(end);
    }
    const UChar* source = m_pivot.data();
    const UChar* const limit = m_pivot.data() + end;
    for (;;) {
        char* target = m_out.data();
        UErrorCode status = U_ZERO_ERROR;
        ucnv_fromUnicode(m_toConverter.get(), &target, m_out.data() + m_out.size(), &source, limit, nullptr, flush,
                         &status);
        if (!writeOut(m_out.data(), static_cast<size_t>(target - m_out.data()))) {
            return false;
        }
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            continue;
        }
        if (U_FAILURE(status)) {
            UChar invalid[4];
            int8_t invalidLength = sizeof invalid / sizeof invalid[0];
            UErrorCode ignored = U_ZERO_ERROR;
            ucnv_getInvalidUChars(m_toConverter.get(), invalid, &invalidLength, &ignored);
            *failedUnit = static_cast<long>(source - m_pivot.data()) - invalidLength;
            m_failedCodePoint = invalidLength == 2 ? U16_GET_SUPPLEMENTARY(invalid[0], invalid[1]) : invalid[0];
        }
        return true;
    }
}

uint64_t Conversion::positionOfUnit(UConverter* startState, const char* block, size_t size, bool flush, size_t unit)
{
    std::vector<UChar> units(2 * size + 64);
    std::vector<int32_t> offsets(units.size());
    UChar* target = units.data();
    const char* source = block;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(startState, &target, units.data() + units.size(), &source, block + size, offsets.data(), flush,
                   &status);
    const size_t produced = static_cast<size_t>(target - units.data());
    // A unit of a character begun in the block before counts from this one.
    return unit < produced && offsets[unit] >= 0 ? static_cast<uint64_t>(offsets[unit]) : 0;
}


Outcome Conversion::convert(InputFile& input)
{
    m_label = input.label();
    ucnv_resetToUnicode(m_from.get());
    ucnv_resetFromUnicode(m_toConverter.get());
    m_bomPending = !m_bom.empty();
    UConverter* from = m_from.get();
    ConverterPtr littleEndian;
    std::vector<char> block(kBlock);
    uint64_t base = 0;
    bool first = true;
    for (;;) {
        const ssize_t got = input.read(block.data(), block.size());
        if (got < 0) {
            error("%s: %s", m_label.c_str(), errorText(errno));
            return Outcome::Trouble;
        }
        const size_t size = static_cast<size_t>(got);
        const bool flush = size == 0;
        if (first && (m_fromUnmarked16 || m_fromUnmarked32)) {
            const bool marked = m_fromUnmarked16
                                    ? size >= 2 && ((block[0] == '\xFF' && block[1] == '\xFE') ||
                                                    (block[0] == '\xFE' && block[1] == '\xFF'))
                                    : size >= 4 && ((memcmp(block.data(), "\xFF\xFE\0\0", 4) == 0) ||
                                                    (memcmp(block.data(), "\0\0\xFE\xFF", 4) == 0));
            if (!marked) {
                littleEndian = openConverter(m_fromUnmarked16 ? "UTF-16LE" : "UTF-32LE");
                setToCallback(littleEndian.get());
                from = littleEndian.get();
            }
        }
        first = false;
        // The state the block starts in, to find the position of a character
        // the target lacks; only a conversion that stops needs it.
        ConverterPtr startState;
        if (!m_drop && !m_to.translit) {
            UErrorCode status = U_ZERO_ERROR;
            startState.reset(ucnv_clone(from, &status));
        }
        const char* source = block.data();
        size_t unitsBefore = 0;
        for (;;) {
            UChar* target = m_pivot.data();
            UErrorCode status = U_ZERO_ERROR;
            ucnv_toUnicode(from, &target, m_pivot.data() + m_pivot.size(), &source, block.data() + size, nullptr,
                           flush, &status);
            const size_t produced = static_cast<size_t>(target - m_pivot.data());
            const bool overflow = status == U_BUFFER_OVERFLOW_ERROR;
            const bool invalidInput = U_FAILURE(status) && !overflow;
            long failedUnit = -1;
            if (!drainPivot(produced, flush && !overflow && !invalidInput, &failedUnit)) {
                return Outcome::Trouble;
            }
            if (failedUnit >= 0) {
                const uint64_t position =
                    base + (startState ? positionOfUnit(startState.get(), block.data(), size, flush,
                                                        unitsBefore + static_cast<size_t>(failedUnit))
                                       : 0);
                error("%s: cannot convert U+%04X at position %llu to %s", m_label.c_str(),
                      static_cast<unsigned>(m_failedCodePoint), static_cast<unsigned long long>(position),
                      m_to.name.c_str());
                return Outcome::Stopped;
            }
            if (invalidInput) {
                if (status == U_TRUNCATED_CHAR_FOUND) {
                    error("%s: incomplete character or shift sequence at end of input", m_label.c_str());
                    return Outcome::Stopped;
                }
                char invalid[32];
                int8_t invalidLength = sizeof invalid;
                UErrorCode ignored = U_ZERO_ERROR;
                ucnv_getInvalidChars(from, invalid, &invalidLength, &ignored);
                const long long at = static_cast<long long>(base) + (source - block.data()) - invalidLength;
                error("%s: illegal input sequence at position %lld", m_label.c_str(), at > 0 ? at : 0);
                return Outcome::Stopped;
            }
            unitsBefore += produced;
            if (!overflow) {
                break;
            }
        }
        base += size;
        if (flush) {
            return Outcome::Done;
        }
        if (outputFailed()) {
            return Outcome::Trouble;
        }
    }
}

int listEncodings()
{
    std::string out;
    const int32_t count = ucnv_countAvailable();
    for (int32_t i = 0; i < count; ++i) {
        const char* name = ucnv_getAvailableName(i);
        out += name;
        UErrorCode status = U_ZERO_ERROR;
        const uint16_t aliases = ucnv_countAliases(name, &status);
        for (uint16_t a = 0; U_SUCCESS(status) && a < aliases; ++a) {
            const char* alias = ucnv_getAlias(name, a, &status);
            if (U_SUCCESS(status) && strcmp(alias, name) != 0) {
                out += ' ';
                out += alias;
            }
        }
        out += '\n';
    }
    return write(out) ? kSuccess : kTrouble;
}

int runConvert(int argc, char** argv)
{
    Options options(*findCommandHelp("convert"), argc, argv);
    std::string from = QxGetDefaultEncoding();
    std::string to = QxGetDefaultEncoding();
    bool drop = false;
    bool list = false;
    const char* output = nullptr;
    int option = 0;
    while ((option = options.next()) >= 0) {
        switch (option) {
        case 'f': from = options.value(); break;
        case 't': to = options.value(); break;
        case 'c': drop = true; break;
        case 'o': output = options.value(); break;
        default: list = true; break;
        }
    }
    if (option == Options::kStop) {
        return options.status();
    }
    if (list) {
        return listEncodings();
    }
    Conversion conversion(parseName(from.c_str()).name, parseName(to.c_str()), drop);
    if (!conversion.open()) {
        return kTrouble;
    }
    if (output != nullptr && freopen(output, "w", stdout) == nullptr) {
        error("%s: %s", output, errorText(errno));
        return kTrouble;
    }
    int status = kSuccess;
    for (const char* name : inputNames(options.operands())) {
        InputFile input;
        if (!input.open(name)) {
            error("%s: %s", name, errorText(errno));
            status = kTrouble;
            continue;
        }
        const Outcome outcome = conversion.convert(input);
        if (outcome == Outcome::Stopped) {
            // As iconv: nothing after the input that stopped.
            return status == kSuccess ? kNegative : status;
        }
        if (outcome == Outcome::Trouble) {
            status = kTrouble;
            if (outputFailed()) {
                return status;
            }
        }
    }
    return status;
}

const CommandRegistration registration("convert", runConvert);

}  // namespace
}  // namespace qx::tool
