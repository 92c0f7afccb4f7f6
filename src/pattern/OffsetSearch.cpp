// A search from an offset runs on pieces of well-formed text. Each piece is
// handed to PCRE2 as a subject of its own: it begins far enough before the
// start for every lookbehind the pattern can make (or where the fragment
// begins), and ends where the fragment ends, its end checked before the run,
// or for a long fragment at a checked point ahead. A run on a piece whose end
// is the fragment's end is the answer for that fragment on either engine. A
// long fragment would cost a check to its end on every search, the square of
// its length when walking match after match, so it is searched without that:
// in the JIT by code compiled to match in any UTF-8, whose answer stands once
// the text up to the match's end (and the character after it) proves
// well-formed, every attempt before it having begun and ended in well-formed
// text; in the interpreter on growing checked windows with hard partial
// matching, whose complete match never depended on a byte beyond the window.
// Runs that must fail \A, \z, \Z or \G at a fragment's ends take code with a
// callout before every item, in the interpreter.
#include "pattern/OffsetSearch.h"

#include "pattern/JitTrust.h"
#include "unicode/Kernels.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace {

// Well-formed bytes checked ahead of the start before a fragment counts as
// long: a short line is checked to its end at once, a longer one up to the
// match the JIT finds.
constexpr size_t kShortFragment = 64;
// The first window of an interpreted search of a long fragment: checking a
// kibibyte of UTF-8 costs little beside an interpreted match, and most lines
// end within it, so that their fragment is searched whole, optimizations on.
constexpr size_t kFirstWindow = 1024;
// Characters before a position that \b, \B and ^ in the multiline mode read
// (a CR LF before a line start is two).
constexpr size_t kAssertionReach = 2;

bool isContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The length of the well-formed character at `at`, or 0.
size_t characterAt(const char* text, size_t at, size_t length)
{
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    const size_t expected = lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
    if (expected <= 1 || expected > length - at) {
        return expected == 1 ? 1 : 0;
    }
    return qx::validUtf8Prefix(text + at, expected) == expected ? expected : 0;
}

// The first character boundary at or after `from` that begins a well-formed
// character, or `length`.
size_t skipToCharacter(const char* text, size_t length, size_t from)
{
    while (from < length && characterAt(text, from, length) == 0) {
        ++from;
    }
    return from;
}

// The lead byte of the character that ends just before `at`, or of the one
// that `at` lies inside: the nearest byte before `at` that is no continuation
// byte, three bytes back at most (the byte four back when none is).
size_t leadBefore(const char* text, size_t at)
{
    size_t lead = at - 1;
    while (lead > 0 && at - lead < 4 && isContinuation(text[lead])) {
        --lead;
    }
    return lead;
}

// Where a search asked to start at `start` begins. The positions of a subject
// are its start and end and the boundaries of its well-formed characters,
// the ends of a fragment among them: a start inside a character moves to its
// end, a start inside an ill-formed sequence to the next character.
size_t searchStart(const char* text, size_t length, size_t start)
{
    if (start == 0 || start >= length) {
        return start;
    }
    const size_t lead = leadBefore(text, start);
    const size_t before = characterAt(text, lead, length);
    if (lead + before > start) {
        return lead + before;  // inside a character
    }
    if (lead + before == start || characterAt(text, start, length) != 0) {
        return start;
    }
    return skipToCharacter(text, length, start);
}

bool isRegionalIndicator(const char* at)
{
    // U+1F1E6..U+1F1FF: F0 9F 87 A6..BF.
    return static_cast<unsigned char>(at[0]) == 0xF0 && static_cast<unsigned char>(at[1]) == 0x9F &&
           static_cast<unsigned char>(at[2]) == 0x87 && static_cast<unsigned char>(at[3]) >= 0xA6 &&
           static_cast<unsigned char>(at[3]) <= 0xBF;
}

// What lies before the text handed to PCRE2.
enum class Context {
    SubjectStart,    // nothing: the piece begins the subject
    AfterIllFormed,  // an ill-formed sequence: the piece begins a fragment
    Inside,          // well-formed text that no match of the pattern reads
};

struct Before {
    size_t begin;
    Context kind;
};

