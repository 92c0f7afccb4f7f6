// One-shot Match and the CQxRegExp object on a cached pattern against bare
// pcre2_match on code compiled the same way (PCRE2_UTF | PCRE2_UCP): in the
// JIT with PCRE2's own UTF check (the anchor), in the JIT without it, in the
// interpreter; and against std::regex. The argument is the subject's size:
// 10 bytes, 100 bytes with the match in its last quarter, 1 KiB of mixed
// scripts with the match at its start. Two more sets: a(b+)c on short
// subjects (5, 9 and 13 bytes), and (?:const|static)\s+char, alternatives
// inside a group, on 100-byte lines of C, where PCRE2 10.42's JIT answers
// as its interpreter does.
#include <qxi18n/pattern.h>

#include <benchmark/benchmark.h>

// Compares ways of running one regex search, with subjects and compiled patterns made before the
// timed loops. Library calls are warmed up untimed, while the bare side goes through BareCode,
// whose flag picks the engine. The Match and Short sets search one subject for the whole run; the
// Group set steps through the list from cLines, one line per iteration. The width must be defined
// before pcre2.h, which uses it to map the unsuffixed names to the 8-bit library.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <regex>
#include <string>
#include <vector>

namespace {

const char* const kPattern = "(\\w+)@(\\w+)\\.com";

std::string subjectOf(const benchmark::State& state)
{
    switch (state.range(0)) {
    case 10:
        return "ab@cd.com.";
    case 100: {
        // The text is 91 bytes with the address at offset 75, so the resize adds nine dots and
        // cuts nothing.
        std::string s = "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod t: user@example.com";
        s.resize(100, '.');
        return s;
    }
    default: {
        // The literal is broken before "e " because e is a hex digit and would otherwise be read
        // as part of \x9F.
        const std::string piece = "Gr\xC3\xBC\xC3\x9F"
                                  "e \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 "
                                  "\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80 ";
        std::string s = "user@example.com ";
        // Stops before a piece would overshoot, so the resize only pads and can't cut a character
        // in half, which would make the subject ill-formed. The start is 17 bytes and a piece 33:
        // 30 pieces give 1007, then 17 spaces follow.
        while (s.size() + piece.size() <= 1024) {
            s += piece;
        }
        s.resize(1024, ' ');
        return s;
    }
    }
}

// Owns the compiled code and a match block sized for the pattern's groups, both freed in the
// destructor, so it is passed by reference and not copied.
struct BareCode {
    explicit BareCode(bool jit, const char* pattern = kPattern)
    {
        int error = 0;
        PCRE2_SIZE offset = 0;
        code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, PCRE2_UTF | PCRE2_UCP,
                             &error, &offset, nullptr);
        // This alone chooses the engine: pcre2_match uses JIT code when the pattern has it and the
        // interpreter otherwise, so callers make the same call either way.
        if (jit) {
            pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
        }
        data = pcre2_match_data_create_from_pattern(code, nullptr);
    }
    ~BareCode()
    {
        pcre2_match_data_free(data);
        pcre2_code_free(code);
    }
    pcre2_code* code = nullptr;
    pcre2_match_data* data = nullptr;
};

void Match_OneShot(benchmark::State& state)
{
    const std::string subject = subjectOf(state);
    // Untimed calls, so that the timed ones find the pattern already cached.
    for (int warm = 0; warm < 3; ++warm) {
        Match(kPattern, subject.c_str());
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(Match(kPattern, subject.c_str()));
    }
}

void Match_RegExpObject(benchmark::State& state)
{
    const std::string subject = subjectOf(state);
    const CQxRegExp re(kPattern);
    for (int warm = 0; warm < 3; ++warm) {
        re.Match(subject.c_str());
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(re.Match(subject.c_str()));
    }
}

