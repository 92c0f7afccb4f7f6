// Which lines of a stretch of input grep selects, and what it prints of them
// and of the lines of context around them. When every match must hold one of
// a few needles (RequiredNeedles.h), the stretch is searched for them first,
// and only the lines that hold one are given to the regular expression; a
// block expression does the same for many lines at once. One selector serves
// one thread: it compiles its expressions in that thread's cache of the
// library.
#pragma once

#include "grep/GrepOutput.h"
#include "grep/GrepSettings.h"
#include "grep/NeedleScan.h"

#include <string>
#include <vector>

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
    // Every pattern, wrapped as the options say, in the parts of buildExpressions.
    std::vector<std::string> expression;
    // For many lines at once (blockPattern), or none.
    std::vector<std::string> block;
    NeedleSet needles;  // one of which every match holds, or none
    // A line matches exactly where it holds a needle (RequiredNeedles::decisive).
    bool needlesDecide = false;
    // For input that is not UTF-8, where they differ (anywherePattern), or none.
    std::vector<std::string> expressionAnywhere;
    std::vector<std::string> blockAnywhere;
};

class LineSelector {
public:
    LineSelector(const GrepSettings& settings, const SearchPatterns& patterns);
    LineSelector(const LineSelector&) = delete;
    LineSelector& operator=(const LineSelector&) = delete;

    // Starts a file (its numbers `numberWidth` wide under -T), or a piece of
    // one after `firstLine` lines. With `writeAsItGrows` the output is
    // written whenever it has grown large (on the command's own thread);
    // otherwise it is kept for the caller.
    void begin(const std::string& label, bool showNames, int numberWidth, unsigned long long firstLine,
               bool writeAsItGrows);
    // Past a zero byte the file is binary: no more lines are printed, and a
    // zero byte ends a line as a line end does.
    void setBinary() { m_binary = true; }
    bool binary() const { return m_binary; }

    // The lines of [begin, end), whose first byte is at `offset` in the
    // file: each ends at a line end, but the input's last line may end at
    // `end`; end[0] must be writable. The whole lines from `history` to
    // `begin` (the region's start when null) came before it, for the
    // context before a selected line.
    void region(char* begin, char* end, unsigned long long offset, const char* history = nullptr);
    // Where the lines start that the context of a later region may print,
    // of those from `floor` to `end`, the end of the last region.
    const char* historyStart(const char* floor, const char* end) const;

    // A line decided elsewhere (in pieces, being too long to hold), in a
    // search that prints no lines: taken as a line that matched (1) or not
    // (0), or where PCRE2 gave up with `error`; `after` is where the input
    // goes on after it, in the file.
    void takeLine(int matched, int error, unsigned long long after);

    // A piece's results, handed over to the file's selector (the output kept
    // moves with them); after addPiece the file goes on after `lines` lines.
    void endPiece(SearchedPiece& result);
    void addPiece(SearchedPiece& result, unsigned long long lines);

    GrepOutput& output() { return m_output; }
    // Writes the output kept; false (and fatal) when writing failed.
    bool flush();
    unsigned long long lineNumber() const { return m_lineNumber; }
    unsigned long long selected() const { return m_selected; }
    // -I: the file is binary, so none of its lines count as selected.
    void forgetSelected() { m_selected = 0; }
    bool binaryMatched() const { return m_binaryMatched; }    // a line was selected after a zero byte
    bool encodingErrors() const { return m_encodingErrors; }  // a line was not printed for its bytes
    // Whether the search of this file so far has been mostly the needles'
    // scan, the expression run on few lines: such a search is faster on one
    // thread, reading small blocks that stay in the processor's cache, than
    // cut into pieces for several (whose reads are not shared).
    bool scansCheaply() const
    {
        return !m_needles.empty() && m_expressionRuns * kBytesPerExpressionRun <= m_scannedBytes;
    }
    // Nothing more to find in this file: -m, -q, -l or -L have their answer
    // (and the context after the last line is printed), or the search failed.
    bool done() const { return m_done; }
    // -m's count of selected lines was reached.
    bool reachedMaxCount() const
    {
        return m_settings.maxCount >= 0 && m_selected >= static_cast<unsigned long long>(m_settings.maxCount);
    }
    // Where the input after the last selected line starts, in the file
    // (kept under -m only).
    unsigned long long afterLastSelected() const { return m_afterLast; }
    // The search must stop: a resource limit, a line too long, a failed write.
    // message() says why (empty for a failed write, which the end of the
    // output reports).
    bool fatal() const { return m_fatal; }
    const std::string& message() const { return m_message; }

private:
    void lineByLine(char* begin, char* end);
    void searchBlock(char* begin, char* end);
    char* candidate(char* p, char* found, char* end, int matched);
    void skipLines(char* begin, char* end);
    // One line; `matched` is 1 or 0 when known, -1 when the expression decides.
    void line(char* begin, char* end, int matched);
    // Prints a selected line, after its context before it; `first` as for
    // GrepOutput::line.
    void printSelected(char* begin, size_t size, int valid, GrepExpression& expression, int first);
    // Prints a line of context (number: that of the line).
    void printContext(char* begin, size_t size, unsigned long long number);
    void contextBefore(char* lineStart);
    // Whether the line holds a match; `first` is where the first one starts.
    bool matches(GrepExpression& expression, const char* begin, size_t size, int& first);
    // After a failed search of `expression`: an error when PCRE2 gave up.
    void checkLimit(GrepExpression& expression);
    void reportLimit(int code);
    void fail(const std::string& message);
    unsigned long long offsetOf(const char* at) const
    {
        return m_regionOffset + static_cast<unsigned long long>(at - m_regionBegin);
    }
    // Whether the line is printed, or only marked as binary.
    bool printable(char* begin, size_t size, int valid);
    void written();

    const GrepSettings& m_settings;
    const char m_eol;
    const bool m_printsLines;       // GrepSettings::printsLines()
    const bool m_firstLineAnswers;  // -q, -l, -L: a first selected line is the file's answer
    GrepExpression m_expression;
    GrepExpression m_block;
    bool m_hasBlock = false;
    // The expressions for input that is not UTF-8, when they differ; the
    // block expression of the region being searched.
    GrepExpression m_expressionAnywhere;
    bool m_hasExpressionAnywhere = false;
    GrepExpression m_blockAnywhere;
    bool m_hasBlockAnywhere = false;
    GrepExpression* m_regionBlock = &m_block;
    NeedleScan m_needles;
    const bool m_needlesDecide;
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
    // The region being searched, and the lines before it that are at hand.
    const char* m_regionBegin = nullptr;
    const char* m_regionEnd = nullptr;
    const char* m_history = nullptr;
    unsigned long long m_regionOffset = 0;
    // Context: the lines still to print after the last selected one, where
    // the output of the file ended (after the last line printed), and
    // whether anything was printed, in any file (a group separator comes
    // before each group but the first).
    long long m_pendingAfter = 0;
    bool m_printedInFile = false;
    unsigned long long m_lastOut = 0;
    bool m_printedAny = false;
    bool m_maxReached = false;
    unsigned long long m_afterLast = 0;
    bool m_binary = false;
    bool m_binaryMatched = false;
    bool m_encodingErrors = false;
    bool m_done = false;
    bool m_fatal = false;
    std::string m_message;
};

}  // namespace qx::tool
