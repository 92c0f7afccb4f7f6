#include "pattern/QXMatcher.h"

#include "pattern/JitTrust.h"
#include "unicode/Kernels.h"

#include <new>

qx::QXMatcher::QXMatcher() = default;

qx::QXMatcher::~QXMatcher()
{
    if (matchData != nullptr) {
        pcre2_match_data_free(matchData);
    }
    if (code != nullptr) {
        pcre2_code_free(code);
    }
    if (searchCode != nullptr) {
        pcre2_code_free(searchCode);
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
    record->valid = true;
    record->parseError = 0;
    if (!qx::jitTrusted(record->code, record->pattern.c_str())) {
        record->jitTier = qx::JitTier::Unavailable;
        record->searchJitTier = qx::JitTier::Unavailable;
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

// JIT-compiles `code` unless its tier is already decided; true when its
// matches then run in the JIT.
bool jitCompile(pcre2_code* code, qx::JitTier& tier)
{
    if (tier == qx::JitTier::FirstMatch || tier == qx::JitTier::Pending) {
        // Any failure (no JIT in this PCRE2, executable memory refused, out of
        // memory) leaves the interpreter, which gives the same results.
        const int rc = pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
        tier = rc == 0 ? qx::JitTier::Compiled : qx::JitTier::Unavailable;
    }
    return tier == qx::JitTier::Compiled;
}

// Errors with which the JIT gives up where the interpreter may still decide
// the match: its own stack limit, and the limits that JIT and interpreter
// count differently.
bool isJitResourceLimit(int rc)
{
    return rc == PCRE2_ERROR_JIT_STACKLIMIT || rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT ||
           rc == PCRE2_ERROR_HEAPLIMIT || rc == PCRE2_ERROR_NOMEMORY;
}

// An interpreted search of code compiled with PCRE2_MATCH_INVALID_UTF, which
// checks the UTF-8 of the subject from `start` (less the longest lookbehind)
// to its end on every call: searching a long subject match after match would
// cost the square of its length. The search runs first on growing windows of
// the subject from `start` with PCRE2_PARTIAL_HARD, which reports any attempt
// that reaches the window's end (or asks about it) as partial. A complete
// match in a window therefore never depended on a byte beyond it and is the
// whole subject's answer; anything else (no match, partial, an error) grows
// the window, and the last run is the whole subject's own. Only well-formed
// windows are searched so: PCRE2 ends a match attempt at an ill-formed
// sequence as at the subject's end, but does not report it as partial there.
int interpretInWindows(pcre2_code* code, PCRE2_SPTR text, PCRE2_SIZE size, PCRE2_SIZE start,
                       pcre2_match_data* matchData)
{
    constexpr PCRE2_SIZE kFirstWindow = 256;
    for (PCRE2_SIZE window = kFirstWindow; window < size - start; window *= 4) {
        PCRE2_SIZE end = start + window;
        // A window ends on a character boundary: a cut sequence would read as
        // ill-formed, a barrier that the whole subject does not have.
        for (int i = 0; i < 3 && end < size && (text[end] & 0xC0) == 0x80; ++i) {
            ++end;
        }
        if (!qx::isValidUtf8(reinterpret_cast<const char*>(text + start), end - start)) {
            break;
        }
        const int rc = pcre2_match(code, text, end, start, PCRE2_PARTIAL_HARD | PCRE2_NO_JIT, matchData, nullptr);
        if (rc >= 0) {
            return rc;
        }
        if (rc != PCRE2_ERROR_NOMATCH && rc != PCRE2_ERROR_PARTIAL) {
            break;
        }
    }
    return pcre2_match(code, text, size, start, PCRE2_NO_JIT, matchData, nullptr);
}

// One match of `code` (whose tier is `tier`) into the record's match data,
// interpreted on a record's first match and JIT-compiled on its second; a JIT
// limit error is redone interpreted. A subject the caller found valid UTF-8
// skips PCRE2's own check; a search (code matching in invalid UTF-8 too) is
// interpreted in windows. Returns PCRE2's code.
int runMatch(qx::QXMatcher* record, pcre2_code* code, qx::JitTier& tier, PCRE2_SPTR text, PCRE2_SIZE size,
             PCRE2_SIZE start, qx::MatchRoute route, bool validSubject, bool search = false)
{
    bool useJit = false;
    if (route == qx::MatchRoute::Tiered && qx::jitAllowed()) {
        switch (tier) {
        case qx::JitTier::FirstMatch:
            tier = qx::JitTier::Pending;
            break;
        case qx::JitTier::Pending:
            useJit = jitCompile(code, tier);
            break;
        case qx::JitTier::Compiled:
            useJit = true;
            break;
        case qx::JitTier::Unavailable:
            break;
        }
    }
    int rc = PCRE2_ERROR_NOMATCH;
    if (useJit) {
        // The JIT's own entry skips pcre2_match's checks of its arguments and
        // never checks UTF: it serves the subjects already found valid.
        rc = validSubject ? pcre2_jit_match(code, text, size, start, 0, record->matchData, nullptr)
                          : pcre2_match(code, text, size, start, 0, record->matchData, nullptr);
    }
    if (search && (!useJit || isJitResourceLimit(rc))) {
        rc = interpretInWindows(code, text, size, start, record->matchData);
    } else if (!useJit || isJitResourceLimit(rc)) {
        rc = pcre2_match(code, text, size, start, (validSubject ? PCRE2_NO_UTF_CHECK : 0) | PCRE2_NO_JIT,
                         record->matchData, nullptr);
    }
    return rc;
}

}  // namespace

bool qx::jitCompileRecord(qx::QXMatcher* record)
{
    if (record->code == nullptr || !qx::jitAllowed()) {
        return false;
    }
    return jitCompile(record->code, record->jitTier);
}

int qx::matchRecord(qx::QXMatcher* record, const char* subject, size_t length, qx::MatchRoute route)
{
    if (record->code == nullptr || record->matchData == nullptr) {
        return -1;
    }
    record->subject.assign(subject, length);
    record->subjectBase = 0;
    const PCRE2_SPTR text = reinterpret_cast<PCRE2_SPTR>(record->subject.data());
    // A subject that passes the library's own UTF-8 check spares PCRE2 its
    // slower one; any other goes to PCRE2 with its check on, so that the error
    // code and offset are PCRE2's own.
    const bool valid = qx::isValidUtf8(record->subject.data(), record->subject.size());
    const int rc = runMatch(record, record->code, record->jitTier, text, record->subject.size(), 0, route, valid);
    record->lastStatus = rc;
    if (rc < 0) {
        return -1;
    }
    record->matched = true;
    return static_cast<int>(pcre2_get_ovector_pointer(record->matchData)[0]);
}

int qx::searchRecord(qx::QXMatcher* record, const char* subject, size_t length, size_t start)
{
    if (record->code == nullptr || record->matchData == nullptr) {
        return -1;
    }
    if (record->searchCode == nullptr) {
        int error = 0;
        PCRE2_SIZE errorOffset = 0;
        record->searchCode = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(record->pattern.c_str()), PCRE2_ZERO_TERMINATED,
                                           PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF, &error, &errorOffset,
                                           nullptr);
        if (record->searchCode == nullptr) {
            record->lastStatus = PCRE2_ERROR_NOMEMORY;
            return -1;
        }
    }
    int rc = PCRE2_ERROR_BADOFFSET;
    if (start <= length) {
        // Compiled to match in invalid UTF-8 too, this code keeps PCRE2's own
        // handling. A start on a continuation byte is the interpreter's: it
        // skips to the next character, where the JIT would match at the start.
        const bool insideCharacter = start < length && (static_cast<unsigned char>(subject[start]) & 0xC0) == 0x80;
        rc = runMatch(record, record->searchCode, record->searchJitTier, reinterpret_cast<PCRE2_SPTR>(subject), length,
                      start, insideCharacter ? qx::MatchRoute::InterpreterOnly : qx::MatchRoute::Tiered, false, true);
    }
    record->lastStatus = rc;
    if (rc < 0) {
        return -1;
    }
    // Keep the span from the first to the last offset of any set group: a
    // lookbehind group or \K may place a group before the match start.
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(record->matchData);
    const uint32_t pairs = static_cast<uint32_t>(rc);
    size_t low = ovector[0];
    size_t high = ovector[1];
    for (uint32_t i = 0; i < 2 * pairs; ++i) {
        if (ovector[i] != PCRE2_UNSET) {
            low = ovector[i] < low ? ovector[i] : low;
            high = ovector[i] > high ? ovector[i] : high;
        }
    }
    record->subject.assign(subject + low, high - low);
    record->subjectBase = low;
    record->matched = true;
    return static_cast<int>(ovector[0]);
}