// Where the piece for a search from `at` begins: `reach` characters before
// it, or where the subject or the fragment begins if that is nearer; with
// `graphemes`, also before every regional indicator that precedes that point.
Before contextBefore(const char* text, size_t length, size_t at, size_t reach, bool graphemes)
{
    size_t position = at;
    for (size_t steps = 0; steps < reach; ++steps) {
        if (position == 0) {
            return {0, Context::SubjectStart};
        }
        const size_t lead = leadBefore(text, position);
        if (characterAt(text, lead, length) != position - lead) {
            return {position, Context::AfterIllFormed};
        }
        position = lead;
    }
    while (graphemes && position >= 4 && isRegionalIndicator(text + position - 4)) {
        position -= 4;
    }
    return {position, position == 0 ? Context::SubjectStart : Context::Inside};
}

struct Ahead {
    // The text from the checked point on is well-formed up to here.
    size_t end;
    // `end` is where the fragment ends: an ill-formed sequence or the subject's end.
    bool fragmentEnd;
};

// The length of the longest well-formed prefix of the `length` bytes at
// `text`. A short text is mostly ASCII and is passed over a word at a time
// first: that costs less than the set-up of the vector check.
size_t wellFormedPrefix(const char* text, size_t length)
{
    size_t ascii = 0;
    if (length <= 2 * kShortFragment) {
        for (uint64_t word = 0; ascii + 8 <= length; ascii += 8) {
            memcpy(&word, text + ascii, 8);
            if ((word & 0x8080808080808080ULL) != 0) {
                break;
            }
        }
        while (ascii < length && static_cast<unsigned char>(text[ascii]) < 0x80) {
            ++ascii;
        }
        if (ascii == length) {
            return length;
        }
    }
    return ascii + qx::validUtf8Prefix(text + ascii, length - ascii);
}

// Checks the text from `from` (a character boundary) to at least `limit`, or to
// where the fragment ends if that is nearer.
Ahead wellFormedAhead(const char* text, size_t length, size_t from, size_t limit)
{
    // A character cut off by the limit is checked whole: three bytes more
    // hold the rest of any character that begins before the limit.
    const size_t checked = limit >= length || length - limit <= 3 ? length : limit + 3;
    const size_t end = from + wellFormedPrefix(text + from, checked - from);
    return {end, checked == length || end < limit};
}

struct Piece {
    size_t begin;  // where the text handed to PCRE2 begins
    Context kind;
    size_t start;  // where the search begins
    size_t end;    // where the text handed to PCRE2 ends
};

struct Outcome {
    int rc;
    // After no match, where the searched fragment ended.
    size_t fragmentEnd;
};

// Which of \A, \z, \Z and \G a run must fail; the callout of every item
// fails them where the item is one of them.
struct CalloutRules {
    const char* pattern;
    bool failStart;
    bool failEnd;
    bool failSearchStart;

    bool any() const { return failStart || failEnd || failSearchStart; }
};

int failBoundaries(pcre2_callout_block* block, void* data)
{
    const auto* rules = static_cast<const CalloutRules*>(data);
    if (block->next_item_length < 2) {
        return 0;
    }
    const char* item = rules->pattern + block->pattern_position;
    if (item[0] != '\\') {
        return 0;
    }
    switch (item[1]) {
    case 'A':
        return rules->failStart ? 1 : 0;
    case 'z':
    case 'Z':
        return rules->failEnd ? 1 : 0;
    case 'G':
        return rules->failSearchStart ? 1 : 0;
    default:
        return 0;
    }
}

// Occurrences in `pattern` of any of `needles`.
size_t countOf(const std::string& pattern, std::initializer_list<const char*> needles)
{
    size_t count = 0;
    for (const char* needle : needles) {
        for (size_t at = pattern.find(needle); at != std::string::npos; at = pattern.find(needle, at + 1)) {
            ++count;
        }
    }
    return count;
}

