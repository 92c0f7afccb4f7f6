#include "pattern/QXMatcher.h"

#include "text/Utf8Validation.h"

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

bool qx::jitCompileRecord(qx::QXMatcher* record)
{
    if (record->code == nullptr) {
        return false;
    }
    if (record->jitTier == qx::JitTier::FirstMatch || record->jitTier == qx::JitTier::Pending) {
        // Any failure (no JIT in this PCRE2, executable memory refused, out of
        // memory) leaves the interpreter, which gives the same results.
        const int rc = pcre2_jit_compile(record->code, PCRE2_JIT_COMPLETE);
        record->jitTier = rc == 0 ? qx::JitTier::Compiled : qx::JitTier::Unavailable;
    }
    return record->jitTier == qx::JitTier::Compiled;
}

namespace {

// Errors with which the JIT gives up where the interpreter may still decide
// the match: its own stack limit, and the limits that JIT and interpreter
// count differently.
bool isJitResourceLimit(int rc)
{
    return rc == PCRE2_ERROR_JIT_STACKLIMIT || rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT ||
           rc == PCRE2_ERROR_HEAPLIMIT || rc == PCRE2_ERROR_NOMEMORY;
}

}  // namespace

int qx::matchRecord(qx::QXMatcher* record, const char* subject, size_t length, qx::MatchRoute route)
{
    if (record->code == nullptr || record->matchData == nullptr) {
        return -1;
    }
    record->subject.assign(subject, length);
    const PCRE2_SPTR text = reinterpret_cast<PCRE2_SPTR>(record->subject.data());
    const PCRE2_SIZE size = record->subject.size();
    // A subject that passes the library's own UTF-8 check spares PCRE2 its
    // slower one; any other goes to PCRE2 with its check on, so that the error
    // code and offset are PCRE2's own.
    const bool validSubject = qx::isValidUtf8(record->subject.data(), size);
    const uint32_t options = validSubject ? PCRE2_NO_UTF_CHECK : 0;

    bool useJit = false;
    if (route == qx::MatchRoute::Tiered) {
        switch (record->jitTier) {
        case qx::JitTier::FirstMatch:
            record->jitTier = qx::JitTier::Pending;
            break;
        case qx::JitTier::Pending:
            useJit = qx::jitCompileRecord(record);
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
        rc = validSubject ? pcre2_jit_match(record->code, text, size, 0, 0, record->matchData, nullptr)
                          : pcre2_match(record->code, text, size, 0, 0, record->matchData, nullptr);
    }
    if (!useJit || isJitResourceLimit(rc)) {
        rc = pcre2_match(record->code, text, size, 0, options | PCRE2_NO_JIT, record->matchData, nullptr);
    }
    record->lastStatus = rc;
    if (rc < 0) {
        return -1;
    }
    record->matched = true;
    return static_cast<int>(pcre2_get_ovector_pointer(record->matchData)[0]);
}
