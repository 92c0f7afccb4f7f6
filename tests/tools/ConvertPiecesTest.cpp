// convert's pieces: input cut at the places Cuts.h finds, each piece
// converted from reset converters, gives exactly what one stream gives
// (bytes, the kind of stop and its position), for a cut wanted at every
// place of inputs mixing valid, invalid, truncated and unmappable text, in
// every encoding whose input is ever cut. The batch end (the last clean
// place of what was read) is checked for every length read the same way.
#include "convert/Converters.h"
#include "convert/Cuts.h"
#include "convert/Repertoire.h"
#include "convert/Stretch.h"

#include <gtest/gtest.h>

#include <unicode/ucnv.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace qx::tool;

namespace {

// A source and a target, set up as convert sets them up (stop, or drop with -c).
struct Pair {
    const char* from;
    const char* to;
    bool drop;
};

// Where a conversion ended, and what it wrote.
struct Result {
    std::string out;
    Step::Kind kind = Step::Done;
    size_t position = 0;
    UChar32 codePoint = 0;

    bool operator==(const Result& other) const
    {
        return out == other.out && kind == other.kind && position == other.position && codePoint == other.codePoint;
    }
};

std::string describe(const std::string& bytes)
{
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (const char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F && b != '\\') {
            text += c;
        } else {
            text += std::string("\\x") + kHex[b >> 4] + kHex[b & 15];
        }
    }
    return text;
}

std::ostream& operator<<(std::ostream& stream, const Result& result)
{
    return stream << "out '" << describe(result.out) << "', stop " << result.kind << " at " << result.position << " U+"
                  << std::hex << result.codePoint << std::dec;
}

class Pieces {
public:
    explicit Pieces(const Pair& pair) : m_pair(pair), m_buffers(1 << 12)
    {
        UErrorCode status = U_ZERO_ERROR;
        m_from.reset(ucnv_open(pair.from, &status));
        m_to.reset(ucnv_open(pair.to, &status));
        EXPECT_TRUE(U_SUCCESS(status)) << pair.from << " " << pair.to;
        ucnv_setToUCallBack(m_from.get(), pair.drop ? UCNV_TO_U_CALLBACK_SKIP : UCNV_TO_U_CALLBACK_STOP, nullptr,
                            nullptr, nullptr, &status);
        ucnv_setFromUCallBack(m_to.get(), pair.drop ? UCNV_FROM_U_CALLBACK_SKIP : UCNV_FROM_U_CALLBACK_STOP, nullptr,
                              nullptr, nullptr, &status);
        if (pair.drop && m_repertoire.load(m_to.get())) {
            m_keep = &m_repertoire;
        }
        m_cuts = sourceCuts(ucnv_getType(m_from.get()));
    }

    SourceCuts cuts() const { return m_cuts; }

    // The pieces that end at `ends` (ascending, the last the input's size),
    // converted in order until one stops.
    Result convert(const std::string& input, const std::vector<size_t>& ends)
    {
        Result result;
        size_t begin = 0;
        for (const size_t end : ends) {
            const bool flush = end == input.size();
            ConvertedPiece piece;
            convertPiece(m_from.get(), m_to.get(), input.data() + begin, end - begin, flush, StretchRules{m_keep},
                         m_buffers, piece);
            result.out += piece.out;
            if (piece.step.kind != Step::Done) {
                ConverterPtr start = cloneConverter(m_from.get());
                ucnv_resetToUnicode(start.get());
                result.kind = piece.step.kind;
                // A truncated character has no position: it is at the end.
                result.position = piece.step.kind == Step::Truncated
                                      ? 0
                                      : begin + stepPosition(piece.step, start.get(), input.data() + begin, end - begin,
                                                             flush);
                result.codePoint = piece.step.kind == Step::Unmappable ? piece.step.codePoint : 0;
                return result;
            }
            EXPECT_TRUE(piece.clean) << m_pair.from << " to " << m_pair.to << ": input held back at " << end << " of '"
                                     << describe(input) << "'";
            begin = end;
        }
        return result;
    }

private:
    Pair m_pair;
    ConverterPtr m_from;
    ConverterPtr m_to;
    Repertoire m_repertoire;
    const Repertoire* m_keep = nullptr;
    SourceCuts m_cuts = SourceCuts::None;
    StretchBuffers m_buffers;
};

