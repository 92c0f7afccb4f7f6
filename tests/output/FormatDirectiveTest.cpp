// The directive parser on its own: what it reads from the bytes after a "%",
// and where it leaves the cursor.
#include "output/FormatDirective.h"

#include <qxi18n/output.h>

#include <gtest/gtest.h>

#include <climits>

namespace {

using Kind = qx::DirectiveKind;

// Checks how qx::parseDirective turns the bytes after a "%" into a kind, a filled FormatDirective
// and an advanced cursor. A table of these rows drives one loop, which compares kind and cursor
// for every row and the remaining fields for conversions only. A second test parses twice into one
// object to show that nothing carries over.
struct DirectiveCase {
    const char* text;  // what follows the "%"
    Kind kind;
    // Bytes the cursor must move, conversion letter included: "-10.3s" is one flag, two width
    // digits, a dot, one precision digit and the letter, so 6.
    size_t consumed;
    int flags;
    // -1 stands for no width given.
    int width;
    // -1 stands for no precision, which differs from the 0 that a lone "." gives.
    int precision;
    // True in the rows that have a width, precision digits, or one of the letters x, X, o, b and
    // p; ".d" has none of these and stays false.
    bool readAsNumber;
    bool numeric;
    int parseBase;
    int printBase;
    // The byte that ended the directive, even if it is no usual conversion: in "lhd" the "l" is
    // skipped as the one modifier group and "h" becomes the letter.
    char letter;
};

constexpr int kLeft = QX_FMT_LEFT;
// Set by the letters "d" and "i", not by a flag character, so it appears in rows whose text has no
// flags.
constexpr int kSigned = QX_FMT_SIGNED;

TEST(FormatDirective, ParsesTheGrammar)
{
    // Rows are initialised by position, so they must follow the field order of DirectiveCase. In
    // the row with 0x7F, five flag characters and the signed bit from "d" account for six of the
    // seven bits; the uppercase bit is masked out.
    const DirectiveCase cases[] = {
        // text conversions
        {"s", Kind::Conversion, 1, 0, -1, -1, false, false, 10, 10, 's'},
        {"c!", Kind::Conversion, 1, 0, -1, -1, false, false, 10, 10, 'c'},
        {"-10.3s", Kind::Conversion, 6, kLeft, 10, 3, true, false, 10, 10, 's'},
        {".s", Kind::Conversion, 2, 0, -1, 0, false, false, 10, 10, 's'},       // "." alone: precision 0, not a number
        {"-%", Kind::Conversion, 2, kLeft, -1, -1, false, false, 10, 10, '%'},  // "%" after a flag is a letter
        {"5%", Kind::Conversion, 2, 0, 5, -1, true, false, 10, 10, '%'},
        {"jd", Kind::Conversion, 1, 0, -1, -1, false, false, 10, 10, 'j'},  // "j" is no length modifier
        // number conversions and what each letter sets
        {"d", Kind::Conversion, 1, kSigned, -1, -1, false, true, 10, 10, 'd'},
        {"i", Kind::Conversion, 1, kSigned, -1, -1, false, true, 10, 10, 'i'},
        {"u", Kind::Conversion, 1, 0, -1, -1, false, true, 10, 10, 'u'},
        {"zu", Kind::Conversion, 1, 0, -1, -1, false, true, 10, 10, 'z'},  // "z" is the letter; "u" stays literal
        {"x", Kind::Conversion, 1, 0, -1, -1, true, true, 10, 16, 'x'},
        {"#X", Kind::Conversion, 2, QX_FMT_ALT | QX_FMT_UPPER, -1, -1, true, true, 10, 16, 'X'},
        {"o", Kind::Conversion, 1, 0, -1, -1, true, true, 10, 8, 'o'},
        {"b", Kind::Conversion, 1, 0, -1, -1, true, true, 10, 2, 'b'},
        {"p", Kind::Conversion, 1, 0, -1, -1, true, true, 16, 10, 'p'},  // read in hexadecimal, written in decimal
        {".d", Kind::Conversion, 2, kSigned, -1, 0, false, true, 10, 10, 'd'},
        {"0.0d", Kind::Conversion, 4, QX_FMT_ZERO | kSigned, -1, 0, true, true, 10, 10, 'd'},
        {"05d", Kind::Conversion, 3, QX_FMT_ZERO | kSigned, 5, -1, true, true, 10, 10, 'd'},
        // flags in any order and repeated
        {"+ 0#-d", Kind::Conversion, 6, 0x7F & ~QX_FMT_UPPER, -1, -1, false, true, 10, 10, 'd'},
        {"--u", Kind::Conversion, 3, kLeft, -1, -1, false, true, 10, 10, 'u'},
        // one length-modifier group is skipped
        {"lld", Kind::Conversion, 3, kSigned, -1, -1, false, true, 10, 10, 'd'},
        {"hhu", Kind::Conversion, 3, 0, -1, -1, false, true, 10, 10, 'u'},
        {"ld", Kind::Conversion, 2, kSigned, -1, -1, false, true, 10, 10, 'd'},
        {"Lf", Kind::Conversion, 2, 0, -1, -1, false, false, 10, 10, 'f'},
        {"lhd", Kind::Conversion, 2, 0, -1, -1, false, false, 10, 10, 'h'},
        {"LLd", Kind::Conversion, 2, 0, -1, -1, false, false, 10, 10, 'L'},
        // counts beyond INT_MAX are held there
        {"99999999999s", Kind::Conversion, 12, 0, INT_MAX, -1, true, false, 10, 10, 's'},
        {".99999999999d", Kind::Conversion, 13, kSigned, -1, INT_MAX, true, true, 10, 10, 'd'},
        // "%%" and formats that end inside a directive
        {"%s", Kind::Percent, 1, 0, -1, -1, false, false, 10, 10, '\0'},
        {"", Kind::Unfinished, 0, 0, -1, -1, false, false, 10, 10, '\0'},
        {"-+", Kind::Unfinished, 2, 0, -1, -1, false, false, 10, 10, '\0'},
        {"5", Kind::Unfinished, 1, 0, -1, -1, false, false, 10, 10, '\0'},
        {"5.2", Kind::Unfinished, 3, 0, -1, -1, false, false, 10, 10, '\0'},
        {"5.2ll", Kind::Unfinished, 5, 0, -1, -1, false, false, 10, 10, '\0'},
    };
    for (const DirectiveCase& c : cases) {
        // The parser moves this copy, and c.text keeps the start from which the consumed bytes are
        // measured.
        const char* at = c.text;
        qx::FormatDirective directive;
        const Kind kind = qx::parseDirective(at, directive);
        EXPECT_EQ(kind, c.kind) << c.text;
        EXPECT_EQ(static_cast<size_t>(at - c.text), c.consumed) << c.text;
        // Other kinds carry filler in the field columns: "-+" lists flags 0 although two flags
        // were read. A wrong kind has already been reported above, so comparing its fields would
        // only add noise.
        if (kind != Kind::Conversion || c.kind != Kind::Conversion) {
            continue;
        }
        EXPECT_EQ(directive.flags, c.flags) << c.text;
        EXPECT_EQ(directive.width, c.width) << c.text;
        EXPECT_EQ(directive.precision, c.precision) << c.text;
        EXPECT_EQ(directive.readAsNumber, c.readAsNumber) << c.text;
        EXPECT_EQ(directive.numeric, c.numeric) << c.text;
        EXPECT_EQ(directive.parseBase, c.parseBase) << c.text;
        EXPECT_EQ(directive.printBase, c.printBase) << c.text;
        EXPECT_EQ(directive.letter, c.letter) << c.text;
    }
}

TEST(FormatDirective, EachDirectiveStartsFromTheDefaults)
{
    qx::FormatDirective directive;
    // Gives every field checked below a value other than its default: two flags, width 10,
    // precision 4, reading as a number and print base 16.
    const char* first = "-#10.4x";
    ASSERT_EQ(qx::parseDirective(first, directive), Kind::Conversion);
    // "s" sets none of those fields itself, so any value left from the first parse would show.
    const char* second = "s";
    ASSERT_EQ(qx::parseDirective(second, directive), Kind::Conversion);
    EXPECT_EQ(directive.flags, 0);
    EXPECT_EQ(directive.width, -1);
    EXPECT_EQ(directive.precision, -1);
    EXPECT_FALSE(directive.readAsNumber);
    EXPECT_EQ(directive.printBase, 10);
}

}  // namespace