void bareMatch(benchmark::State& state, bool jit, uint32_t options)
{
    const std::string subject = subjectOf(state);
    const BareCode bare(jit);
    const auto* text = reinterpret_cast<PCRE2_SPTR>(subject.data());
    for (auto _ : state) {
        // The length is given here, while the library calls above pass only a NUL-terminated
        // pointer.
        benchmark::DoNotOptimize(pcre2_match(bare.code, text, subject.size(), 0, options, bare.data, nullptr));
    }
}

void Match_BareJit(benchmark::State& state)
{
    bareMatch(state, true, 0);
}

void Match_BareJitNoUtfCheck(benchmark::State& state)
{
    // Allowed only because subjectOf builds well-formed UTF-8; with this option PCRE2's behaviour
    // on ill-formed text is undefined. The gap to Match_BareJit is the cost of the check, which at
    // 1 KiB reads the whole subject although the match ends at byte 16.
    bareMatch(state, true, PCRE2_NO_UTF_CHECK);
}

void Match_BareInterpreter(benchmark::State& state)
{
    bareMatch(state, false, 0);
}

void Match_StdRegex(benchmark::State& state)
{
    const std::string subject = subjectOf(state);
    const std::regex re(kPattern);
    // Kept outside the loop so its storage can be reused between searches. It holds iterators into
    // subject, which must outlive it.
    std::smatch match;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::regex_search(subject, match, re));
    }
}

const char* const kShortPattern = "a(b+)c";

// The matches start at 0, 2 and 4, so the longer subjects also include characters to skip before
// the a. Any size other than 5 or 9 gives the 13-byte text.
std::string shortSubject(const benchmark::State& state)
{
    switch (state.range(0)) {
    case 5:
        return "abbbc";
    case 9:
        return "xyabbbbcz";
    default:
        return "xxxxabbbbbbbc";
    }
}

void Short_OneShot(benchmark::State& state)
{
    const std::string subject = shortSubject(state);
    for (int warm = 0; warm < 3; ++warm) {
        Match(kShortPattern, subject.c_str());
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(Match(kShortPattern, subject.c_str()));
    }
}

void Short_BareJit(benchmark::State& state)
{
    const std::string subject = shortSubject(state);
    const BareCode bare(true, kShortPattern);
    const auto* text = reinterpret_cast<PCRE2_SPTR>(subject.data());
    for (auto _ : state) {
        benchmark::DoNotOptimize(pcre2_match(bare.code, text, subject.size(), 0, 0, bare.data, nullptr));
    }
}

const char* const kGroupPattern = "(?:const|static)\\s+char";

// Lines of C padded or cut to 100 bytes, a quarter of them matching, on each
// of which the bare JIT gives the interpreter's answer.
const std::vector<std::string>& cLines()
{
    // Built on the first call and shared afterwards. overLines fetches it before its timed loop,
    // so neither the two compilations nor the filtering is measured.
    static const std::vector<std::string> lines = [] {
        const char* const source[] = {
            "static const char *const names[] = { \"alpha\", \"beta\", \"gamma\" };",
            "extern int printf(const char *restrict format, ...);",
            "    for (size_t i = 0; i < count; ++i) { total += values[i] * weights[i]; }",
            "static inline unsigned long hash_string(const char *text, size_t length)",
            "#define MAX_LENGTH 4096 /* the longest line the reader accepts at once */",
            "    if (buffer == NULL || size == 0) return -1; /* nothing to do here */",
            "typedef struct node { struct node *next; void *value; } node_t;",
            "static char scratch[256]; /* shared by the formatting helpers below */",
            "    const int status = pthread_mutex_lock(&state->mutex); assert(status == 0);",
            "int main(int argc, char **argv) { return run(argc - 1, argv + 1); }",
            "    memcpy(destination + offset, source, length); offset += length;",
            "extern const char   *program_name; /* set by main before anything runs */",
            "    while (*cursor != '\\0' && isspace((unsigned char)*cursor)) ++cursor;",
            "struct config { const char* path; int verbose; double threshold; };",
            "    switch (kind) { case KIND_A: return 1; case KIND_B: return 2; default: break; }",
            "static const unsigned char table[16] = { 0, 1, 1, 2, 1, 2, 2, 3 };",
        };
        const BareCode interpreter(false, kGroupPattern);
        const BareCode jit(true, kGroupPattern);
        std::vector<std::string> kept;
        for (const char* line : source) {
            std::string text = line;
            while (text.size() < 100) {
                text += " ";
            }
            // The loop pads a short line to exactly 100 bytes, so this changes only a source line
            // longer than that.
            text.resize(100);
            const auto* bytes = reinterpret_cast<PCRE2_SPTR>(text.data());
            const int interpreted = pcre2_match(interpreter.code, bytes, text.size(), 0, 0, interpreter.data, nullptr);
            const int jitted = pcre2_match(jit.code, bytes, text.size(), 0, 0, jit.data, nullptr);
            // Compares return codes, not match positions: the pattern has no capture groups, so a
            // match gives 1 and no match gives PCRE2_ERROR_NOMATCH. A line on which the engines
            // disagree is dropped, so the list can be shorter than source and users must go by its
            // size().
            if (interpreted == jitted) {
                kept.push_back(text);
            }
        }
        return kept;
    }();
    return lines;
}