// Cuts wanted at every place, one and two at a time, and the batch end of
// every length read, against the one stream.
void checkEveryCut(const Pair& pair, const std::string& input)
{
    Pieces pieces(pair);
    ASSERT_NE(pieces.cuts(), SourceCuts::None) << pair.from;
    const size_t size = input.size();
    const Result whole = pieces.convert(input, {size});
    const std::string what = std::string(pair.from) + " to " + pair.to + (pair.drop ? " -c" : "") + " of '" +
                             describe(input) + "'";
    for (size_t wanted = 1; wanted < size; ++wanted) {
        const size_t first = cutAtOrAfter(pieces.cuts(), input.data(), wanted, size);
        ASSERT_GE(first, wanted);
        ASSERT_LE(first, size);
        EXPECT_EQ(pieces.convert(input, first < size ? std::vector<size_t>{first, size} : std::vector<size_t>{size}),
                  whole)
            << what << ", cut wanted at " << wanted << ", made at " << first;
        for (size_t next = first + 1; next < size; ++next) {
            const size_t second = cutAtOrAfter(pieces.cuts(), input.data(), next, size);
            if (second < size && first < size) {
                EXPECT_EQ(pieces.convert(input, {first, second, size}), whole)
                    << what << ", cuts at " << first << " and " << second;
            }
        }
    }
    for (size_t read = 1; read < size; ++read) {
        const size_t end = cutAtOrBefore(pieces.cuts(), input.data(), read);
        ASSERT_LE(end, read);
        if (end > 0) {
            EXPECT_EQ(pieces.convert(input, {end, size}), whole) << what << ", batch of " << read << " ends at " << end;
        }
    }
}

// Inputs made of the given parts, drawn at random (the same each run).
std::vector<std::string> inputsOf(const std::vector<std::string>& parts, unsigned seed, size_t count)
{
    std::mt19937 random(seed);
    std::vector<std::string> inputs;
    for (size_t i = 0; i < count; ++i) {
        std::string input;
        const size_t length = 4 + random() % 14;
        for (size_t k = 0; k < length; ++k) {
            input += parts[random() % parts.size()];
        }
        inputs.push_back(input);
    }
    return inputs;
}

std::string utf16(const std::vector<uint16_t>& units, bool little)
{
    std::string bytes;
    for (const uint16_t unit : units) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += little ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

std::string utf32(uint32_t value, bool little)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i) {
        bytes += static_cast<char>(value >> (little ? 8 * i : 24 - 8 * i));
    }
    return bytes;
}

// A character that begins before the cut must never lose its lead byte: the
// report's input, and its position at the invalid continuation bytes.
TEST(ConvertPieces, Utf8InvalidContinuationsAfterAWholeCharacter)
{
    const std::string input = "yy\xC3\xA9\x80\x80\x80xxxxxxxxxxxxxxxxxx";
    for (const bool drop : {false, true}) {
        checkEveryCut({"UTF-8", "ISO-8859-1", drop}, input);
        Pieces pieces({"UTF-8", "ISO-8859-1", drop});
        const Result whole = pieces.convert(input, {input.size()});
        EXPECT_EQ(whole.out, drop ? "yy\xE9xxxxxxxxxxxxxxxxxx" : "yy\xE9");
        if (!drop) {
            EXPECT_EQ(whole.kind, Step::Invalid);
            EXPECT_EQ(whole.position, 4u);
        }
    }
}

TEST(ConvertPieces, Utf8EveryCutGivesTheOneStream)
{
    const std::vector<std::string> parts = {"y",
                                            "x",
                                            "\n",
                                            " ",
                                            "\xC3\xA9",
                                            "\xE2\x82\xAC",
                                            "\xE6\x97\xA5",
                                            "\xF0\x9F\x98\x80",
                                            "\x80",
                                            "\xBF",
                                            "\xC3",
                                            "\xE2\x82",
                                            "\xF0\x9F\x98",
                                            "\xC0\x80",
                                            "\xED\xA0\x80",
                                            "\xFF",
                                            "\xF4\x90\x80\x80",
                                            "\xE0\x80\xAF"};
    const std::vector<std::string> inputs = inputsOf(parts, 20, 40);
    for (const char* target : {"ISO-8859-1", "UTF-16LE", "Shift_JIS", "UTF-8"}) {
        for (const bool drop : {false, true}) {
            for (const std::string& input : inputs) {
                checkEveryCut({"UTF-8", target, drop}, input);
            }
        }
    }
}

TEST(ConvertPieces, Utf16EveryCutGivesTheOneStream)
{
    // Pairs, lone leads and trails, and an odd byte at the end.
    const std::vector<std::vector<uint16_t>> units = {{0x0041}, {0x000A}, {0x00E9},         {0x20AC}, {0xD83D, 0xDE00},
                                                      {0xD83D}, {0xDE00}, {0xDBFF, 0xDFFF}, {0xD800}};
    for (const bool little : {true, false}) {
        std::vector<std::string> parts;
        for (const std::vector<uint16_t>& part : units) {
            parts.push_back(utf16(part, little));
        }
        std::vector<std::string> inputs = inputsOf(parts, little ? 16 : 61, 24);
        inputs.push_back(inputs[0] + "a");
        inputs.push_back(utf16({0x0041, 0xD83D}, little) + "\x3D");
        for (const char* target : {"UTF-8", "ISO-8859-1"}) {
            for (const bool drop : {false, true}) {
                for (const std::string& input : inputs) {
                    checkEveryCut({little ? "UTF-16LE" : "UTF-16BE", target, drop}, input);
                }
            }
        }
    }
}

