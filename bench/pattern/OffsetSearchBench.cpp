// Searches from an offset (CQxRegExp::RegFind with a length and a start)
// against bare pcre2_jit_match on the pattern compiled with
// PCRE2_MATCH_INVALID_UTF, which reads the same bytes without a check of its
// own: a walk over 1 MiB of C that searches on from the line after each
// match, as grep's search of a block does, and a search of every line on its
// own. The argument picks the pattern; the text is well-formed, or (Walk and
// Lines with suffix IllFormed) holds an ill-formed byte every 4 KiB.
#include <qxi18n/pattern.h>

#include <benchmark/benchmark.h>

// Times regex searches over about 1 MiB of repeated C lines. Each benchmark builds its text and
// matcher before the timed loop; an iteration then runs walk or everyLine over the text and gives
// the count to DoNotOptimize, so the searches can't be dropped as unused. Both templates take the
// search as a callable, so the two engines compared share the loop around it. The width must be
// defined before pcre2.h, which uses it to map the unsuffixed names to the 8-bit library.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <string>
#include <vector>

namespace {

// Indexed by the benchmark argument, so the DenseRange calls must stay within it. Of the ten lines
// in text(), the first two patterns match three each and the last only one, so its walk runs over
// about ten lines per match.
const char* const kPatterns[] = {"\\w+_t\\b", "(?:const|static)\\s+char", "\\bstatic\\s+inline\\b"};

std::string text(bool illFormed)
{
    // A \x escape takes in every hex digit after it, so the last literal has to be broken before
    // "fast path", or its f and a would join \x9C.
    const char* const lines[] = {
        "static const char *const names[] = { \"alpha\", \"beta\", \"gamma\" };\n",
        "extern int printf(const char *restrict format, ...);\n",
        "    for (size_t i = 0; i < count; ++i) { total += values[i] * weights[i]; }\n",
        "static inline unsigned long hash_string(const char *text, size_t length)\n",
        "#define MAX_LENGTH 4096 /* the longest line the reader accepts at once */\n",
        "typedef struct node { struct node *next; void *value; } node_t;\n",
        "    const int status = pthread_mutex_lock(&state->mutex); assert(status == 0);\n",
        "int main(int argc, char **argv) { return run(argc - 1, argv + 1); }\n",
        "    while (*cursor != '\\0' && isspace((unsigned char)*cursor)) ++cursor;\n",
        "/* r\xC3\xA9"
        "sum\xC3\xA9"
        " of the \xE2\x80\x9C"
        "fast path\xE2\x80\x9D"
        ": see above */\n",
    };
    std::string all;
    size_t next = 0;
    while (all.size() < (1u << 20)) {
        all += lines[next++ % (sizeof lines / sizeof lines[0])];
        // True when a multiple of 4096 lies within the last 60 bytes: at size 4100 the quotients
        // are 1 and 4040 / 4096 = 0. The first line is 65 bytes long, so the unsigned subtraction
        // doesn't wrap; a first line under 60 bytes would make it.
        if (illFormed && all.size() / 4096 != (all.size() - 60) / 4096) {
            all += "\xFF\n";
        }
    }
    return all;
}

// Owns both handles and frees them once, so the lambdas below hold it by reference; a copy would
// free them again. Searches share data, each overwriting the last result.
struct BareSearch {
    explicit BareSearch(const char* pattern)
    {
        int error = 0;
        PCRE2_SIZE offset = 0;
        code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED,
                             PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF, &error, &offset, nullptr);
        // Has to come before any find: pcre2_jit_match runs only JIT code and doesn't fall back to
        // the interpreter.
        pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
        data = pcre2_match_data_create_from_pattern(code, nullptr);
    }
    ~BareSearch()
    {
        pcre2_match_data_free(data);
        pcre2_code_free(code);
    }
    int find(const std::string& subject, size_t start) const
    {
        const int rc = pcre2_jit_match(code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), start, 0,
                                       data, nullptr);
        // No match and an error both become -1. The offset counts from the start of subject, not
        // from start, so walk can use it directly.
        return rc < 0 ? -1 : static_cast<int>(pcre2_get_ovector_pointer(data)[0]);
    }
    pcre2_code* code = nullptr;
    pcre2_match_data* data = nullptr;
};

