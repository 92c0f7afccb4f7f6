#include "grep/FileSearch.h"

#include "Command.h"
#include "Input.h"

#include <qxi18n/os.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace qx::tool {

namespace {

// Blocks of at least this size are cut into pieces when there are threads.
constexpr size_t kPieceworkSize = 1 << 20;

}  // namespace

FileSearch::FileSearch(const GrepSettings& settings, const SearchPatterns& patterns, size_t threads, FileId output)
    : m_settings(settings), m_patterns(patterns), m_output(output), m_selector(settings, m_patterns)
{
    if (threads > 1) {
        m_threadSelectors.resize(threads);
        m_threads.reset(new Parallel(
            threads, [this](size_t thread) { m_threadSelectors[thread].reset(new LineSelector(m_settings, m_patterns)); },
            [this](size_t thread) { m_threadSelectors[thread].reset(); }));
    }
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
    const std::vector<size_t> ends = Parallel::cut(size, m_threads->size(), [begin, size](size_t at) {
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
    m_threads->run(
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
    // Several threads search blocks of several MiB at once.
    std::vector<char> buffer(m_threads ? (8 << 20) + (1 << 16) : 1 << 18);
    size_t begin = 0;
    size_t end = 0;
    bool eof = false;
    while (!selector.done() && !eof) {
        if (begin > 0) {
            memmove(buffer.data(), buffer.data() + begin, end - begin);
            end -= begin;
            begin = 0;
        }
        if (buffer.size() - end < (1 << 16)) {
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
            if (m_threads && !selector.binary() && regionEnd - begin >= kPieceworkSize) {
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
