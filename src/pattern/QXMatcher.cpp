#include "pattern/QXMatcher.h"

#include "pattern/JitTrust.h"
#include "pattern/OffsetSearch.h"
#include "unicode/Kernels.h"

#include <cstring>
#include <new>

namespace {

// Whether the `length` bytes at `text`, at most 16, are all ASCII: a short
// subject is most often, and then needs no decoding at all.
bool isShortAscii(const char* text, size_t length)
{
    uint64_t head = 0;
    uint64_t tail = 0;
    if (length >= 8) {
        memcpy(&head, text, 8);
        memcpy(&tail, text + length - 8, 8);
    } else {
        for (size_t i = 0; i < length; ++i) {
            head |= static_cast<unsigned char>(text[i]);
        }
    }
    return ((head | tail) & 0x8080808080808080ULL) == 0;
}

}  // namespace

qx::QXMatcher::QXMatcher() = default;

qx::QXMatcher::~QXMatcher()
{
    if (matchData != nullptr) {
        pcre2_match_data_free(matchData);
    }
    if (jitCode != nullptr && jitCode != code) {
        pcre2_code_free(jitCode);
    }
    if (code != nullptr) {
        pcre2_code_free(code);
    }
}

qx::QXMatcher* qx::compilePattern(const char* pattern)
{
    qx::QXMatcher* record = new qx::QXMatcher();
    try {
        record->pattern = pattern;
    } catch (...) {
        delete record;
        throw;
    }
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    record->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(record->pattern.c_str()), PCRE2_ZERO_TERMINATED,
                                 PCRE2_UTF | PCRE2_UCP, &error, &errorOffset, nullptr);
    record->lastStatus = static_cast<int>(errorOffset);
    if (record->code == nullptr && error == PCRE2_ERROR_HEAP_FAILED) {
        // Out of memory says nothing about the pattern: it is not reported as
        // one that does not compile.
        delete record;
        throw std::bad_alloc();
    }
    if (record->code == nullptr) {
        // Compile errors are numbered from 100; below zero are UTF-8 errors in
        // the pattern text itself.
        record->parseError = error >= 100 ? -1 : -5;
        return record;
    }
    record->matchData = pcre2_match_data_create_from_pattern(record->code, nullptr);
    if (record->matchData == nullptr) {
        delete record;
        throw std::bad_alloc();
    }
    record->ovector = pcre2_get_ovector_pointer(record->matchData);
    // Without lookarounds, \K or verbs, every group lies inside the match.
    // "(?*" is the short spelling of a non-atomic lookahead, "(?<*" of a
    // non-atomic lookbehind; the long ones begin with "(*".
    const std::string& text = record->pattern;
    record->groupsInsideMatch = text.find("(?=") == std::string::npos && text.find("(?!") == std::string::npos &&
                                text.find("(?*") == std::string::npos && text.find("(?<") == std::string::npos &&
                                text.find("\\K") == std::string::npos && text.find("(*") == std::string::npos;
    record->valid = true;
    record->parseError = 0;
    try {
        qx::JitPlan plan = qx::planJit(record->code, record->pattern.c_str());
        record->jitPlanned = plan.trusted;
        record->jitPattern = std::move(plan.text);
    } catch (...) {
        delete record;
        throw;
    }
    if (!record->jitPlanned) {
        record->jitTier = qx::JitTier::Unavailable;
    }
    return record;
}

void qx::addReference(qx::QXMatcher* record)
{
    record->referenceCount.fetch_add(1, std::memory_order_relaxed);
}

void qx::releaseReference(qx::QXMatcher* record)
{
    // Release order publishes this holder's last use of the record to the
    // holder that destroys it; acquire on the last release receives it.
    if (record->referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete record;
    }
}

namespace {

// JIT-compiles the record's code for matches of whole subjects: the record's
// own code, or its JIT plan's text compiled again. Any failure (no JIT in this
// PCRE2, executable memory refused, out of memory) leaves the interpreter,
// which gives the same results.
bool compileJitCode(qx::QXMatcher* record)
{
    if (record->jitCode == nullptr) {
        if (record->jitPattern.empty()) {
            record->jitCode = record->code;
        } else {
            int error = 0;
            PCRE2_SIZE errorOffset = 0;
            record->jitCode = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(record->jitPattern.c_str()),
                                            record->jitPattern.size(), PCRE2_UTF | PCRE2_UCP, &error, &errorOffset,
                                            nullptr);
            if (record->jitCode == nullptr) {
                return false;
            }
        }
    }
    return pcre2_jit_compile(record->jitCode, PCRE2_JIT_COMPLETE) == 0;
}