// Times one line per iteration, so the reported figure is an average over the lines. run must
// return a value, as it is passed to DoNotOptimize.
template <class Run>
void overLines(benchmark::State& state, Run&& run)
{
    const std::vector<std::string>& lines = cLines();
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(run(lines[next]));
        // Wraps to 0 after the last line; with 16 lines kept, 15 is followed by 0. The list must
        // not be empty, since lines[next] is read before this test.
        next = next + 1 == lines.size() ? 0 : next + 1;
    }
}

void Group_OneShot(benchmark::State& state)
{
    // Each line is warmed up here, whereas Group_RegExpObject warms its object on the first line
    // alone.
    for (const std::string& line : cLines()) {
        for (int warm = 0; warm < 3; ++warm) {
            Match(kGroupPattern, line.c_str());
        }
    }
    overLines(state, [](const std::string& line) { return Match(kGroupPattern, line.c_str()); });
}

void Group_RegExpObject(benchmark::State& state)
{
    const CQxRegExp re(kGroupPattern);
    for (int warm = 0; warm < 3; ++warm) {
        re.Match(cLines()[0].c_str());
    }
    overLines(state, [&re](const std::string& line) { return re.Match(line.c_str()); });
}

void groupBare(benchmark::State& state, bool jit)
{
    const BareCode bare(jit, kGroupPattern);
    overLines(state, [&bare](const std::string& line) {
        return pcre2_match(bare.code, reinterpret_cast<PCRE2_SPTR>(line.data()), line.size(), 0, 0, bare.data, nullptr);
    });
}

void Group_BareJit(benchmark::State& state)
{
    groupBare(state, true);
}

void Group_BareInterpreter(benchmark::State& state)
{
    groupBare(state, false);
}

}  // namespace

// The arguments must agree with the switch in shortSubject, just as those of the Match set must
// with subjectOf: an unlisted size silently gets the default subject. The Group set takes none,
// since overLines picks its lines.
BENCHMARK(Short_OneShot)->Arg(5)->Arg(9)->Arg(13);
BENCHMARK(Short_BareJit)->Arg(5)->Arg(9)->Arg(13);
BENCHMARK(Group_OneShot);
BENCHMARK(Group_RegExpObject);
BENCHMARK(Group_BareJit);
BENCHMARK(Group_BareInterpreter);
BENCHMARK(Match_OneShot)->Arg(10)->Arg(100)->Arg(1024);
BENCHMARK(Match_RegExpObject)->Arg(10)->Arg(100)->Arg(1024);
BENCHMARK(Match_BareJit)->Arg(10)->Arg(100)->Arg(1024);
BENCHMARK(Match_BareJitNoUtfCheck)->Arg(10)->Arg(100)->Arg(1024);
BENCHMARK(Match_BareInterpreter)->Arg(10)->Arg(100)->Arg(1024);
BENCHMARK(Match_StdRegex)->Arg(10)->Arg(100)->Arg(1024);
