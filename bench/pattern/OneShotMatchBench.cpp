// One-shot Match and the CQxRegExp object on a cached pattern against bare
// pcre2_match on code compiled the same way (PCRE2_UTF | PCRE2_UCP): in the
// JIT with PCRE2's own UTF check (the anchor), in the JIT without it, in the
// interpreter; and against std::regex. The argument is the subject's size:
// 10 bytes, 100 bytes with the match in its last quarter, 1 KiB of mixed
// scripts with the match at its start.
#include <qxi18n/pattern.h>

#include <benchmark/benchmark.h>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <regex>
#include <string>

namespace {

const char* const kPattern = "(\\w+)@(\\w+)\\.com";

std::string subjectOf(const benchmark::State& state)
{
    switch (state.range(0)) {
    case 10:
        return "ab@cd.com.";
    case 100: {
        std::string s = "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod t: user@example.com";
        s.resize(100, '.');
        return s;
    }
    default: {
        const std::string piece = "Gr\xC3\xBC\xC3\x9F" "e \xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 "
                                  "\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80 ";
        std::string s = "user@example.com ";
        while (s.size() + piece.size() <= 1024) {
            s += piece;
        }
        s.resize(1024, ' ');
        return s;
    }
    }
}

struct BareCode {
    explicit BareCode(bool jit)
    {
        int error = 0;
        PCRE2_SIZE offset = 0;
        code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(kPattern), PCRE2_ZERO_TERMINATED, PCRE2_UTF | PCRE2_UCP,
                             &error, &offset, nullptr);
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
        benchmark::DoNotOptimize(pcre2_match(bare.code, text, subject.size(), 0, options, bare.data, nullptr));
    }
}

void Match_BareJit(benchmark::State& state)
{
    bareMatch(state, true, 0);
}

void Match_BareJitNoUtfCheck(benchmark::State& state)
{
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
    std::smatch match;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::regex_search(subject, match, re));
    }
}

}  // namespace

BENCHMARK(Match_OneShot)->Arg(10)->Arg(100)->Arg(1024);
BENCHMARK(Match_RegExpObject)->Arg(10)->Arg(100)->Arg(1024);
BENCHMARK(Match_BareJit)->Arg(10)->Arg(100)->Arg(1024);
BENCHMARK(Match_BareJitNoUtfCheck)->Arg(10)->Arg(100)->Arg(1024);
BENCHMARK(Match_BareInterpreter)->Arg(10)->Arg(100)->Arg(1024);
BENCHMARK(Match_StdRegex)->Arg(10)->Arg(100)->Arg(1024);