// Each match, the next search starting on the line after it; the matches found.
template <class Find>
int walk(const std::string& subject, Find&& find)
{
    int matches = 0;
    for (size_t start = 0; start <= subject.size();) {
        const int at = find(subject, start);
        if (at < 0) {
            break;
        }
        ++matches;
        const size_t end = subject.find('\n', static_cast<size_t>(at));
        // The line end is sought from the match's start. With the second pattern the first match
        // is at 7 and its newline at 64, so the next search starts at 65. Without a newline,
        // size() + 1 ends the loop, since size() itself is still a valid start.
        start = end == std::string::npos ? subject.size() + 1 : end + 1;
    }
    return matches;
}

template <class Find>
int everyLine(const std::string& subject, Find&& find)
{
    int matching = 0;
    for (size_t begin = 0; begin < subject.size();) {
        size_t end = subject.find('\n', begin);
        end = end == std::string::npos ? subject.size() : end;
        // Only the sign counts, so find may return a position or, as in linesBare, PCRE2's raw
        // return code. The newline is left out of the length.
        matching += find(subject.data() + begin, end - begin) >= 0 ? 1 : 0;
        begin = end + 1;
    }
    return matching;
}

void walkRegFind(benchmark::State& state, bool illFormed)
{
    const std::string subject = text(illFormed);
    CQxRegExp re(kPatterns[state.range(0)]);
    // An untimed walk first, so work that only the first searches do stays out of the figures.
    walk(subject, [&re](const std::string& s, size_t start) { return re.RegFind(s.data(), s.size(), start); });
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            walk(subject, [&re](const std::string& s, size_t start) { return re.RegFind(s.data(), s.size(), start); }));
    }
}

void walkBare(benchmark::State& state, bool illFormed)
{
    const std::string subject = text(illFormed);
    const BareSearch bare(kPatterns[state.range(0)]);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            walk(subject, [&bare](const std::string& s, size_t start) { return bare.find(s, start); }));
    }
}

void linesRegFind(benchmark::State& state, bool illFormed)
{
    const std::string subject = text(illFormed);
    CQxRegExp re(kPatterns[state.range(0)]);
    const auto find = [&re](const char* line, size_t length) { return re.RegFind(line, length, 0); };
    everyLine(subject, find);
    for (auto _ : state) {
        benchmark::DoNotOptimize(everyLine(subject, find));
    }
}

void linesBare(benchmark::State& state, bool illFormed)
{
    const std::string subject = text(illFormed);
    const BareSearch bare(kPatterns[state.range(0)]);
    const auto find = [&bare](const char* line, size_t length) {
        return pcre2_jit_match(bare.code, reinterpret_cast<PCRE2_SPTR>(line), length, 0, 0, bare.data, nullptr);
    };
    for (auto _ : state) {
        benchmark::DoNotOptimize(everyLine(subject, find));
    }
}

void Walk_RegFind(benchmark::State& state)
{
    walkRegFind(state, false);
}
void Walk_Bare(benchmark::State& state)
{
    walkBare(state, false);
}
void Walk_RegFindIllFormed(benchmark::State& state)
{
    walkRegFind(state, true);
}
void Walk_BareIllFormed(benchmark::State& state)
{
    walkBare(state, true);
}
void Lines_RegFind(benchmark::State& state)
{
    linesRegFind(state, false);
}
void Lines_Bare(benchmark::State& state)
{
    linesBare(state, false);
}

}  // namespace

BENCHMARK(Walk_RegFind)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(Walk_Bare)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(Walk_RegFindIllFormed)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(Walk_BareIllFormed)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(Lines_RegFind)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(Lines_Bare)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
