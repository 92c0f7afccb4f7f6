// safe_snprintf_impl against glibc snprintf with typed arguments in the same
// run, for a message with two text and two number fields; and the growable
// instance and the formatter object for the same message.
#include <qxi18n/output.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

// Both formats take the same four fields in the same order, two %s and then two %d, so one
// argument list serves either; a field added to one must be added to the other and to every
// argument list below.
const char kFormat[] = "user %s opened %s: %d of %d records";
const char kFormatWidths[] = "user %-12s opened %20s: %8d of %-8d records";

// Argument 0: the plain message; 1: the same fields with widths.
const char* formatOf(const benchmark::State& state)
{
    return state.range(0) == 0 ? kFormat : kFormatWidths;
}

void Snprintf_Glibc(benchmark::State& state)
{
    // Argument 0 gives a 66-byte message. With widths it is 79: alice is padded to 12, the numbers
    // to 8 each, and the 24-character path exceeds %20s and gets no padding.
    const char* format = formatOf(state);
    char buffer[256];
    const char* user = "alice";
    const char* file = "/var/lib/data/records.db";
    int done = 1234;
    int total = 987654;
    for (auto _ : state) {
        benchmark::DoNotOptimize(user);
        benchmark::DoNotOptimize(done);
        // The format is a run-time pointer, so the argument types have to be kept in step with its
        // conversions by hand.
        const int length = snprintf(buffer, sizeof buffer, format, user, file, done, total);
        benchmark::DoNotOptimize(length);
        benchmark::ClobberMemory();
    }
}

void Snprintf_SafeImpl(benchmark::State& state)
{
    const char* format = formatOf(state);
    char buffer[256];
    // Even the %d fields are passed as text, made ahead of the loop, so no number conversion is
    // timed here.
    const char* args[] = {"alice", "/var/lib/data/records.db", "1234", "987654"};
    for (auto _ : state) {
        benchmark::DoNotOptimize(args);
        const int length = safe_snprintf_impl(buffer, sizeof buffer, format, 4, args);
        benchmark::DoNotOptimize(length);
        benchmark::ClobberMemory();
    }
}

void Snprintf_SafeImplWithConversion(benchmark::State& state)
{
    // The caller's whole cost: the two numbers turned into text first.
    char buffer[256];
    int done = 1234;
    int total = 987654;
    for (auto _ : state) {
        benchmark::DoNotOptimize(done);
        // 20 digits, the most an unsigned 64-bit value needs, plus the terminator.
        char doneText[21];
        char totalText[21];
        // The cast needs a non-negative value: -1 would become 18446744073709551615.
        number2string(static_cast<unsigned long long>(done), doneText);
        number2string(static_cast<unsigned long long>(total), totalText);
        const char* args[] = {"alice", "/var/lib/data/records.db", doneText, totalText};
        const int length = safe_snprintf_impl(buffer, sizeof buffer, kFormat, 4, args);
        benchmark::DoNotOptimize(length);
        benchmark::ClobberMemory();
    }
}

void Growable_Engine(benchmark::State& state)
{
    std::string out;
    // Room for the 66-byte message is set aside before timing starts.
    out.reserve(256);
    const char* args[] = {"alice", "/var/lib/data/records.db", "1234", "987654"};
    for (auto _ : state) {
        safesnprintf(nullptr, out, kFormat, 4, args);
        benchmark::DoNotOptimize(out.data());
    }
}

void Formatter_CharacterWidths(benchmark::State& state)
{
    CQxFormatter formatter;
    const char* args[] = {"alice", "/var/lib/data/records.db", "1234", "987654"};
    for (auto _ : state) {
        formatter.format(kFormatWidths, 4, args);
        benchmark::DoNotOptimize(formatter.c_str());
    }
}

}  // namespace

BENCHMARK(Snprintf_Glibc)->Arg(0)->Arg(1);
BENCHMARK(Snprintf_SafeImpl)->Arg(0)->Arg(1);
BENCHMARK(Snprintf_SafeImplWithConversion);
BENCHMARK(Growable_Engine);
BENCHMARK(Formatter_CharacterWidths);
