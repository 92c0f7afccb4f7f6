#include "grep/FileSearch.h"

#include "Command.h"
#include "Input.h"

#include <qxi18n/os.h>

#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace qx::tool {

namespace {

// Blocks of at least this size are cut into pieces when there are threads.
constexpr size_t kPieceworkSize = 1 << 20;
// The reads of a search on one thread, which stay in the processor's cache,
// and of a search in pieces, which several threads share.
constexpr size_t kSmallBuffer = 1 << 18;
constexpr size_t kPieceworkBuffer = (8 << 20) + (1 << 16);
// A line longer than this, in a search that prints no lines (-c, -l, -L,
// -q), is searched in pieces rather than held whole.
constexpr size_t kLongLine = 16 << 20;
constexpr size_t kLongLineSlice = 1 << 20;

}  // namespace

FileSearch::FileSearch(const GrepSettings& settings, const SearchPatterns& patterns, size_t threads, FileId output)
    : m_settings(settings), m_patterns(patterns), m_output(output), m_selector(settings, m_patterns),
      m_threadCount(threads)
{
}

Parallel& FileSearch::threads()
{
    if (!m_threads) {
        m_threadSelectors.resize(m_threadCount);
        m_threads.reset(new Parallel(
            m_threadCount,
            [this](size_t thread) { m_threadSelectors[thread].reset(new LineSelector(m_settings, m_patterns)); },
            [this](size_t thread) { m_threadSelectors[thread].reset(); }));
    }
    return *m_threads;
}

void FileSearch::fail(const std::string& label, int number)
{
    if (!m_settings.noMessages) {
        error("%s: %s", label.c_str(), errorText(number));
    }
    m_error = true;
}

void FileSearch::reportFatal()
{
    if (m_selector.fatal() && !m_selector.message().empty()) {
        error("%s", m_selector.message().c_str());
    }
}

bool FileSearch::searchOperand(const char* name, bool showNames, bool bareNames)
{
    m_showNames = m_settings.names == 1 || (m_settings.names == -1 && showNames);
    if (strcmp(name, "-") == 0) {
        InputFile input;
        input.open("-");
        return searchInput(input, input.label());
    }
    return searchPath(name, bareNames ? "" : name, true);
}

bool FileSearch::searchPath(const std::string& path, const std::string& label, bool operand)
{
    struct stat status;
    // Below an operand, links are not followed, nor devices read.
    if ((operand ? stat(path.c_str(), &status) : lstat(path.c_str(), &status)) != 0) {
        fail(label, errno);
        return true;
    }
    if (S_ISDIR(status.st_mode)) {
        if (!m_settings.recursive) {
            fail(label, EISDIR);
            return true;
        }
        struct Names : CQxDirectoryVisitor {
            bool Visit(const char* name, bool) override
            {
                if (strcmp(name, ".") != 0 && strcmp(name, "..") != 0) {
                    names.push_back(name);
                }
                return true;
            }
            std::vector<std::string> names;
        } entries;
        const int failure = QxTraverseDirectory(path.c_str(), entries);
        if (failure != 0) {
            fail(label, failure);
            return true;
        }
        std::sort(entries.names.begin(), entries.names.end());
        for (const std::string& name : entries.names) {
            const std::string child = path == "." && label.empty() ? name : path + "/" + name;
            const std::string childLabel = label.empty() ? name : label + "/" + name;
            if (!searchPath(child, childLabel, false)) {
                return false;
            }
        }
        return true;
    }
    if (!operand && !S_ISREG(status.st_mode)) {
        return true;
    }
    InputFile input;
    if (!input.open(path.c_str())) {
        fail(label, errno);
        return true;
    }
    return searchInput(input, label);
}

// A large block in pieces of whole lines, one per thread; their outputs are
// written in order, and a fatal error ends the search where it happened.
void FileSearch::searchInPieces(char* begin, char* end)
{
    const size_t size = static_cast<size_t>(end - begin);
    Parallel& parallel = threads();
    const std::vector<size_t> ends = Parallel::cut(size, parallel.size(), [begin, size](size_t at) {
        const void* lineEnd = memchr(begin + at, '\n', size - at);
        return lineEnd != nullptr ? static_cast<size_t>(static_cast<const char*>(lineEnd) - begin) + 1 : size;
    });
    struct Piece {
        size_t begin;
        size_t end;
        unsigned long long firstLine;  // lines before the piece
        SearchedPiece result;
    };
    std::vector<Piece> pieces(ends.size());
    unsigned long long line = m_selector.lineNumber();
    for (size_t i = 0; i < ends.size(); ++i) {
        pieces[i].begin = i == 0 ? 0 : ends[i - 1];
        pieces[i].end = ends[i];
        pieces[i].firstLine = line;
        if (m_settings.lineNumbers) {
            for (const char* p = begin + pieces[i].begin;
                 (p = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(begin + pieces[i].end - p)))) !=
                 nullptr;
                 ++p) {
                ++line;
            }
        }
    }
    const std::string& label = m_label;
    parallel.run(
        pieces.size(),
        [&](size_t index, size_t thread) {
            Piece& piece = pieces[index];
            LineSelector& selector = *m_threadSelectors[thread];
            selector.begin(label, m_showNames, piece.firstLine, false);
            selector.region(begin + piece.begin, begin + piece.end);
            selector.endPiece(piece.result);
        },
        [&](size_t index) {
            m_selector.addPiece(pieces[index].result, line);
            return m_selector.flush() && !m_selector.fatal();
        });
}

bool FileSearch::holdsOnePartOfALine(const char* begin, const char* end) const
{
    const size_t size = static_cast<size_t>(end - begin);
    return memchr(begin, '\n', size) == nullptr && !(m_selector.binary() && memchr(begin, '\0', size) != nullptr);
}

