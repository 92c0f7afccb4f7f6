// The compiled-pattern record: one compiled regular expression and the state
// of its last match, shared by reference count among its holders (cache
// entries, CQxRegExp objects and their copies on any thread, one-shot calls).
#pragma once

#include <qxi18n/frame.h>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <atomic>
#include <string>

namespace qx {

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
    pcre2_code* code = nullptr;
    // One offset pair per capture group plus the whole match.
    pcre2_match_data* matchData = nullptr;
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
    JitTier jitTier = JitTier::FirstMatch;
    // The pattern compiled once more with PCRE2_MATCH_INVALID_UTF for searches
    // from an offset (searchRecord), on the first such search; null before,
    // or when that compile failed. It has the same groups as `code`, so both
    // share matchData.
    pcre2_code* searchCode = nullptr;
    JitTier searchJitTier = JitTier::FirstMatch;
    // Offset in the searched text of subject's first byte: 0 after a match of a
    // whole subject, the start of the kept span after searchRecord.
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

// The matching step: copies `subject` (length bytes) into the record, searches
// it and stores PCRE2's return code in lastStatus. Returns the match start, or
// -1 when nothing matched (a record without code leaves its state alone).
int matchRecord(QXMatcher* record, const char* subject, size_t length, MatchRoute route = MatchRoute::Tiered);

// Searches the `length` bytes at `subject` for the first match starting at or
// after `start`, the bytes before it serving as context; ill-formed UTF-8
// matches nothing and no match crosses it. Keeps a copy of only the span that
// the match's groups cover (subjectBase tells where it began), so walking
// every match of a long text costs time linear in its length. Returns the match
// start, or -1 (lastStatus holds PCRE2's code).
int searchRecord(QXMatcher* record, const char* subject, size_t length, size_t start);

// JIT-compiles the record now, unless its tier is already decided; true when
// its matches then run in the JIT.
bool jitCompileRecord(QXMatcher* record);

}  // namespace qx