// Reads from the pattern text what searches need to know. The reading is
// loose where it may count too much: an escape or a group spelled inside a
// class or quoted text also counts.
void readPattern(qx::SearchCodes& codes, const qx::QXMatcher* record)
{
    const std::string& pattern = record->pattern;
    for (size_t i = 0; i + 1 < pattern.size(); ++i) {
        if (pattern[i] != '\\') {
            continue;
        }
        switch (pattern[++i]) {
        case 'A':
            codes.startAnchor = true;
            break;
        case 'z':
        case 'Z':
            codes.endAnchor = true;
            break;
        case 'G':
            codes.searchStart = true;
            break;
        case 'X':
            codes.graphemes = true;
            break;
        default:
            break;
        }
    }
    // A lookbehind reads back at most the largest single lookbehind, and a
    // nested one from where the outer one went: the sum over all of them
    // bounds any chain, each with the characters an assertion at its start
    // reads. A subroutine call may take a lookbehind into another any number
    // of times, so it leaves the reach unbounded. PCRE2 counts the character
    // that \b and \B read as a lookbehind of one. Every spelling counts:
    // (?<=, (?<!, the non-atomic (?<*, and the names (*plb:, (*nlb:, (*naplb:
    // and (*..._lookbehind:.
    uint32_t largest = 0;
    pcre2_pattern_info(record->code, PCRE2_INFO_MAXLOOKBEHIND, &largest);
    const size_t lookbehinds = countOf(pattern, {"(?<=", "(?<!", "(?<*", "lb:", "lookbehind:"});
    bool calls = countOf(pattern, {"(?R", "(?&", "(?P>", "\\g<", "\\g'"}) > 0;
    for (size_t at = pattern.find("(?"); at != std::string::npos && !calls; at = pattern.find("(?", at + 1)) {
        const char next = pattern.c_str()[at + 2];
        const char after = next == '+' || next == '-' ? pattern.c_str()[at + 3] : next;
        calls = after >= '0' && after <= '9';
    }
    if (lookbehinds == 0) {
        codes.reach = largest <= 1 ? kAssertionReach : SIZE_MAX;
    } else if (calls) {
        codes.reach = SIZE_MAX;
    } else {
        codes.reach = kAssertionReach + lookbehinds * (largest + kAssertionReach);
    }
}

// The JIT code searches use, compiled now; false when the JIT cannot serve.
bool compileSearchJit(const qx::QXMatcher* record, qx::SearchCodes& codes)
{
    if (!record->jitPlanned) {
        return false;
    }
    if (codes.jitCode == nullptr) {
        const std::string& text = record->jitPattern.empty() ? record->pattern : record->jitPattern;
        int error = 0;
        PCRE2_SIZE errorOffset = 0;
        codes.jitCode = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text.c_str()), text.size(),
                                      PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF, &error, &errorOffset, nullptr);
        if (codes.jitCode == nullptr) {
            return false;
        }
    }
    return pcre2_jit_compile(codes.jitCode, PCRE2_JIT_COMPLETE) == 0;
}

class Search {
public:
    Search(qx::QXMatcher* record, const char* text, size_t length, size_t requested)
        : m_record(record), m_codes(*record->search), m_text(text), m_length(length), m_requested(requested)
    {
    }

    // The search from `start`, fragment by fragment; PCRE2's code, with the
    // offsets of a match in the subject's terms.
    int run(size_t start)
    {
        for (;;) {
            const Before before = contextBefore(m_text, m_length, start, m_codes.reach, m_codes.graphemes);
            const Ahead ahead = wellFormedAhead(m_text, m_length, start, start + kShortFragment);
            const Piece piece{before.begin, before.kind, start, ahead.end};
            const Outcome outcome = ahead.fragmentEnd ? whole(piece) : longFragment(piece);
            if (outcome.rc != PCRE2_ERROR_NOMATCH || outcome.fragmentEnd >= m_length) {
                return outcome.rc;
            }
            start = skipToCharacter(m_text, m_length, outcome.fragmentEnd);
        }
    }

private:
    // Makes a successful run's offsets count from the subject's start.
    int settle(int rc, const Piece& piece) const
    {
        if (rc > 0) {
            PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(m_record->matchData);
            for (int i = 0; i < 2 * rc; ++i) {
                if (ovector[i] != PCRE2_UNSET) {
                    ovector[i] += piece.begin;
                }
            }
        }
        return rc;
    }