bool FileSearch::searchesLongLinesInPieces()
{
    const GrepSettings& s = m_settings;
    if (!(s.count || s.listMatching || s.listNonMatching || s.quiet)) {
        return false;
    }
    if (!m_longLines) {
        m_longLines.reset(new LongLineMatcher(m_patterns.expression));
    }
    return m_longLines->usable();
}

bool FileSearch::searchLongLine(InputFile& input, std::vector<char>& buffer, size_t& begin, size_t& end, bool& eof)
{
    // The line goes on to a line feed, or in a binary file to a zero byte,
    // which there ends a line as well.
    LineSelector& selector = m_selector;
    LongLineMatcher& matcher = *m_longLines;
    matcher.begin();
    bool decided = false;
    for (;;) {
        char* from = buffer.data() + begin;
        const size_t size = end - begin;
        char* stop = static_cast<char*>(memchr(from, '\n', size));
        if (selector.binary()) {
            char* zero = static_cast<char*>(
                memchr(from, '\0', stop != nullptr ? static_cast<size_t>(stop - from) : size));
            stop = zero != nullptr ? zero : stop;
        }
        // In slices, so that the matcher's copy of what it searches stays small.
        const size_t length = stop != nullptr ? static_cast<size_t>(stop - from) : size;
        for (size_t at = 0; at < length && !decided; at += kLongLineSlice) {
            decided = matcher.add(from + at, std::min(kLongLineSlice, length - at));
        }
        if (stop != nullptr || eof) {
            const bool matched = matcher.finish();
            selector.takeLine(matched ? 1 : 0, matcher.failed());
            begin = stop != nullptr ? static_cast<size_t>(stop - buffer.data()) + 1 : end;
            return true;
        }
        const ssize_t got = input.read(buffer.data(), buffer.size() - 1);
        if (got < 0) {
            return false;
        }
        eof = got == 0;
        begin = 0;
        end = static_cast<size_t>(got);
        if (!m_settings.text && !selector.binary() && memchr(buffer.data(), '\0', end) != nullptr) {
            selector.setBinary();
        }
    }
}

bool FileSearch::searchInput(InputFile& input, const std::string& label)
{
    if (m_settings.mayReadItsOutput() && input.fileId().sameFile(m_output)) {
        if (!m_settings.noMessages) {
            error("%s: input file is also the output", label.c_str());
        }
        m_error = true;
        return true;
    }
    LineSelector& selector = m_selector;
    m_label = label;
    selector.begin(label, m_showNames, 0, true);
    // Several threads search blocks of several MiB at once, unless the
    // needles leave them little to do.
    std::vector<char> buffer(kSmallBuffer);
    const bool mayUseThreads = m_threadCount > 1;
    size_t begin = 0;
    size_t end = 0;
    bool eof = false;
    while (!selector.done() && !eof) {
        if (begin > 0) {
            memmove(buffer.data(), buffer.data() + begin, end - begin);
            end -= begin;
            begin = 0;
        }
        if (mayUseThreads && buffer.size() < kPieceworkBuffer && !selector.scansCheaply() && !selector.binary()) {
            buffer.resize(kPieceworkBuffer);
        }
        if (buffer.size() - end < (1 << 16)) {
            // The buffer holds one line, unfinished: past kLongLine it is
            // searched in pieces where the search prints no lines.
            if (buffer.size() >= kLongLine && holdsOnePartOfALine(buffer.data() + begin, buffer.data() + end) &&
                searchesLongLinesInPieces()) {
                if (!searchLongLine(input, buffer, begin, end, eof)) {
                    fail(label, errno);
                    break;
                }
                reportFatal();
                continue;
            }
            buffer.resize(buffer.size() * 2);
        }
        const ssize_t got = input.read(buffer.data() + end, buffer.size() - 1 - end);
        if (got < 0) {
            fail(label, errno);
            break;
        }
        eof = got == 0;
        if (!m_settings.text && !selector.binary() &&
            memchr(buffer.data() + end, '\0', static_cast<size_t>(got)) != nullptr) {
            selector.setBinary();
        }
        end += static_cast<size_t>(got);
        size_t regionEnd = end;
        if (!eof) {
            const char* last = static_cast<const char*>(memrchr(buffer.data() + begin, '\n', end - begin));
            if (last == nullptr) {
                continue;  // a line longer than the buffer: read more of it
            }
            regionEnd = static_cast<size_t>(last - buffer.data()) + 1;
        }
        if (regionEnd > begin) {
            if (mayUseThreads && !selector.binary() && !selector.scansCheaply() &&
                regionEnd - begin >= kPieceworkSize) {
                searchInPieces(buffer.data() + begin, buffer.data() + regionEnd);
            } else {
                selector.region(buffer.data() + begin, buffer.data() + regionEnd);
                // What a read brought is printed before the next read waits.
                selector.flush();
            }
            reportFatal();
        }
        begin = regionEnd;
    }
    const GrepSettings& s = m_settings;
    m_anySelected = m_anySelected || selector.selected() > 0;
    if (!s.quiet) {
        if (s.count) {
            selector.output().count(selector.selected());
        }
        if ((s.listMatching && selector.selected() > 0) || (s.listNonMatching && selector.selected() == 0)) {
            selector.output().fileName();
        }
    }
    selector.flush();
    m_fatal = m_fatal || selector.fatal();
    if ((selector.binaryMatched() || selector.encodingErrors()) && !s.quiet && !s.count && !s.listMatching &&
        !s.listNonMatching) {
        error("%s: binary file matches", label.c_str());
    }
    return !m_fatal && !(s.quiet && m_anySelected);
}

}  // namespace qx::tool
