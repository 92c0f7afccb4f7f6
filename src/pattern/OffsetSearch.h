// Searching a subject from an offset, the bytes before it serving as context,
// in any bytes: well-formed UTF-8 or not.
//
// Ill-formed UTF-8 splits the subject into fragments of well-formed text, and
// the search runs fragment by fragment, as PCRE2 documents for
// PCRE2_MATCH_INVALID_UTF: an ill-formed sequence matches no pattern item, no
// match or lookbehind crosses it, \b and \B see a fragment's ends as the
// subject's ends, and a fragment's ends are no line ends or subject ends for
// ^, $, \A, \z, \Z. A match may begin at the subject's start and end and at
// every boundary of a well-formed character, a fragment's ends included: a
// start inside a character moves to its end, a start inside an ill-formed
// sequence to the next character; \G holds only where the search begins at
// the start it was given. The library checks the UTF-8 itself and hands PCRE2 only
// well-formed text, so both engines see the same bytes and every lookbehind
// the whole context it needs (PCRE2's own check lets a lookbehind see only as
// far back as its largest single lookbehind, too little for nested ones).
#pragma once

#include "pattern/QXMatcher.h"

#include <cstddef>

namespace qx {

// What a record's searches add to it, made by its first search.
struct SearchCodes {
    SearchCodes() = default;
    ~SearchCodes();
    SearchCodes(const SearchCodes&) = delete;
    SearchCodes& operator=(const SearchCodes&) = delete;

    // How many characters before the start a match can read: SIZE_MAX when
    // the pattern text does not bound it.
    size_t reach = 0;
    // The pattern holds \X, whose rule for regional indicators reads back
    // over every indicator before it.
    bool graphemes = false;
    // The pattern holds \A, \z or \Z, or \G: a run that does not start at the
    // subject's start, end at its end, or begin where the search was asked to
    // begin must fail them.
    bool startAnchor = false;
    bool endAnchor = false;
    bool searchStart = false;
    // The pattern (from its JIT plan) compiled with PCRE2_MATCH_INVALID_UTF for
    // the JIT, which then reads any bytes safely; null before it is needed,
    // or when the JIT is not trusted with the pattern.
    pcre2_code* jitCode = nullptr;
    JitTier jitTier = JitTier::FirstMatch;
    // The pattern compiled with a callout before every item, which the
    // interpreter runs where \A, \z, \Z or \G must fail; null before.
    pcre2_code* calloutCode = nullptr;
    pcre2_match_context* calloutContext = nullptr;
};

// Searches the `length` bytes at `subject` for the first match starting at or
// after `start`. Keeps a copy of only the span that the match's groups cover
// (subjectBase tells where it began), so walking every match of a long text
// costs time linear in its length. Returns the match start, or -1 (lastStatus
// holds PCRE2's code). Throws std::bad_alloc when memory runs out.
int searchRecord(QXMatcher* record, const char* subject, size_t length, size_t start);

}  // namespace qx
