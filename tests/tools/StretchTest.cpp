// convert's stretches with a UCS-2 side: a character beyond U+FFFF is judged
// whole even when the pivot's rounds split it between a lead and a trail
// surrogate, and a surrogate unit of UCS-2 input is invalid at its place.
#include "convert/Converters.h"
#include "convert/Repertoire.h"
#include "convert/Stretch.h"
#include "convert/Transliteration.h"

#include <gtest/gtest.h>

#include <unicode/ucnv.h>

#include <string>

using namespace qx::tool;

namespace {

const std::string kSmile = "\xF0\x9F\x98\x80";

// Runs of k letters (k from 0 to 6) each followed by U+1F600, so that over
// a pivot of a few dozen units the surrogate pairs fall on every place of a
// round, its last one included. `bmp` gets what a UCS-2 target keeps of it.
std::string mixedText(std::string* bmp = nullptr)
{
    std::string text;
    for (int run = 0; run < 120; ++run) {
        const std::string letters(static_cast<size_t>(run % 7), static_cast<char>('a' + run % 26));
        text += letters + kSmile;
        if (bmp != nullptr) {
            *bmp += letters;
        }
    }
    return text;
}

std::string utf16le(const std::string& ascii, const std::string& between = "")
{
    std::string out;
    for (const char c : ascii) {
        out += c;
        out += '\0';
        out += between;
    }
    return out;
}

struct Converters {
    ConverterPtr from = openConverter("UTF-8");
    ConverterPtr to = openConverter("UTF-16LE");
};

TEST(Stretch, Ucs2TargetJudgesACharacterWholeAcrossPivotRounds)
{
    std::string bmp;
    const std::string text = mixedText(&bmp);
    // A pivot of 8 + 64 units: hundreds of rounds over the text.
    for (const size_t block : {8u, 9u, 10u, 11u}) {
        StretchBuffers buffers(block);
        {
            // -c: every such character dropped, whichever round its halves were in.
            Converters c;
            Repertoire bmpOnly;
            bmpOnly.loadBmp();
            StretchRules rules;
            rules.keep = &bmpOnly;
            rules.bmpTarget = true;
            rules.drop = true;
            std::string out;
            const Step step = convertStretch(c.from.get(), c.to.get(), text.data(), text.size(), true, rules, buffers,
                                             out);
            EXPECT_EQ(step.kind, Step::Done);
            EXPECT_EQ(out, utf16le(bmp)) << block;
        }
        {
            // //TRANSLIT: each one is "?", none written as a surrogate pair.
            Converters c;
            Transliteration translit;
            UErrorCode status = U_ZERO_ERROR;
            ucnv_setFromUCallBack(c.to.get(), transliterate, &translit, nullptr, nullptr, &status);
            StretchRules rules;
            rules.bmpTarget = true;
            rules.translit = &translit;
            std::string out;
            const Step step = convertStretch(c.from.get(), c.to.get(), text.data(), text.size(), true, rules, buffers,
                                             out);
            EXPECT_EQ(step.kind, Step::Done);
            std::string expected;
            for (int run = 0; run < 120; ++run) {
                expected += utf16le(std::string(static_cast<size_t>(run % 7), static_cast<char>('a' + run % 26))) +
                            std::string("?\0", 2);
            }
            EXPECT_EQ(out, expected) << block;
        }
    }
}

// A stop at the first such character, wherever it falls in a round: what came
// before is written, and the position is that of its first byte.
TEST(Stretch, Ucs2TargetStopsAtTheFirstCharacterBeyondU_FFFF)
{
    for (size_t lead = 60; lead < 80; ++lead) {
        const std::string text = std::string(lead, 'x') + kSmile + "tail";
        Converters c;
        StretchBuffers buffers(8);
        StretchRules rules;
        rules.bmpTarget = true;
        ConverterPtr start = cloneConverter(c.from.get());
        std::string out;
        const Step step = convertStretch(c.from.get(), c.to.get(), text.data(), text.size(), true, rules, buffers, out);
        ASSERT_EQ(step.kind, Step::Unmappable) << lead;
        EXPECT_EQ(step.codePoint, 0x1F600) << lead;
        EXPECT_EQ(out, utf16le(std::string(lead, 'x'))) << lead;
        EXPECT_EQ(stepPosition(step, start.get(), text.data(), text.size(), true), lead) << lead;
    }
}

// UCS-2 input: a surrogate unit is invalid at its byte place, in any round;
// with -c each one is dropped.
TEST(Stretch, Ucs2SourceRefusesSurrogateUnits)
{
    for (size_t lead = 60; lead < 80; ++lead) {
        const std::string text = utf16le(std::string(lead, 'x')) + std::string("\x3D\xD8\x00\xDE", 4) + utf16le("tail");
        for (const bool drop : {false, true}) {
            ConverterPtr from = openConverter("UTF-16LE");
            ConverterPtr to = openConverter("UTF-8");
            StretchBuffers buffers(8);
            StretchRules rules;
            rules.bmpSource = true;
            rules.drop = drop;
            std::string out;
            const Step step = convertStretch(from.get(), to.get(), text.data(), text.size(), true, rules, buffers, out);
            if (drop) {
                EXPECT_EQ(step.kind, Step::Done) << lead;
                EXPECT_EQ(out, std::string(lead, 'x') + "tail") << lead;
            } else {
                ASSERT_EQ(step.kind, Step::Invalid) << lead;
                EXPECT_EQ(step.invalidAt, 2 * lead) << lead;
                EXPECT_EQ(out, std::string(lead, 'x')) << lead;
            }
        }
    }
}

}  // namespace
