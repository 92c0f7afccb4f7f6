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
#include <algorithm>
#include <cstring>
#include <memory>
#include <strings.h>
#include <thread>
#include <string>
#include <vector>

namespace qx::tool {
namespace {

// Bytes read at a time when an input is converted in order, and the size of the first read in
// either mode.
constexpr size_t kBlock = 1 << 18;

// An encoding name with iconv's suffixes: NAME[//TRANSLIT][//IGNORE].
struct EncodingName {
    std::string name;
    bool translit = false;
    bool ignore = false;
};

// Splits at each "//" and compares the suffixes without regard to case. "latin1//translit//IGNORE"
// gives the name "latin1" with both flags set. A suffix that is neither word is passed over.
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

// Lets unique_ptr own a converter, so that each early return closes it.
struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// Returns null when ICU does not know the name. Callers that pass a user's name have to test for
// that.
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
    // Keeps the result of the one attempt to open. After a failure the callback does not try again
    // for each character.
    UErrorCode openStatus = U_ZERO_ERROR;
    bool ignore = false;
    // Set while a replacement text is being written, to tell a callback for the replacement from
    // one for the input.
    bool nested = false;
    ~Transliteration()
    {
        if (transliterator != nullptr) {
            utrans_close(transliterator);
        }
    }
};

// ICU calls this for each character the target cannot express. It tries the transliterated form
// first and then "?". Setting the status back to zero tells the converter to go on, so returning
// without writing anything drops the character.
void U_CALLCONV transliterate(const void* context, UConverterFromUnicodeArgs* args, const UChar* units,
                              int32_t length, UChar32, UConverterCallbackReason reason, UErrorCode* status)
{
    if (reason > UCNV_IRREGULAR) {
        return;  // reset, close or clone: nothing to do
    }
    // ICU hands the context over as const, but the state is a plain member of Conversion and may
    // be changed.
    auto* state = const_cast<Transliteration*>(static_cast<const Transliteration*>(context));
    *status = U_ZERO_ERROR;
    // Writing the replacement goes through the same converter and so can call this function again.
    // Failing here ends that recursion and lets the outer call fall back to "?".
    if (state->nested) {
        // A character of the transliteration that the target lacks as well.
        *status = U_INVALID_CHAR_FOUND;
        return;
    }
    if (state->transliterator == nullptr && U_SUCCESS(state->openStatus)) {
        // ICU's Latin-ASCII leaves the euro sign alone; iconv writes EUR.
        static const UChar kId[] = u"qxi18n-translit";
        // The euro rule comes before the general ones so that it takes effect first. For a
        // US-ASCII target "é" becomes "e" and the euro sign becomes "EUR".
        static const UChar kRules[] = u"\u20AC > EUR; ::Any-Latin; ::Latin-ASCII;";
        state->transliterator = utrans_openU(kId, -1, UTRANS_FORWARD, kRules, -1, nullptr, &state->openStatus);
    }
    // The input is a single character of one or two units. The rest of the buffer is room for a
    // longer transliteration.
    UChar text[64];
    int32_t textLength = length;
    memcpy(text, units, static_cast<size_t>(length) * sizeof(UChar));
    bool changed = false;
    if (state->transliterator != nullptr) {
        int32_t limit = length;
        UErrorCode transStatus = U_ZERO_ERROR;
        utrans_transUChars(state->transliterator, text, &textLength, 64, 0, &limit, &transStatus);
        // Text that comes back unchanged does not count as a transliteration, because writing it
        // would only meet the same missing character again.
        changed = U_SUCCESS(transStatus) && (textLength != length || memcmp(text, units, length * sizeof(UChar)) != 0);
        if (U_FAILURE(transStatus)) {
            textLength = length;
        }
    }
    if (changed) {
        // A status of its own keeps a failed replacement from ending the conversion, so the code
        // below can still write "?".
        UErrorCode written = U_ZERO_ERROR;
        const UChar* source = text;
        state->nested = true;
        ucnv_cbFromUWriteUChars(args, &source, text + textLength, 0, &written);
        state->nested = false;
        if (U_SUCCESS(written)) {
            return;
        }
        // Overflow is no failure here. ICU keeps the bytes that did not fit and delivers them on
        // the next call, so the replacement counts as written and a "?" must not follow it.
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

// With -c: the characters a target has, so that the others are dropped before
// conversion rather than through one callback each. Read by any thread.
class Repertoire {
public:
    Repertoire() = default;
    // The set is closed in the destructor, so a copy would close it twice.
    Repertoire(const Repertoire&) = delete;
    Repertoire& operator=(const Repertoire&) = delete;
    ~Repertoire()
    {
        if (m_set != nullptr) {
            uset_close(m_set);
        }
    }

    // False for a target in which every character has a form.
    bool load(UConverter* target)
    {
        switch (ucnv_getType(target)) {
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
            return false;
        default:
            break;
        }
        UErrorCode status = U_ZERO_ERROR;
        USet* set = uset_openEmpty();
        // The set includes one-way fallback mappings. If the converter still declines such a
        // character, the skip callback drops it.
        ucnv_getUnicodeSet(target, set, UCNV_ROUNDTRIP_AND_FALLBACK_SET, &status);
        if (U_FAILURE(status)) {
            uset_close(set);
            return false;
        }
        m_set = set;
        // One bit for each code point below 0x10000, in 1024 words, so that the common characters
        // need no search in the set. U+20AC is 8364, which is bit 44 of word 130.
        m_bmp.assign(0x10000 / 64, 0);
        for (UChar32 c = 0; c < 0x10000; ++c) {
            if (uset_contains(set, c)) {
                m_bmp[static_cast<size_t>(c) / 64] |= uint64_t{1} << (c % 64);
            }
        }
        return true;
    }

    // Removes from units[0, end) every character without a form; returns the
    // new end. A lone surrogate stays for the converter to judge (a lead at
    // the end may meet its trail in the next call).
    size_t keepMappable(UChar* units, size_t end) const
    {
        // The units are compacted in place. kept cannot pass i, so no unit is overwritten before
        // it has been read.
        size_t kept = 0;
        for (size_t i = 0; i < end; ++i) {
            const UChar unit = units[i];
            if (!U16_IS_SURROGATE(unit)) {
                if ((m_bmp[unit / 64] >> (unit % 64)) & 1) {
                    units[kept++] = unit;
                }
            } else if (U16_IS_LEAD(unit) && i + 1 < end && U16_IS_TRAIL(units[i + 1])) {
                // Characters above U+FFFF have no bit in the table and are looked up in the set.
                // Both units of the pair are kept or dropped together.
                if (uset_contains(m_set, U16_GET_SUPPLEMENTARY(unit, units[i + 1]))) {
                    units[kept++] = unit;
                    units[kept++] = units[i + 1];
                }
                // Steps over the trail unit in either case, or it would be taken for a lone
                // surrogate and kept.
                ++i;
            } else {
                units[kept++] = unit;
            }
        }
        return kept;
    }

private:
    std::vector<uint64_t> m_bmp;
    USet* m_set = nullptr;
};

// How converting one stretch of input ended.
struct Step {
    enum Kind { Done, Invalid, Truncated, Unmappable } kind = Done;
    size_t invalidAt = 0;  // Invalid: offset in the stretch of the invalid bytes
    size_t unit = 0;       // Unmappable: index of the first unit of the character among the stretch's units
    UChar32 codePoint = 0;
};

// Converts the bytes through both converters, whose state carries on from
// the call before, and appends the target bytes to `out`.
Step convertStretch(UConverter* from, UConverter* to, const char* data, size_t size, bool flush,
                    const Repertoire* keep, std::vector<UChar>& pivot, std::vector<char>& scratch, std::string& out)
{
    // The outer loop fills the pivot with UTF-16 units, and the inner loop empties it into target
    // bytes. Both buffers have a fixed size and are reused, so a long stretch simply takes more
    // rounds.
    Step step;
    const char* source = data;
    size_t unitsBefore = 0;
    for (;;) {
        UChar* target = pivot.data();
        // Starts fresh in each round, because ICU functions return at once when they are handed a
        // failed status.
        UErrorCode status = U_ZERO_ERROR;
        ucnv_toUnicode(from, &target, pivot.data() + pivot.size(), &source, data + size, nullptr, flush, &status);
        const size_t produced = static_cast<size_t>(target - pivot.data());
        // A full pivot is not an error. The source pointer stands at the first byte not yet read
        // and the next round goes on from there.
        const bool overflow = status == U_BUFFER_OVERFLOW_ERROR;
        // An invalid sequence is only noted at this point. The units decoded before it are
        // converted first, so the output reaches right up to the error.
        const bool invalid = U_FAILURE(status) && !overflow;
        const size_t end = keep != nullptr ? keep->keepMappable(pivot.data(), produced) : produced;
        const UChar* units = pivot.data();
        for (;;) {
            char* bytes = scratch.data();
            UErrorCode toStatus = U_ZERO_ERROR;
            // The target is flushed only with the last units of the input. A flush ends the
            // target's state, for example with a closing shift sequence, which must not happen
            // while more units follow.
            ucnv_fromUnicode(to, &bytes, scratch.data() + scratch.size(), &units, pivot.data() + end, nullptr,
                             flush && !overflow && !invalid, &toStatus);
            out.append(scratch.data(), static_cast<size_t>(bytes - scratch.data()));
            // The scratch bytes are already appended and units has moved on, so the same call can
            // be repeated with an empty buffer.
            if (toStatus == U_BUFFER_OVERFLOW_ERROR) {
                continue;
            }
            if (U_FAILURE(toStatus)) {
                UChar lacking[4];
                // Passed in as the capacity of the array and returned as the number of units in
                // the rejected character.
                int8_t length = sizeof lacking / sizeof lacking[0];
                UErrorCode ignored = U_ZERO_ERROR;
                ucnv_getInvalidUChars(to, lacking, &length, &ignored);
                step.kind = Step::Unmappable;
                // units stands just after the rejected character. With 6 units taken and a
                // surrogate pair rejected, the index is 4. Filtering by keep would shift this
                // count, but Conversion sets a keep only together with the skip callback.
                step.unit = unitsBefore + static_cast<size_t>(units - pivot.data()) - static_cast<size_t>(length);
                step.codePoint = length == 2 ? U16_GET_SUPPLEMENTARY(lacking[0], lacking[1]) : lacking[0];
                return step;
            }
            break;
        }
        if (invalid) {
            // ICU reports this only when flush is set, so it means that the input ended inside a
            // character.
            if (status == U_TRUNCATED_CHAR_FOUND) {
                step.kind = Step::Truncated;
                return step;
            }
            char bytes[32];
            int8_t length = sizeof bytes;
            UErrorCode ignored = U_ZERO_ERROR;
            ucnv_getInvalidChars(from, bytes, &length, &ignored);
            const size_t consumed = static_cast<size_t>(source - data);
            step.kind = Step::Invalid;
            // Steps back over the rejected bytes: with 10 bytes consumed and 2 rejected, the
            // offset is 8. It is 0 when the sequence began in an earlier stretch.
            step.invalidAt = consumed >= static_cast<size_t>(length) ? consumed - static_cast<size_t>(length) : 0;
            return step;
        }
        // Counts units as decoded, before any were dropped, so that step.unit refers to the whole
        // stretch.
        unitsBefore += produced;
        if (!overflow) {
            return step;
        }
    }
}

// The input offset of unit `unit` of a stretch, found by converting the
// stretch again from the state it started in (`startState`, used up), with
// offsets. A unit of a character begun before the stretch counts as 0.
size_t positionOfUnit(UConverter* startState, const char* data, size_t size, bool flush, size_t unit)
{
    // Positions are worked out only after a failure, which spares the normal path the offsets. For
    // the UTF-8 text "aé€" the offsets are 0, 1 and 3, so unit 2 lies at byte 3.
    std::vector<UChar> units(2 * size + 64);
    std::vector<int32_t> offsets(units.size());
    UChar* target = units.data();
    const char* source = data;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(startState, &target, units.data() + units.size(), &source, data + size, offsets.data(), flush,
                   &status);
    const size_t produced = static_cast<size_t>(target - units.data());
    // ICU gives -1 where it cannot name a source byte. That case and a unit that was not reached
    // both yield the start of the stretch.
    return unit < produced && offsets[unit] >= 0 ? static_cast<size_t>(offsets[unit]) : 0;
}

// The last place at or before `at` where a piece of input in an encoding of
// this type may start with the converter's state reset; 0 when there is none
// near. Only the types that parallelConvertible accepts are asked.
size_t characterStart(UConverterType type, const char* data, size_t at)
{
    switch (type) {
    case UCNV_UTF8:
        // A UTF-8 character has at most three continuation bytes, so three steps back are enough.
        // In 61 E2 82 AC, position 3 moves back to 1.
        for (int i = 0; i < 3 && at > 0 && (static_cast<unsigned char>(data[at]) & 0xC0) == 0x80; ++i) {
            --at;
        }
        return at;
    case UCNV_UTF16_LittleEndian:
    case UCNV_UTF16_BigEndian: {
        // Rounds down to a whole unit and then looks at its high byte, where DC to DF marks a
        // trail surrogate. In the little-endian bytes 3D D8 00 DE, position 3 becomes 2 and then
        // 0.
        at &= ~size_t{1};
        const bool little = type == UCNV_UTF16_LittleEndian;
        const unsigned char high = static_cast<unsigned char>(data[at + (little ? 1 : 0)]);
        return at >= 2 && high >= 0xDC && high <= 0xDF ? at - 2 : at;  // not between a pair's two units
    }
    case UCNV_UTF32_LittleEndian:
    case UCNV_UTF32_BigEndian:
        // Every UTF-32 character takes four bytes, so rounding down is enough.
        return at & ~size_t{3};
    default:
        return at;
    }
}

// Encodings without state between characters, whose character boundaries
// characterStart finds: their input converts in independent pieces.
bool parallelSource(UConverterType type)
{
    switch (type) {
    case UCNV_UTF8:
    case UCNV_UTF16_LittleEndian:
    case UCNV_UTF16_BigEndian:
    case UCNV_UTF32_LittleEndian:
    case UCNV_UTF32_BigEndian:
    case UCNV_LATIN_1:
    case UCNV_US_ASCII:
    case UCNV_SBCS:
        return true;
    default:
        return false;
    }
}

// Double-byte and multi-byte encodings are accepted as targets only. Their output can be joined
// piece by piece, but characterStart has no way to find a boundary in them as input.
bool parallelTarget(UConverterType type)
{
    return parallelSource(type) || type == UCNV_DBCS || type == UCNV_MBCS;
}

// A clone also copies the current state of the converter. Callers that want a clean start reset
// the copy, and a null result means that ICU failed.
struct ConverterCloner {
    ConverterPtr operator()(UConverter* converter) const
    {
        UErrorCode status = U_ZERO_ERROR;
        ConverterPtr copy(ucnv_clone(converter, &status));
        return U_SUCCESS(status) ? std::move(copy) : ConverterPtr();
    }
};

class Conversion {
public:
    // Reads the flag from m_to, since the parameter has been moved from by then. This relies on
    // m_to being declared before m_drop. Both -c and //IGNORE therefore lead to dropping.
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
        if (isUnmarked(to.get(), "UTF-16") || isUnmarked(to.get(), "UTF-32")) {
            const bool sixteen = isUnmarked(to.get(), "UTF-16");
            // The mark is written by writeOut and the converter replaced by the little-endian one,
            // which writes none itself. The explicit lengths are needed because the UTF-32 mark
            // contains zero bytes.
            m_bom = sixteen ? std::string("\xFF\xFE", 2) : std::string("\xFF\xFE\0\0", 4);
            to = openConverter(sixteen ? "UTF-16LE" : "UTF-32LE");
        }
        m_toConverter = std::move(to);
        UErrorCode status = U_ZERO_ERROR;
        // Transliteration comes first even when dropping is asked for, because its callback
        // handles that case itself through m_translit.ignore.
        if (m_to.translit) {
            ucnv_setFromUCallBack(m_toConverter.get(), transliterate, &m_translit, nullptr, nullptr, &status);
        } else if (m_drop) {
            ucnv_setFromUCallBack(m_toConverter.get(), UCNV_FROM_U_CALLBACK_SKIP, nullptr, nullptr, nullptr, &status);
        } else {
            // Stopping at the first missing character is what makes convertStretch return
            // Unmappable.
            ucnv_setFromUCallBack(m_toConverter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        }
        setToCallback(m_from.get());
        // The filter is left out with //TRANSLIT, since it would remove the very characters that
        // are to be transliterated.
        if (m_drop && !m_to.translit && m_repertoire.load(m_toConverter.get())) {
            m_keep = &m_repertoire;
        }
        return U_SUCCESS(status);
    }

    Outcome convert(InputFile& input);

private:
    // Malformed input is skipped when dropping and stops the conversion otherwise. A little-endian
    // converter opened later in convert needs the same setting, hence the separate method.
    void setToCallback(UConverter* converter)
    {
        UErrorCode status = U_ZERO_ERROR;
        ucnv_setToUCallBack(converter, m_drop ? UCNV_TO_U_CALLBACK_SKIP : UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr,
                            nullptr, &status);
    }

    Outcome convertInOrder(InputFile& input, UConverter* from, const char* first, size_t firstSize);
    Outcome convertInParallel(InputFile& input, UConverter* from, std::vector<char> pending);
    bool writeOut(const std::string& bytes);
    // Reports how a step ended at input offset `base` of the stretch.
    Outcome report(const Step& step, uint64_t base, UConverter* startState, const char* data, size_t size, bool flush);

    std::string m_fromName;
    EncodingName m_to;
    bool m_drop;
    ConverterPtr m_from;
    ConverterPtr m_toConverter;
    bool m_fromUnmarked16 = false;
    bool m_fromUnmarked32 = false;
    std::string m_bom;
    // Set at the start of each input and cleared by the first output, so each input that yields
    // output gets its own mark.
    bool m_bomPending = false;
    Transliteration m_translit;
    Repertoire m_repertoire;
    const Repertoire* m_keep = nullptr;
    std::string m_label;
};

// The mark goes out with the first real bytes, so an input that produces nothing leaves no mark
// either.
bool Conversion::writeOut(const std::string& bytes)
{
    if (bytes.empty()) {
        return true;
    }
    if (m_bomPending) {
        m_bomPending = false;
        if (!write(m_bom)) {
            return false;
        }
    }
    return write(bytes);
}

// startState must be in the state the stretch began in, and it is used up here. Without one, the
// position given for a missing character is that of the stretch itself.
Outcome Conversion::report(const Step& step, uint64_t base, UConverter* startState, const char* data, size_t size,
                           bool flush)
{
    switch (step.kind) {
    case Step::Done:
        return Outcome::Done;
    case Step::Truncated:
        error("%s: incomplete character or shift sequence at end of input", m_label.c_str());
        break;
    case Step::Invalid:
        error("%s: illegal input sequence at position %llu", m_label.c_str(),
              static_cast<unsigned long long>(base + step.invalidAt));
        break;
    case Step::Unmappable: {
        const size_t at = startState != nullptr ? positionOfUnit(startState, data, size, flush, step.unit) : 0;
        error("%s: cannot convert U+%04X at position %llu to %s", m_label.c_str(),
              static_cast<unsigned>(step.codePoint), static_cast<unsigned long long>(base + at), m_to.name.c_str());
        break;
    }
    }
    return Outcome::Stopped;
}

// The first block is read here because it decides which converter reads the input. It is then
// handed on as data, since it cannot be read a second time.
Outcome Conversion::convert(InputFile& input)
{
    m_label = input.label();
    // The converters serve all inputs in turn. Without the resets, state left over from one input
    // would affect the next.
    ucnv_resetToUnicode(m_from.get());
    ucnv_resetFromUnicode(m_toConverter.get());
    m_bomPending = !m_bom.empty();
    std::vector<char> first(kBlock);
    const ssize_t got = input.read(first.data(), first.size());
    if (got < 0) {
        error("%s: %s", m_label.c_str(), errorText(errno));
        return Outcome::Trouble;
    }
    first.resize(static_cast<size_t>(got));
    UConverter* from = m_from.get();
    ConverterPtr littleEndian;
    if (m_fromUnmarked16 || m_fromUnmarked32) {
        // Without a byte-order mark, little-endian, as iconv reads it.
        const bool marked = m_fromUnmarked16
                                ? first.size() >= 2 && ((first[0] == '\xFF' && first[1] == '\xFE') ||
                                                        (first[0] == '\xFE' && first[1] == '\xFF'))
                                : first.size() >= 4 && (memcmp(first.data(), "\xFF\xFE\0\0", 4) == 0 ||
                                                        memcmp(first.data(), "\0\0\xFE\xFF", 4) == 0);
        if (!marked) {
            littleEndian = openConverter(m_fromUnmarked16 ? "UTF-16LE" : "UTF-32LE");
            setToCallback(littleEndian.get());
            from = littleEndian.get();
        }
    }
    // Transliteration stays on one thread, because all clones would share the state in m_translit.
    // A marked UTF-16 input also goes in order, as its converter type is not in parallelSource. So
    // does one on a machine whose thread count is unknown, reported as 0.
    if (!m_to.translit && parallelSource(ucnv_getType(from)) && parallelTarget(ucnv_getType(m_toConverter.get())) &&
        std::thread::hardware_concurrency() > 1) {
        return convertInParallel(input, from, std::move(first));
    }
    return convertInOrder(input, from, first.data(), first.size());
}

Outcome Conversion::convertInOrder(InputFile& input, UConverter* from, const char* first, size_t firstSize)
{
    std::vector<char> block(first, first + firstSize);
    std::vector<UChar> pivot(kBlock + 64);
    std::vector<char> scratch(4 * kBlock + 64);
    std::string out;
    uint64_t base = 0;
    // The first round uses the block that convert has already read. Later rounds read their own.
    for (bool initial = true;; initial = false) {
        if (!initial) {
            block.resize(kBlock);
            const ssize_t got = input.read(block.data(), block.size());
            if (got < 0) {
                error("%s: %s", m_label.c_str(), errorText(errno));
                return Outcome::Trouble;
            }
            block.resize(static_cast<size_t>(got));
        }
        // End of input shows as an empty block, which is still converted. That last call reports
        // an unfinished character and lets the target write its closing bytes.
        const bool flush = block.empty();
        // The state the block starts in, to find the position of a character
        // the target lacks; only a conversion that stops needs it.
        ConverterPtr startState = !m_drop && !m_to.translit ? ConverterCloner()(from) : ConverterPtr();
        out.clear();
        const Step step = convertStretch(from, m_toConverter.get(), block.data(), block.size(), flush, m_keep, pivot,
                                         scratch, out);
        // Written before the step is examined, so the text ahead of an error still reaches the
        // output.
        if (!writeOut(out)) {
            return Outcome::Trouble;
        }
        if (step.kind != Step::Done) {
            return report(step, base, startState.get(), block.data(), block.size(), flush);
        }
        base += block.size();
        if (flush) {
            return Outcome::Done;
        }
    }
}

// Pieces of a batch convert on several threads, each with converters of its
// own reset at the piece's first character; the outputs are written in order.
Outcome Conversion::convertInParallel(InputFile& input, UConverter* from, std::vector<char> pending)
{
    // With at most 8 workers a batch holds up to 4 MiB of input.
    constexpr size_t kPiece = 1 << 19;
    const size_t workers = std::min<size_t>(std::thread::hardware_concurrency(), 8);
    const UConverterType type = ucnv_getType(from);
    // Everything a thread writes to is in its own Worker, so the threads need no locks. The
    // buffers live as long as the pool and are reused from batch to batch.
    struct Worker {
        ConverterPtr from;
        ConverterPtr to;
        std::vector<UChar> pivot = std::vector<UChar>(kPiece + 64);
        std::vector<char> scratch = std::vector<char>(4 * kPiece + 64);
        std::string out;
        Step step;
        size_t begin = 0;
        size_t end = 0;
    };
    std::vector<Worker> pool(workers);
    for (Worker& worker : pool) {
        worker.from = ConverterCloner()(from);
        worker.to = ConverterCloner()(m_toConverter.get());
        if (!worker.from || !worker.to) {
            error("cannot prepare the conversion");
            return Outcome::Trouble;
        }
    }
    std::vector<char> batch = std::move(pending);
    uint64_t base = 0;
    bool eof = batch.empty();
    for (;;) {
        // Fill the batch, then cut it after its last whole character.
        size_t size = batch.size();
        // The extra 8 bytes let characterStart look at the second byte of a last UTF-16 unit of
        // which only one byte was read.
        batch.resize(workers * kPiece + 8);
        // A read may return less than was asked for, so reading goes on until the batch is full or
        // the input ends.
        while (!eof && size < workers * kPiece) {
            const ssize_t got = input.read(batch.data() + size, workers * kPiece - size);
            if (got < 0) {
                error("%s: %s", m_label.c_str(), errorText(errno));
                return Outcome::Trouble;
            }
            eof = got == 0;
            size += static_cast<size_t>(got);
        }
        // Before the end of input the cut lies in front of the last character, even a complete
        // one. If the last UTF-8 byte is ASCII, whole is size - 1 and that byte waits for the next
        // batch.
        const size_t whole = eof ? size : characterStart(type, batch.data(), size - 1);
        size_t start = 0;
        std::vector<std::thread> threads;
        // At the end of input one worker runs even when no bytes are left, so that the converters
        // are still flushed.
        for (size_t i = 0; i < workers && (start < whole || (i == 0 && eof)); ++i) {
            Worker& worker = pool[i];
            // Shares are rounded up: 1000 bytes for 4 workers gives 250 each. The last worker
            // takes what remains, whatever earlier cuts moved.
            const size_t target = i + 1 == workers ? whole : std::min(whole, start + (whole + workers - 1) / workers);
            size_t end = target < whole ? characterStart(type, batch.data(), target) : whole;
            // If moving back to a character start leaves the piece empty, it takes all the
            // remaining bytes instead, so the loop still advances.
            end = end > start ? end : whole;
            worker.begin = start;
            worker.end = end;
            // Only the piece that ends the input is flushed. Elsewhere an unfinished character is
            // detected by the pending count below.
            const bool flush = eof && end == whole;
            // worker and batch are captured by reference, which holds because all threads are
            // joined before either changes. flush is a local of the loop body and has to be
            // copied.
            threads.emplace_back([&worker, &batch, flush, this] {
                ucnv_resetToUnicode(worker.from.get());
                ucnv_resetFromUnicode(worker.to.get());
                worker.out.clear();
                worker.step = convertStretch(worker.from.get(), worker.to.get(), batch.data() + worker.begin,
                                             worker.end - worker.begin, flush, m_keep, worker.pivot, worker.scratch,
                                             worker.out);
                // Bytes of a character left unfinished where the next piece
                // starts a new one are an invalid sequence.
                UErrorCode status = U_ZERO_ERROR;
                const int32_t unfinished = ucnv_toUCountPending(worker.from.get(), &status);
                // If a piece ends in E2 82 and the next begins with a new character, two bytes are
                // pending and the error lies at the piece's length minus 2. When dropping, they
                // vanish with the next reset.
                if (worker.step.kind == Step::Done && !flush && !m_drop && U_SUCCESS(status) && unfinished > 0) {
                    worker.step.kind = Step::Invalid;
                    worker.step.invalidAt = worker.end - worker.begin - static_cast<size_t>(unfinished);
                }
            });
            start = end;
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        // The pieces are taken in input order and the first failure ends the loop. Output that
        // later pieces have already produced is discarded, as if the text had been converted from
        // front to back.
        for (size_t i = 0; i < threads.size(); ++i) {
            Worker& worker = pool[i];
            if (!writeOut(worker.out)) {
                return Outcome::Trouble;
            }
            if (worker.step.kind != Step::Done) {
                // The worker's own converter has moved on, so a reset clone stands for the state
                // in which the piece began.
                ConverterPtr fresh = ConverterCloner()(worker.from.get());
                ucnv_resetToUnicode(fresh.get());
                const bool flush = eof && worker.end == whole;
                return report(worker.step, base + worker.begin, fresh.get(), batch.data() + worker.begin,
                              worker.end - worker.begin, flush);
            }
        }
        if (eof) {
            return Outcome::Done;
        }
        base += whole;
        // Carries the bytes after the cut to the front of the next batch. base has grown by whole
        // only, so positions in messages stay correct.
        std::vector<char> rest(batch.begin() + static_cast<std::ptrdiff_t>(whole),
                               batch.begin() + static_cast<std::ptrdiff_t>(size));
        batch.swap(rest);
        // Ends a long input early once the output has failed, instead of reading and converting
        // the rest for nothing.
        if (outputFailed()) {
            return Outcome::Trouble;
        }
    }
}

// Prints one line per encoding, the ICU name first and then its aliases. An alias equal to the
// name is left out.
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
    // Used when -f or -t is not given.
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
    // Only the name is kept from the source encoding. //TRANSLIT and //IGNORE have an effect on
    // the target alone.
    Conversion conversion(parseName(from.c_str()).name, parseName(to.c_str()), drop);
    // Done before the output file is opened, since opening empties it. An unknown encoding thus
    // leaves an existing file as it was.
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
        // An input that cannot be opened is reported and passed over. The others are still
        // converted, but the command ends with kTrouble.
        if (!input.open(name, InputFile::Mode::Raw)) {
            error("%s: %s", name, errorText(errno));
            status = kTrouble;
            continue;
        }
        const Outcome outcome = conversion.convert(input);
        if (outcome == Outcome::Stopped) {
            // As iconv: nothing after the input that stopped.
            return status == kSuccess ? kNegative : status;
        }
        // A read error affects only its own input and the loop goes on. Once the output has
        // failed, further inputs would be pointless.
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
