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

#include <sys/stat.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qx::tool {

class InputFile;

class FileSearch {
public:
    // Searches with `threads` threads for large blocks (1: on this one only).
    // `output` is the regular file that standard output writes, if any.
    FileSearch(const GrepSettings& settings, const SearchPatterns& patterns, size_t threads, FileId output);

    // Whether output lines name their file: as -H and -h say, or else when
    // there are several operands, or (BelowDirectories, for -r with one
    // operand) for the files found below a directory.
    enum class Names { Hidden, Shown, BelowDirectories };

    // Searches one operand (a file, a directory with -r, or "-"); with
    // `bareNames` the files below the operand are named without it. False
    // when the whole search must stop (-q found a line, a fatal error).
    bool searchOperand(const char* name, Names names, bool bareNames = false);

    bool anySelected() const { return m_anySelected; }
    // A file could not be searched.
    bool hadError() const { return m_error; }
    // The search stopped on an error.
    bool fatal() const { return m_fatal; }

private:
    bool searchPath(const std::string& path, const std::string& label, bool operand);
    bool searchDirectory(const std::string& path, const std::string& label, const struct stat& status);
    // Whether --include, --exclude or --exclude-dir leave out `name` (an
    // operand as given, or a name found in a directory).
    bool leftOut(const std::string& name, bool operand, bool directory) const;
    bool searchInput(InputFile& input, const std::string& label);
    // Searches [begin, end) of the buffer (whose first byte is at `offset`
    // in the input, after the lines from `history`), on this thread or in
    // pieces.
    void searchRegion(char* begin, char* end, unsigned long long offset, const char* history);
    void searchInPieces(char* begin, char* end, unsigned long long offset);
    // -c, -l and -L: what is printed for a file after its search (also after
    // a failed read, as for a file that ended there).
    void printSummary();
    // The next bytes of a line searched in pieces (LongLineMatcher).
    void addToLongLine(const char* data, size_t size);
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
    Names m_names = Names::Hidden;
    bool m_showNames = false;  // for the file being searched
    int m_numberWidth = 0;     // of the file being searched, under -T
    bool m_anySelected = false;
    bool m_error = false;
    bool m_fatal = false;
    const size_t m_threadCount;
    // The directories being searched, from the operand down: -R meets a
    // loop when one of them comes again.
    std::vector<std::pair<dev_t, ino_t>> m_directories;
    // Each thread's own selector, made and released on that thread; declared
    // before the threads, which end first.
    std::vector<std::unique_ptr<LineSelector>> m_threadSelectors;
    std::unique_ptr<Parallel> m_threads;
    std::unique_ptr<LongLineMatcher> m_longLines;  // made for a first long line
    bool m_longLineDecided = false;                // its answer is known before its end
};

}  // namespace qx::tool
