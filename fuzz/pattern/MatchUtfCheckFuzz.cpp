// Matching with the library's own UTF-8 check against bare pcre2_match with
// PCRE2's check, on arbitrary subjects. The first byte picks the pattern; the
// rest is the subject up to its first zero byte, and a byte below 0x20 stands
// for that many ASCII letters so that long ASCII runs are easy to reach.
// Checked: the validator says valid exactly when PCRE2 reports no UTF-8 error;
// Match, RegFind, GetFindLen and ParseErrorLocation give PCRE2's answers,
// through the interpreter on a record's first match and the JIT after.
#include "unicode/Kernels.h"

#include <qxi18n/pattern.h>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* const kPatterns[] = {"(\\w+)@(\\w+)\\.com",    "\\w",    "^.*$", "b",
                                 "[\\x{80}-\\x{10FFFF}]+", "\\X\\X", "(?i)ß"};

void check(bool condition, const char* what)
{
    if (!condition) {
        fprintf(stderr, "matching differs from bare PCRE2: %s\n", what);
        abort();
    }
}

struct Bare {
    explicit Bare(const char* pattern)
    {
        int error = 0;
        PCRE2_SIZE offset = 0;
        code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, PCRE2_UTF | PCRE2_UCP,
                             &error, &offset, nullptr);
        data = pcre2_match_data_create_from_pattern(code, nullptr);
    }
    pcre2_code* code;
    pcre2_match_data* data;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Bare* bare[sizeof kPatterns / sizeof kPatterns[0]];
    if (size == 0) {
        return 0;
    }
    const size_t which = data[0] % (sizeof kPatterns / sizeof kPatterns[0]);
    if (bare[which] == nullptr) {
        bare[which] = new Bare(kPatterns[which]);
    }
    std::string subject;
    for (size_t i = 1; i < size && data[i] != 0; ++i) {
        if (data[i] < 0x20) {
            subject.append(data[i], static_cast<char>('a' + i % 26));
        } else {
            subject.push_back(static_cast<char>(data[i]));
        }
    }
    const int expected = pcre2_match(bare[which]->code, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0,
                                     0, bare[which]->data, nullptr);
    const bool utfError = expected <= PCRE2_ERROR_UTF8_ERR1 && expected >= PCRE2_ERROR_UTF8_ERR21;
    check(qx::isValidUtf8(subject.data(), subject.size()) == !utfError, "validity");
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(bare[which]->data);

    // A fresh object per run holds the thread's cached record, whose matches
    // move from the interpreter to the JIT.
    CQxRegExp re(kPatterns[which]);
    for (int round = 0; round < 2; ++round) {
        const int start = re.RegFind(subject.c_str());
        check(re.ParseErrorLocation() == expected, "stored status");
        check(start == (expected >= 0 ? static_cast<int>(ovector[0]) : -1), "match start");
        if (expected >= 0) {
            check(re.GetFindLen() == static_cast<int>(ovector[1] - ovector[0]), "match length");
        }
        check(Match(kPatterns[which], subject.c_str()) == (expected >= 0 ? 1 : 5), "one-shot result");
    }
    return 0;
}