int runJit(qx::QXMatcher* record, PCRE2_SPTR text, PCRE2_SIZE size, bool validSubject)
{
    // The JIT's own entry skips pcre2_match's checks of its arguments and
    // never checks UTF: it serves the subjects already found valid.
    return validSubject ? pcre2_jit_match(record->jitCode, text, size, 0, 0, record->matchData, nullptr)
                        : pcre2_match(record->jitCode, text, size, 0, 0, record->matchData, nullptr);
}

// One match of the whole subject into the record's match data, interpreted
// on a record's first match and JIT-compiled on its second; a JIT limit error
// is redone interpreted. A first match that stops at a limit of the
// interpreter JIT-compiles the record at once and takes the JIT's answer
// unless the JIT stops at a limit too: the two engines count their limits
// differently, and every later match would give the JIT's answer. A subject
// the caller found valid UTF-8 skips PCRE2's own check. Returns PCRE2's code.
int runMatch(qx::QXMatcher* record, PCRE2_SPTR text, PCRE2_SIZE size, qx::MatchRoute route, bool validSubject)
{
    const bool tiered = route == qx::MatchRoute::Tiered && qx::jitAllowed();
    bool useJit = false;
    if (tiered) {
        useJit = qx::advanceTier(record->jitTier, [record] { return compileJitCode(record); });
    }
    int rc = PCRE2_ERROR_NOMATCH;
    if (useJit) {
        rc = runJit(record, text, size, validSubject);
    }
    if (!useJit || qx::isJitResourceLimit(rc)) {
        rc = pcre2_match(record->code, text, size, 0, (validSubject ? PCRE2_NO_UTF_CHECK : 0) | PCRE2_NO_JIT,
                         record->matchData, nullptr);
        if (!useJit && tiered && qx::isJitResourceLimit(rc) && qx::jitCompileRecord(record)) {
            const int jitRc = runJit(record, text, size, validSubject);
            rc = qx::isJitResourceLimit(jitRc) ? rc : jitRc;
        }
    }
    return rc;
}

}  // namespace

bool qx::isJitResourceLimit(int rc)
{
    return rc == PCRE2_ERROR_JIT_STACKLIMIT || rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT ||
           rc == PCRE2_ERROR_HEAPLIMIT || rc == PCRE2_ERROR_NOMEMORY;
}

bool qx::jitCompileRecord(qx::QXMatcher* record)
{
    if (record->code == nullptr || !qx::jitAllowed()) {
        return false;
    }
    if (record->jitTier == qx::JitTier::FirstMatch || record->jitTier == qx::JitTier::Pending) {
        record->jitTier = compileJitCode(record) ? qx::JitTier::Compiled : qx::JitTier::Unavailable;
    }
    return record->jitTier == qx::JitTier::Compiled;
}

int qx::matchRecord(qx::QXMatcher* record, const char* subject, size_t length, qx::MatchRoute route)
{
    if (record->code == nullptr || record->matchData == nullptr) {
        return -1;
    }
    // A subject that passes the library's own UTF-8 check spares PCRE2 its
    // slower one; any other goes to PCRE2 with its check on, so that the error
    // code and offset are PCRE2's own.
    const bool valid = (length <= 16 && isShortAscii(subject, length)) || qx::isValidUtf8(subject, length);
    const int rc = runMatch(record, reinterpret_cast<PCRE2_SPTR>(subject), length, route, valid);
    record->lastStatus = rc;
    if (rc < 0) {
        return -1;
    }
    keepMatchedSpan(record, subject, static_cast<uint32_t>(rc));
    return static_cast<int>(record->ovector[0]);
}

void qx::keepMatchedSpan(qx::QXMatcher* record, const char* subject, uint32_t pairs)
{
    // From the first to the last offset of any set group: a group inside a
    // lookaround, or \K, may place one outside the match.
    const PCRE2_SIZE* ovector = record->ovector;
    size_t low = ovector[0];
    size_t high = ovector[1];
    for (uint32_t i = record->groupsInsideMatch ? 2 * pairs : 2; i < 2 * pairs; ++i) {
        if (ovector[i] != PCRE2_UNSET) {
            low = ovector[i] < low ? ovector[i] : low;
            high = ovector[i] > high ? ovector[i] : high;
        }
    }
    record->subject.assign(subject + low, high - low);
    record->subjectBase = low;
    record->matched = true;
}
