// Writes a mixed-script text corpus of about SIZE bytes to standard output:
// lines of words in Latin (with accents), Greek, Cyrillic, Han, Hiragana,
// Arabic and Devanagari, with numbers, punctuation, log-like fields and emoji,
// of varied length. The same SIZE and SEED give the same bytes.
// usage: qx_tool_corpus SIZE [SEED]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Xorshift state shared by every draw in the program. It starts nonzero because the shifts and
// XORs in next() would map zero to zero forever.
uint64_t state = 0x9E3779B97F4A7C15ULL;

// Advances the state by three xorshift steps and returns its bits 11 to 42, leaving out the lowest
// ones. Each call changes what later calls return, so adding or removing a draw changes the rest
// of the corpus.
uint32_t next()
{
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<uint32_t>(state >> 11);
}

// Each group pairs by index with its weight in kWeights, so the two arrays must change together.
// Some literals are split because a hex escape would swallow a following letter such as "b" or
// "e".
const std::vector<std::string> kWords[] = {
    {"the",  "quick",   "brown",  "fox",  "jumps", "over",  "lazy",    "dog",  "error",   "warning",
     "INFO", "request", "server", "file", "log",   "value", "timeout", "user", "session", "connection"},
    {"caf\xC3\xA9", "na\xC3\xAFve",
     "\xC3\xBC"
     "ber",
     "stra\xC3\x9F"
     "e",
     "K\xC3\xB6ln", "se\xC3\xB1or", "gar\xC3\xA7on", "\xC3\xA9t\xC3\xA9", "\xC5\x82\xC3\xB3\x64\xC5\xBA",
     "\xC3\x85ngstr\xC3\xB6m"},
    {"\xCE\xBA\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1", "\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3",
     "\xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82", "\xCE\xB1\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1"},
    {"\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0",
     "\xD1\x81\xD0\xB5\xD1\x80\xD0\xB2\xD0\xB5\xD1\x80", "\xD0\xBE\xD1\x88\xD0\xB8\xD0\xB1\xD0\xBA\xD0\xB0"},
    {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "\xE4\xB8\xAD\xE6\x96\x87", "\xE6\x9D\xB1\xE4\xBA\xAC",
     "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF", "\xE6\x96\x87\xE5\xAD\x97\xE5\x88\x97"},
    {"\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7", "\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A",
     "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87",
     "\xE0\xA4\xB9\xE0\xA4\xBF\xE0\xA4\x82\xE0\xA4\xA6\xE0\xA5\x80"},
    {"\xF0\x9F\x98\x80", "\xF0\x9F\x91\x8D",
     "\xE2\x82\xAC"
     "5",
     "\xE2\x80\x94", "\xC2\xA9", "\xE2\x9C\x93"},
};
// Latin words are the most frequent, as in real mixed text.
const unsigned kWeights[] = {40, 20, 8, 8, 10, 6, 8};

std::string word()
{
    unsigned pick = next() % 100;
    size_t group = 0;
    // Walks down the weights, which must sum to 100 so that the loop stops inside the array. A
    // pick of 65 loses 40, then 20, and the remaining 5 is below 8: group 2, Greek.
    while (pick >= kWeights[group]) {
        pick -= kWeights[group];
        ++group;
    }
    const std::vector<std::string>& words = kWords[group];
    return words[next() % words.size()];
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: qx_tool_corpus SIZE [SEED]\n");
        return 2;
    }
    const unsigned long long size = strtoull(argv[1], nullptr, 10);
    if (argc > 2) {
        // The multiplier is odd, so different seeds give different states; seed 0 leaves the
        // default state.
        state ^= strtoull(argv[2], nullptr, 10) * 0x2545F4914F6CDD1DULL;
    }
    std::string out;
    unsigned long long written = 0;
    unsigned long long lineNumber = 0;
    // Only whole lines are added, so the output may pass SIZE by part of a line but never cuts a
    // character.
    while (written < size) {
        std::string line;
        ++lineNumber;
        if (next() % 4 == 0) {
            char head[64];
            // Days stop at 28 to be valid in any month.
            snprintf(head, sizeof head, "2024-%02u-%02u %02u:%02u:%02u file%u.log ", next() % 12 + 1, next() % 28 + 1,
                     next() % 24, next() % 60, next() % 60, next() % 100);
            line += head;
        }
        const unsigned words = 3 + next() % 20;
        for (unsigned i = 0; i < words; ++i) {
            if (i > 0) {
                line += next() % 10 == 0 ? ", " : " ";
            }
            line += next() % 12 == 0 ? std::to_string(next() % 100000) : word();
        }
        line += next() % 3 == 0 ? "." : "";
        line += '\n';
        written += line.size();
        out += line;
        // Flushing past 1 MiB keeps memory bounded whatever SIZE is.
        if (out.size() > (1 << 20)) {
            fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    fwrite(out.data(), 1, out.size(), stdout);
    // The error flag is sticky, so this also reports failures of earlier writes in the loop.
    return ferror(stdout) ? 1 : 0;
}