TEST(ConvertPieces, Utf32EveryCutGivesTheOneStream)
{
    for (const bool little : {true, false}) {
        std::vector<std::string> parts;
        for (const uint32_t value : {0x41u, 0x0Au, 0xE9u, 0x1F600u, 0xD800u, 0x110000u}) {
            parts.push_back(utf32(value, little));
        }
        std::vector<std::string> inputs = inputsOf(parts, little ? 32 : 23, 16);
        inputs.push_back(inputs[0] + "ab");
        for (const bool drop : {false, true}) {
            for (const std::string& input : inputs) {
                checkEveryCut({little ? "UTF-32LE" : "UTF-32BE", "UTF-8", drop}, input);
            }
        }
    }
}

TEST(ConvertPieces, SingleByteEncodingsEveryCutGivesTheOneStream)
{
    // US-ASCII lacks the bytes from 0x80; windows-1252 lacks 0x81 and 0x8D;
    // ISO-8859-1 has every byte, but not every character of the target.
    const std::vector<std::string> parts = {"a", "\n", "\x80", "\x81", "\x8D", "\xE9", "\xFF"};
    const std::vector<std::string> inputs = inputsOf(parts, 8, 24);
    for (const Pair& pair : {Pair{"US-ASCII", "UTF-8", false}, Pair{"US-ASCII", "UTF-8", true},
                             Pair{"windows-1252", "UTF-16LE", false}, Pair{"windows-1252", "UTF-16LE", true},
                             Pair{"ISO-8859-1", "US-ASCII", false}, Pair{"ISO-8859-1", "windows-1252", true}}) {
        for (const std::string& input : inputs) {
            checkEveryCut(pair, input);
        }
    }
}

// Where pieces may end: after ASCII or a well-formed sequence in UTF-8 (so
// that text without ASCII is cut too), never after a stray continuation or
// inside a sequence; after whole units that are not lead surrogates in
// UTF-16; at whole units in UTF-32.
TEST(ConvertPieces, CutPlaces)
{
    struct Case {
        SourceCuts cuts;
        std::string data;
        size_t at;
        size_t after;   // cutAtOrAfter(at, size)
        size_t before;  // cutAtOrBefore(at)
    };
    const std::string stray = "yy\xC3\xA9\x80\x80\x80x";
    const std::string cjk = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";
    const std::string pair = utf16({0x0041, 0xD83D, 0xDE00, 0x0042}, true);
    const Case cases[] = {
        {SourceCuts::Utf8, stray, 1, 1, 1},
        {SourceCuts::Utf8, stray, 3, 4, 2},
        {SourceCuts::Utf8, stray, 5, 8, 4},
        {SourceCuts::Utf8, cjk, 1, 3, 0},
        {SourceCuts::Utf8, cjk, 4, 6, 3},
        {SourceCuts::Utf8, "\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 2, 4, 0},
        // Overlong, surrogate and out-of-range forms are no sequences.
        {SourceCuts::Utf8, "\xC0\x80\xED\xA0\x80\xF4\x90\x80\x80z", 1, 10, 0},
        {SourceCuts::Utf16LittleEndian, pair, 1, 2, 0},
        {SourceCuts::Utf16LittleEndian, pair, 3, 6, 2},
        {SourceCuts::Utf16LittleEndian, pair, 5, 6, 2},
        {SourceCuts::Utf16BigEndian, utf16({0x0041, 0xD83D, 0xDE00, 0x0042}, false), 3, 6, 2},
        {SourceCuts::Utf32, "abcdefghij", 5, 8, 4},
        {SourceCuts::Anywhere, "abc", 2, 2, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cutAtOrAfter(c.cuts, c.data.data(), c.at, c.data.size()), c.after) << describe(c.data) << " " << c.at;
        EXPECT_EQ(cutAtOrBefore(c.cuts, c.data.data(), c.at), c.before) << describe(c.data) << " " << c.at;
    }
}

// Encodings with state between characters, or whose boundaries the bytes
// nearby do not tell, are never cut.
TEST(ConvertPieces, StatefulAndAmbiguousEncodingsAreNeverCut)
{
    for (const char* name : {"ISO-2022-JP", "ISO-2022-KR", "UTF-7", "Shift_JIS", "GB18030", "EUC-JP", "Big5", "UTF-16",
                             "UTF-32", "SCSU", "BOCU-1", "HZ"}) {
        UErrorCode status = U_ZERO_ERROR;
        ConverterPtr converter(ucnv_open(name, &status));
        ASSERT_TRUE(U_SUCCESS(status)) << name;
        const SourceCuts cuts = sourceCuts(ucnv_getType(converter.get()));
        EXPECT_EQ(cuts, SourceCuts::None) << name;
        EXPECT_EQ(cutAtOrAfter(cuts, "abc\ndef", 2, 7), 7u) << name;
        EXPECT_EQ(cutAtOrBefore(cuts, "abc\ndef", 6), 0u) << name;
    }
}

}  // namespace
