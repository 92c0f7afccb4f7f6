// Random patterns and lines for the tests of grep's search: patterns over a
// small alphabet with the constructs the needle reader follows and those it
// does not, lines of those letters, characters beyond ASCII (KELVIN SIGN and
// LONG S among them), bytes that are not UTF-8 and line ends.
#pragma once

#include <random>
#include <string>
#include <vector>

namespace qx::test {

// Builds pattern text by recursive descent: a pattern is alternatives, each a sequence of atoms
// with optional quantifiers, and a group atom goes back to alternatives one level deeper. Every
// choice draws from one generator, so the seed and the order of calls fix the whole run. Nothing
// here checks the syntax, so the result may be a pattern PCRE2 refuses, and callers must test it
// before use.
class PatternMaker {
public:
    explicit PatternMaker(uint32_t seed) : m_random(seed) {}

    std::string pattern()
    {
        std::string text = alternatives(0);
        if (pick(8) == 0) {
            // PCRE2 reads this setting only at the very start of a pattern, so it goes before the
            // finished text and not among the atoms.
            text = "(*UCP)" + text;
        }
        return text;
    }
    // Hands out the generator itself, not a copy: lines drawn from it change the patterns that
    // follow.
    std::mt19937& random() { return m_random; }

private:
    // Gives 0 to n - 1; n must not be 0.
    size_t pick(size_t n) { return m_random() % n; }
    template <size_t N>
    const char* among(const char* const (&items)[N])
    {
        return items[pick(N)];
    }

    std::string alternatives(int depth)
    {
        std::string text = sequence(depth);
        // Each further alternative has one chance in four, so the loop ends with probability 1
        // without a fixed limit.
        while (pick(4) == 0) {
            text += "|" + sequence(depth);
        }
        return text;
    }

    std::string sequence(int depth)
    {
        std::string text;
        const size_t items = 1 + pick(4);
        for (size_t i = 0; i < items; ++i) {
            text += atom(depth);
            // The quantifier is added whatever the atom was, so it can land after a setting such
            // as (?i), where PCRE2 has nothing to repeat.
            if (pick(3) == 0) {
                static const char* const kQuantifiers[] = {"*",    "+",  "?",  "{0}", "{2}", "{1,3}", "{2,}",
                                                           "{,2}", "*?", "++", "?+",  "{1}", "{0,1}", "{ 1 }"};
                text += among(kQuantifiers);
            }
        }
        return text;
    }

    std::string atom(int depth)
    {
        static const std::string kLetters = "abcksKS_-01 x{}#:=";
        static const char* const kLiterals[] = {
            "\xC3\xA9", "\xC3\x89",           "\xC5\xBF",           "\xE2\x84\xAA",           "\\.", "\\-", "\\\\",
            "\\]",      "abcdefghijklmnopqr", "stuvwxyz0123456789", "(?:a|b|c|d|e|f|g|h|i|j)"};
        // The back references are drawn without regard to the groups present, so \1 may name a
        // group that does not exist.
        static const char* const kEscapes[] = {
            "\\d",       "\\w",     "\\s",    "\\b",   "\\B",      "\\W",     "\\D",       "\\S",
            "\\h",       "\\v",     "\\H",    "\\x41", "\\x{e9}",  "\\x61",   "\\x6B",     "\\x{212A}",
            "\\Qa.b\\E", "\\Qk\\E", "\\Q\\E", "\\E",   "\\t",      ".",       "^",         "$",
            "\\K",       "\\z",     "\\Z",    "\\A",   "\\R",      "\\X",     "\\p{L}",    "\\p{Lu}",
            "\\P{L}",    "\\pL",    "\\N",    "\\1",   "\\g1",     "\\g{-1}", "\\N{U+61}", "\\cA",
            "\\e",       "\\0",     "\\012",  "\\101", "\\o{141}", "\\C"};
        static const char* const kClasses[] = {
            "[ab]",         "[^a]",       "[a-c]",       "[\\d_]",        "[ks]",      "[\xC3\xA9]",
            "[\\w-]",       "[A-Z]",      "[[:alpha:]]", "[\\x41-\\x43]", "[]a]",      "[^]a]",
            "[a\\]]",       "[\\Qa]\\E]", "[-a]",        "[a-]",          "[\\da-c]",  "[\\s\\S]",
            "[[:^digit:]]", "[a-\\d]",    "[\\ba]",      "[\xC5\xBF]",    "[\\p{Ll}]", "[\\x{100}-\\x{200}]",
            "[S-k]",        "[\\E]",      "[[]",         "[\\x00-\\x7f]"};
        static const char* const kSettings[] = {"(?i)", "(?-i)", "(?^)", "(?i-s)", "(?m)", "(?#x)", "(?s)"};
        // Kinds 4 to 6 (settings and groups) are left out below depth 3, which ends the recursion:
        // an atom at depth 3 may still open a group, those inside it at depth 4 may not.
        const size_t kind = depth > 3 ? pick(4) : pick(7);
        switch (kind) {
        case 0:
            return std::string(1, kLetters[pick(kLetters.size())]);
        case 1:
            return pick(2) == 0 ? std::string(1, kLetters[pick(kLetters.size())]) : among(kLiterals);
        case 2:
            return among(kEscapes);
        case 3:
            return among(kClasses);
        case 4:
            return among(kSettings);
        default:
            break;
        }
        static const char* const kOpeners[] = {"(",     "(?:", "(?i:", "(?-i:", "(?=",   "(?!",   "(?<=a",
                                               "(?<!b", "(?>", "(?|",  "(?<n>", "(?'m'", "(?P<o>"};
        const std::string opener = among(kOpeners);
        // The lookbehinds are closed after their one letter, since PCRE2 refuses a lookbehind of
        // unbounded length, which random contents with * or + would often give.
        if (opener == "(?<=a" || opener == "(?<!b") {
            return opener + ")";
        }
        return opener + alternatives(depth + 1) + ")";
    }

    std::mt19937 m_random;
};

// Advances the caller's generator; a line may be empty, as it takes 0 to 11 pieces.
inline std::vector<std::string> randomLines(std::mt19937& random, size_t count)
{
    // ASCII, characters beyond it (KELVIN SIGN and LONG S among them), bytes
    // that are not UTF-8, line ends, and runs of the patterns' letters.
    static const std::string kAscii = "abcksKS_-01 x.{}#:\\]=\t\x01\x1b\rA";
    // The zero byte needs the counted constructor, because a literal "\0" would convert to an
    // empty string. Neighbouring pieces can join: \xC3 followed by \x80 is a well-formed
    // character.
    static const std::string kPieces[] = {
        "\xC3\xA9",           "\xC3\x89", "\xC5\xBF", "\xE2\x84\xAA", "\xC2\xA0", "\x80", "\xFF", "\xC3",
        std::string(1, '\0'), "\n",       "a\nb",     "ab",           "aab",      "a.b",  "kk",   "abcdefghijklmnopqr",
        "stuvwxyz0123456789"};
    std::vector<std::string> lines;
    for (size_t i = 0; i < count; ++i) {
        std::string line;
        const size_t pieces = random() % 12;
        for (size_t k = 0; k < pieces; ++k) {
            // One draw covers both tables: with 26 characters and 17 pieces, 25 gives the last
            // character and 26 the first piece.
            const size_t choice = random() % (kAscii.size() + sizeof kPieces / sizeof kPieces[0]);
            line += choice < kAscii.size() ? std::string(1, kAscii[choice]) : kPieces[choice - kAscii.size()];
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace qx::test
