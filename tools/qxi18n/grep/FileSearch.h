// The files of a grep command: each operand, the files below a directory
// with -r, or standard input, read in large blocks of whole lines. A block
// is searched on the command's thread, or, when it is large, cut into pieces
// that the threads of a Parallel search side by side and whose output is
// written in order.
#pragma once

#include "FileId.h"
#include "Parallel.h"
#include "grep/LineSelector.h"
#include "grep/LongLineMatcher.h"

#include <memory>
#include <string>
#include <vector>

namespace qx::tool {

class InputFile;

class FileSearch {
public:
    // Searches with `threads` threads for large blocks (1: on this one only).
    // `output` is the regular file that standard output writes, if any.
    FileSearch(const GrepSettings& settings, const SearchPatterns& patterns, size_t threads, FileId output);

    // Searches one operand (a file, a directory with -r, or "-"); with
    // `bareNames` the files below the operand are named without it. False
    // when the whole search must stop (-q found a line, a fatal error).
    bool searchOperand(const char* name, bool showNames, bool bareNames = false);

    bool anySelected() const { return m_anySelected; }
    // A file could not be searched.
    bool hadError() const { return m_error; }
    // The search stopped on an error.
    bool fatal() const { return m_fatal; }

private:
    bool searchPath(const std::string& path, const std::string& label, bool operand);
    bool searchInput(InputFile& input, const std::string& label);
    void searchInPieces(char* begin, char* end);
    // A line that has outgrown the buffer without its end, [begin, end) of it
    // read: searched in pieces, read on to its end; `begin` and `end` then
    // give what the buffer holds after it. False after a read error.
    bool searchLongLine(InputFile& input, std::vector<char>& buffer, size_t& begin, size_t& end, bool& eof);
    // Whether lines too long to hold are searched in pieces: in a search that
    // prints no lines, with an expression a piece can be searched with.
    bool searchesLongLinesInPieces();
    // Whether [begin, end) holds no line end (so that it is part of one line).
    bool holdsOnePartOfALine(const char* begin, const char* end) const;
    // The threads, started when a first search needs them.
    Parallel& threads();
    // Reports an error of a file (unless -s) and goes on with the next.
    void fail(const std::string& label, int number);
    // Reports why the selector stopped the search, after the output before it.
    void reportFatal();

    const GrepSettings& m_settings;
    const SearchPatterns m_patterns;
    const FileId m_output;
    LineSelector m_selector;
    std::string m_label;  // of the file being searched
    bool m_showNames = false;
    bool m_anySelected = false;
    bool m_error = false;
    bool m_fatal = false;
    const size_t m_threadCount;
    // Each thread's own selector, made and released on that thread; declared
    // before the threads, which end first.
    std::vector<std::unique_ptr<LineSelector>> m_threadSelectors;
    std::unique_ptr<Parallel> m_threads;
    std::unique_ptr<LongLineMatcher> m_longLines;  // made for a first long line
};

}  // namespace qx::tool