    CalloutRules rulesFor(const Piece& piece, bool fragmentEnd) const
    {
        return {m_record->pattern.c_str(), m_codes.startAnchor && piece.kind == Context::AfterIllFormed,
                m_codes.endAnchor && fragmentEnd && piece.end < m_length,
                m_codes.searchStart && piece.start != m_requested};
    }

    uint32_t optionsFor(const Piece& piece, bool fragmentEnd) const
    {
        return (piece.begin > 0 ? PCRE2_NOTBOL : 0) | (fragmentEnd && piece.end < m_length ? PCRE2_NOTEOL : 0);
    }

    int interpret(const Piece& piece, uint32_t options, const CalloutRules& rules)
    {
        const auto* text = reinterpret_cast<PCRE2_SPTR>(m_text + piece.begin);
        options |= PCRE2_NO_UTF_CHECK | PCRE2_NO_JIT;
        if (!rules.any()) {
            return pcre2_match(m_record->code, text, piece.end - piece.begin, piece.start - piece.begin, options,
                               m_record->matchData, nullptr);
        }
        if (m_codes.calloutCode == nullptr) {
            int error = 0;
            PCRE2_SIZE errorOffset = 0;
            m_codes.calloutCode = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(m_record->pattern.c_str()),
                                                m_record->pattern.size(), PCRE2_UTF | PCRE2_UCP | PCRE2_AUTO_CALLOUT,
                                                &error, &errorOffset, nullptr);
            m_codes.calloutContext = pcre2_match_context_create(nullptr);
            if (m_codes.calloutCode == nullptr || m_codes.calloutContext == nullptr) {
                throw std::bad_alloc();
            }
        }
        pcre2_set_callout(m_codes.calloutContext, failBoundaries, const_cast<CalloutRules*>(&rules));
        return pcre2_match(m_codes.calloutCode, text, piece.end - piece.begin, piece.start - piece.begin, options,
                           m_record->matchData, m_codes.calloutContext);
    }

    int jit(const Piece& piece, size_t end, uint32_t options)
    {
        return pcre2_jit_match(m_codes.jitCode, reinterpret_cast<PCRE2_SPTR>(m_text + piece.begin), end - piece.begin,
                               piece.start - piece.begin, options, m_record->matchData, nullptr);
    }

    // A piece that ends where its fragment ends: the record's engine by its
    // tier, the interpreter where a boundary escape must fail. An interpreted
    // first search that stops at a limit takes the JIT's answer at once,
    // unless the JIT stops at a limit too, as every later search would.
    Outcome whole(const Piece& piece)
    {
        const uint32_t options = optionsFor(piece, true);
        const CalloutRules rules = rulesFor(piece, true);
        const bool tiered = !rules.any() && qx::jitAllowed();
        if (tiered && qx::advanceTier(m_codes.jitTier, [this] { return compileSearchJit(m_record, m_codes); })) {
            const int rc = jit(piece, piece.end, options);
            if (!qx::isJitResourceLimit(rc)) {
                return {settle(rc, piece), piece.end};
            }
            return {settle(interpret(piece, options, rules), piece), piece.end};
        }
        int rc = interpret(piece, options, rules);
        if (tiered && qx::isJitResourceLimit(rc) && m_codes.jitTier == qx::JitTier::Pending) {
            m_codes.jitTier = compileSearchJit(m_record, m_codes) ? qx::JitTier::Compiled : qx::JitTier::Unavailable;
            if (m_codes.jitTier == qx::JitTier::Compiled) {
                const int jitRc = jit(piece, piece.end, options);
                rc = qx::isJitResourceLimit(jitRc) ? rc : jitRc;
            }
        }
        return {settle(rc, piece), piece.end};
    }

    // A piece checked up to piece.end, whose fragment goes on beyond it. The
    // JIT sees the piece's start as a subject's start, right for a fragment's
    // start but for \A, and right for a start inside it since no match reads
    // that far back.
    Outcome longFragment(const Piece& piece)
    {
        const CalloutRules rules = rulesFor(piece, false);
        if (qx::jitAllowed() && !rules.any()) {
            if (m_codes.jitTier == qx::JitTier::FirstMatch || m_codes.jitTier == qx::JitTier::Pending) {
                m_codes.jitTier = compileSearchJit(m_record, m_codes) ? qx::JitTier::Compiled
                                                                      : qx::JitTier::Unavailable;
            }
            if (m_codes.jitTier == qx::JitTier::Compiled) {
                const int rc = jit(piece, m_length, piece.begin > 0 ? PCRE2_NOTBOL : 0);
                if (!qx::isJitResourceLimit(rc)) {
                    return confirmJit(piece, rc);
                }
            }
        }
        return inWindows(piece);
    }

    // The JIT's answer over the rest of the subject stands when the text it
    // decided on proves well-formed; where it does not, the fragment's end is
    // now known and the fragment is searched whole.
    Outcome confirmJit(const Piece& piece, int rc)
    {
        if (rc < 0 && rc != PCRE2_ERROR_NOMATCH) {
            return {rc, m_length};
        }
        size_t needed = m_length;
        if (rc >= 0) {
            const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(m_record->matchData);
            size_t high = 0;
            for (int i = 0; i < 2 * rc; ++i) {
                if (ovector[i] != PCRE2_UNSET) {
                    high = std::max<size_t>(high, ovector[i]);
                }
            }
            // The character after the match, which $ and \b read, too.
            needed = std::min(m_length, piece.begin + high + 4);
        }
        const Ahead ahead = needed > piece.end ? wellFormedAhead(m_text, m_length, piece.end, needed)
                                               : Ahead{piece.end, false};
        if (!ahead.fragmentEnd || ahead.end >= needed) {
            return {settle(rc, piece), m_length};
        }
        return whole({piece.begin, piece.kind, piece.start, ahead.end});
    }

    // Hard partial matching on windows that grow fourfold: a complete match
    // in a window is the fragment's answer; anything else looks further.
    Outcome inWindows(const Piece& first)
    {
        Piece piece = first;
        if (piece.end - piece.start < kFirstWindow) {
            const Ahead ahead = wellFormedAhead(m_text, m_length, piece.end, piece.start + kFirstWindow);
            piece.end = ahead.end;
            if (ahead.fragmentEnd) {
                return whole(piece);
            }
        }
        const CalloutRules rules = rulesFor(piece, false);
        for (;;) {
            const int rc = interpret(piece, optionsFor(piece, false) | PCRE2_PARTIAL_HARD, rules);
            if (rc >= 0) {
                return {settle(rc, piece), m_length};
            }
            if (rc != PCRE2_ERROR_NOMATCH && rc != PCRE2_ERROR_PARTIAL) {
                return {rc, m_length};
            }
            const size_t window = piece.end - piece.start;
            const size_t limit = window > (m_length - piece.start) / 4 ? m_length : piece.start + 4 * window;
            const Ahead ahead = wellFormedAhead(m_text, m_length, piece.end, limit);
            piece.end = ahead.end;
            if (ahead.fragmentEnd) {
                return whole(piece);
            }
        }
    }

    qx::QXMatcher* m_record;
    qx::SearchCodes& m_codes;
    const char* m_text;
    size_t m_length;
    size_t m_requested;
};

}  // namespace

qx::SearchCodes::~SearchCodes()
{
    if (jitCode != nullptr) {
        pcre2_code_free(jitCode);
    }
    if (calloutCode != nullptr) {
        pcre2_code_free(calloutCode);
    }
    if (calloutContext != nullptr) {
        pcre2_match_context_free(calloutContext);
    }
}

int qx::searchRecord(qx::QXMatcher* record, const char* subject, size_t length, size_t start)
{
    if (record->code == nullptr || record->matchData == nullptr) {
        return -1;
    }
    if (start > length) {
        record->lastStatus = PCRE2_ERROR_BADOFFSET;
        return -1;
    }
    if (record->search == nullptr) {
        record->search.reset(new qx::SearchCodes());
        readPattern(*record->search, record);
    }
    const int rc = Search(record, subject, length, start).run(searchStart(subject, length, start));
    record->lastStatus = rc;
    if (rc < 0) {
        return -1;
    }
    keepMatchedSpan(record, subject, static_cast<uint32_t>(rc));
    return static_cast<int>(pcre2_get_ovector_pointer(record->matchData)[0]);
}
