// Which lines of a stretch of input grep selects, and what it prints of them.
// When every match must hold one of a few needles (RequiredNeedles.h), the
// stretch is searched for them first, and only the lines that hold one are
// given to the regular expression; a block expression does the same for many
// lines at once. One selector serves one thread: it compiles its expressions in that
// thread's cache of the library.
#pragma once

#include "grep/GrepOutput.h"
#include "grep/GrepSettings.h"
#include "grep/NeedleScan.h"

#include <qxi18n/pattern.h>

#include <string>

namespace qx::tool {

// What a piece searched on another thread found, taken in order by the
// file's own selector.
struct SearchedPiece {
    std::string out;
    unsigned long long selected = 0;
    bool encodingErrors = false;
    bool fatal = false;
    std::string message;
};

// The texts of the expressions a search runs.
struct SearchPatterns {
    std::string expression;  // every pattern, wrapped as the options say
    std::string block;       // for many lines at once (blockPattern), or ""
    NeedleSet needles;       // one of which every match holds, or none
};

class LineSelector {
public:
    LineSelector(const GrepSettings& settings, const SearchPatterns& patterns);
    LineSelector(const LineSelector&) = delete;
    LineSelector& operator=(const LineSelector&) = delete;

    // Starts a file, or a piece of one after `firstLine` lines. With
    // `writeAsItGrows` the output is written whenever it has grown large
    // (on the command's own thread); otherwise it is kept for the caller.
    void begin(const std::string& label, bool showNames, unsigned long long firstLine, bool writeAsItGrows);
    // Past a zero byte the file is binary: no more lines are printed, and a
    // zero byte ends a line as a line end does.
    void setBinary() { m_binary = true; }
    bool binary() const { return m_binary; }

    // The lines of [begin, end): each ends at a line end, but the input's
    // last line may end at `end`. end[0] must be writable.
    void region(char* begin, char* end);

    // A line decided elsewhere (in pieces, being too long to hold), in a
    // search that prints no lines: taken as line() takes one it has matched
    // (matched 1 or 0), or as a line where PCRE2 gave up with `error`.
    void takeLine(int matched, int error);

    // A piece's results, handed over to the file's selector (the output kept
    // moves with them); after addPiece the file goes on after `lines` lines.
    void endPiece(SearchedPiece& result);
    void addPiece(SearchedPiece& result, unsigned long long lines);

    GrepOutput& output() { return m_output; }
    // Writes the output kept; false (and fatal) when writing failed.
    bool flush();
    unsigned long long lineNumber() const { return m_lineNumber; }
    unsigned long long selected() const { return m_selected; }
    bool binaryMatched() const { return m_binaryMatched; }  // a line was selected after a zero byte
    // Whether the search of this file so far has been mostly the needles'
    // scan, the expression run on few lines: such a search is faster on one
    // thread, reading small blocks that stay in the processor's cache, than
    // cut into pieces for several (whose reads are not shared).
    bool scansCheaply() const
    {
        return !m_needles.empty() && m_expressionRuns * kBytesPerExpressionRun <= m_scannedBytes;
    }
    bool encodingErrors() const { return m_encodingErrors; }  // a selected line was not printed for its bytes
    // Nothing more to find in this file: -m, -q, -l or -L have their answer,
    // or the search failed.
    bool done() const { return m_done; }
    // The search must stop: a resource limit, a line too long, a failed write.
    // message() says why (empty for a failed write, which the end of the
    // output reports).
    bool fatal() const { return m_fatal; }
    const std::string& message() const { return m_message; }

private:
    void lineByLine(char* begin, char* end);
    void searchBlock(char* begin, char* end);
    char* candidate(char* p, char* found, char* end);
    void skipLines(char* begin, char* end);
    // One line; `matched` is 1 or 0 when known, -1 when the expression decides.
    void line(char* begin, char* end, int matched);
    bool matches(const char* begin, size_t size);
    // After a failed search: an error when PCRE2 gave up.
    void checkLimit();
    void reportLimit(int code);
    void fail(const std::string& message);

    const GrepSettings& m_settings;
    CQxRegExp m_expression;
    CQxRegExp m_block;
    bool m_hasBlock = false;
    NeedleScan m_needles;
    // A run of the expression on a line costs about as much as scanning this
    // many bytes for needles.
    static constexpr unsigned long long kBytesPerExpressionRun = 1024;
    unsigned long long m_scannedBytes = 0;  // by the needles, in this file
    unsigned long long m_expressionRuns = 0;
    GrepOutput m_output;
    std::string m_label;
    bool m_writeAsItGrows = false;
    unsigned long long m_lineNumber = 0;
    unsigned long long m_selected = 0;
    bool m_binary = false;
    bool m_binaryMatched = false;
    bool m_encodingErrors = false;
    bool m_done = false;
    bool m_fatal = false;
    std::string m_message;
};

}  // namespace qx::tool
