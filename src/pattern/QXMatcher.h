// The compiled-pattern record: one compiled regular expression and the state
// of its last match, shared by reference count among its holders (cache
// entries, CQxRegExp objects and their copies on any thread, one-shot calls).
#pragma once

#include <qxi18n/frame.h>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <atomic>
#include <memory>
#include <string>

namespace qx {

struct SearchCodes;

// How a record's matches run. Every record starts in the interpreter; its
// second match JIT-compiles it, since a JIT compile costs as much as several
// interpreted matches and pays back only for patterns that are used again. A
// pattern the JIT does not answer for as the interpreter does (JitTrust.h) is
// Unavailable from the start.
enum class JitTier : unsigned char {
    FirstMatch,   // no match has run yet
    Pending,      // one match ran; the next one JIT-compiles
    Compiled,     // matches run in the JIT, limit errors are redone interpreted
    Unavailable,  // JIT compiling failed, or the JIT is not trusted: every match is interpreted
};

struct QXMatcher {
    QXMatcher();
    ~QXMatcher();
    QXMatcher(const QXMatcher&) = delete;
    QXMatcher& operator=(const QXMatcher&) = delete;

    // Taken only by CQxRegExp::lock() and release().
    CpaLock userLock;
    // The pattern as compiled with PCRE2_UTF | PCRE2_UCP: every interpreted
    // match runs it.
    pcre2_code* code = nullptr;
    // One offset pair per capture group plus the whole match.
    pcre2_match_data* matchData = nullptr;
    // Its offsets, which stay where they are for the match data's lifetime.
    PCRE2_SIZE* ovector = nullptr;
    // No group can lie outside the match (the pattern has no lookaround, \K
    // or verb), so the match's own offsets bound the span a match keeps.
    bool groupsInsideMatch = false;
    // The part of the last successful match's subject that its groups cover.
    std::string subject;
    std::string pattern;
    // Holders on any thread add and drop references; the count is atomic, so
    // no holder waits on another.
    std::atomic<int> referenceCount{1};
    int parseError = 0;
    // PCRE2's error offset after compiling, then each match's return code.
    int lastStatus = 0;
    bool valid = false;
    // A match has succeeded, so the offsets hold values (until a later failure
    // makes lastStatus negative).
    bool matched = false;
    // The JIT answers for the pattern as the interpreter does (JitTrust.h),
    // compiled from jitPattern where that is not empty.
    bool jitPlanned = false;
    JitTier jitTier = JitTier::FirstMatch;
    std::string jitPattern;
    // What the JIT runs for matches of whole subjects: `code` itself, or the
    // pattern compiled again from jitPattern; null until the JIT compiles.
    pcre2_code* jitCode = nullptr;
    // What searches from an offset add (OffsetSearch.h), made by the first.
    std::unique_ptr<SearchCodes> search;
    // Offset in the searched text of subject's first byte.
    size_t subjectBase = 0;
};

// Compiles `pattern` (not null) with PCRE2_UTF | PCRE2_UCP into a new record
// with one reference, valid or not. Throws std::bad_alloc when memory runs out.
QXMatcher* compilePattern(const char* pattern);

// Adds one holder's reference.
void addReference(QXMatcher* record);

// Drops one holder's reference; the last one destroys the record.
void releaseReference(QXMatcher* record);

// Which engine a match may use: the record's tier, or the interpreter only.
enum class MatchRoute { Tiered, InterpreterOnly };

// The matching step: searches the `length` bytes at `subject` and stores
// PCRE2's return code in lastStatus; a match keeps the span of the subject
// that its groups cover. Returns the match start, or -1 when nothing matched
// (a record without code leaves its state alone).
int matchRecord(QXMatcher* record, const char* subject, size_t length, MatchRoute route = MatchRoute::Tiered);

// Copies into the record the span of `subject` that the `pairs` offset pairs
// of its match data cover, from the first to the last offset of any set
// group, and notes where it began (subjectBase).
void keepMatchedSpan(QXMatcher* record, const char* subject, uint32_t pairs);

// JIT-compiles the record now, unless its tier is already decided; true when
// its matches then run in the JIT.
bool jitCompileRecord(QXMatcher* record);

// Moves a tier one step on for a match that is about to run (FirstMatch to
// Pending, Pending to Compiled or Unavailable, JIT-compiling `code` for it);
// true when that match runs in the JIT. `compile` JIT-compiles and reports
// success.
template <class Compile>
bool advanceTier(JitTier& tier, Compile&& compile)
{
    switch (tier) {
    case JitTier::FirstMatch:
        tier = JitTier::Pending;
        return false;
    case JitTier::Pending:
        tier = compile() ? JitTier::Compiled : JitTier::Unavailable;
        return tier == JitTier::Compiled;
    case JitTier::Compiled:
        return true;
    case JitTier::Unavailable:
        return false;
    }
    return false;
}

// Errors with which the JIT gives up where the interpreter may still decide
// the match: its own stack limit, and the limits that JIT and interpreter
// count differently.
bool isJitResourceLimit(int rc);

}  // namespace qx
