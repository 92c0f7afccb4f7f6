// Whether a line matches, for a line too long to hold whole: it is given in
// pieces, and only the text from where a match may still begin is kept, so
// that grep -c, -l, -L and -q search a line of any length in bounded memory
// for the usual patterns. PCRE2's interpreter, with hard partial matching,
// tells on each piece whether an attempt reached its end and from where; the
// library's own search (CQxRegExp) answers at the line's end and at each
// ill-formed sequence, which no match crosses, so the answer is the one a
// search of the whole line gives.
#pragma once

#include <qxi18n/pattern.h>

#include <cstddef>
#include <string>

struct pcre2_real_code_8;
struct pcre2_real_match_data_8;

namespace qx::tool {

class LongLineMatcher {
public:
    explicit LongLineMatcher(const std::string& expression);
    ~LongLineMatcher();
    LongLineMatcher(const LongLineMatcher&) = delete;
    LongLineMatcher& operator=(const LongLineMatcher&) = delete;

    // Whether lines can be searched in pieces with this expression: not with
    // \A, \G, \C or \K, subroutine calls, backtracking verbs or callouts,
    // whose reach or effect a piece does not show.
    bool usable() const { return m_code != nullptr; }

    // Starts a line.
    void begin();
    // The next bytes of the line (no line end among them). True once the
    // line is known to match, or PCRE2 gave up (failed()): the rest of the
    // line need not be given.
    bool add(const char* data, size_t size);
    // The line has ended: whether it matches.
    bool finish();
    // PCRE2's error code when it gave up on the line (a limit), else 0.
    int failed() const { return m_failed; }
    // The bytes kept now.
    size_t kept() const { return m_text.size() + m_pending.size(); }

private:
    // Appends well-formed text and searches it with hard partial matching.
    bool addWellFormed(const char* data, size_t size);
    // The library's search of what is kept, from where attempts resume.
    bool searchKept(const std::string& after);
    void keepFrom(size_t offset);
    // After an ill-formed sequence, which ends a fragment: the next one.
    void startFragment();

    std::string m_expression;
    CQxRegExp m_regex;
    pcre2_real_code_8* m_code = nullptr;
    pcre2_real_match_data_8* m_matchData = nullptr;
    // Characters before a place that a match attempt there may read.
    size_t m_reach = 0;
    // The current fragment's well-formed text, from where it is kept, after
    // m_contextLength bytes of context that the library sees before it (an
    // ill-formed byte when the fragment follows an ill-formed sequence).
    std::string m_text;
    size_t m_contextLength = 0;
    size_t m_resume = 0;           // in the fragment's text: where attempts resume
    size_t m_searched = 0;         // in the fragment's text: the end of the last search
    bool m_textStartsLine = true;  // the fragment's text begins the line
    // Bytes of a character cut by the end of a piece.
    std::string m_pending;
    bool m_matched = false;
    int m_failed = 0;
};

}  // namespace qx::tool
