#include "grep/FileSearch.h"

#include "Command.h"
#include "Input.h"

#include <qxi18n/os.h>

#include <fnmatch.h>
#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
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
// -q), is searched in pieces rather than held whole, in slices of
// kLongLineSlice.
constexpr size_t kLongLine = 16 << 20;
constexpr size_t kLongLineSlice = 1 << 20;

// GNU grep reads a file in blocks of 96 KiB, and a zero byte that it finds
// makes binary the lines that end in the block it was found in or after it.
constexpr size_t kBinaryBlock = 96 << 10;

// The bytes read from a file. It grows by realloc, which moves a large block
// by remapping its pages rather than copying them, and leaves the bytes it
// adds untouched, so that a line held whole costs the pages it fills, not
// twice the buffer it grew into.
class ReadBuffer {
public:
    explicit ReadBuffer(size_t size) { resize(size); }
    ~ReadBuffer() { free(m_data); }
    ReadBuffer(const ReadBuffer&) = delete;
    ReadBuffer& operator=(const ReadBuffer&) = delete;

    char* data() { return m_data; }
    size_t size() const { return m_size; }
    // Keeps the bytes it holds, up to `size`.
    void resize(size_t size)
    {
        void* resized = realloc(m_data, size);
        if (resized == nullptr) {
            memoryExhausted();
        }
        m_data = static_cast<char*>(resized);
        m_size = size;
    }

private:
    char* m_data = nullptr;
    size_t m_size = 0;
};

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

bool FileSearch::holdsOnePartOfALine(const char* begin, const char* end) const
{
    const size_t size = static_cast<size_t>(end - begin);
    return memchr(begin, m_settings.eol, size) == nullptr &&
           !(m_selector.binary() && memchr(begin, '\0', size) != nullptr);
}

bool FileSearch::searchesLongLinesInPieces()
{
    if (m_settings.printsLines()) {
        return false;
    }
    if (!m_longLines) {
        m_longLines.reset(new LongLineMatcher(m_patterns.expression.size() == 1 ? m_patterns.expression[0] : ""));
    }
    return m_patterns.expression.size() == 1 && m_longLines->usable();
}

void FileSearch::addToLongLine(const char* data, size_t size)
{
    for (size_t at = 0; at < size && !m_longLineDecided; at += kLongLineSlice) {
        m_longLineDecided = m_longLines->add(data + at, std::min(kLongLineSlice, size - at));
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

bool FileSearch::searchOperand(const char* name, Names names, bool bareNames)
{
    m_names = names;
    m_showNames = names == Names::Shown;
    m_directories.clear();
    if (strcmp(name, "-") == 0) {
        InputFile input;
        input.open("-");
        return searchInput(input, m_settings.label);
    }
    return searchPath(name, bareNames ? "" : name, true);
}

namespace {

bool isDevice(mode_t mode)
{
    return S_ISCHR(mode) || S_ISBLK(mode) || S_ISSOCK(mode) || S_ISFIFO(mode);
}

// Whether a glob of --include and the like matches `name`: the whole name,
// or, for an operand, any part of it after a '/'.
bool globMatches(const std::string& glob, const std::string& name, bool operand)
{
    if (fnmatch(glob.c_str(), name.c_str(), 0) == 0) {
        return true;
    }
    if (operand) {
        for (size_t at = name.find('/'); at != std::string::npos; at = name.find('/', at + 1)) {
            if (name.compare(at + 1, 1, "/") != 0 && fnmatch(glob.c_str(), name.c_str() + at + 1, 0) == 0) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

bool FileSearch::leftOut(const std::string& name, bool operand, bool directory) const
{
    if (directory) {
        for (const std::string& glob : m_settings.directoryGlobs) {
            if (globMatches(glob, name, operand)) {
                return true;
            }
        }
        return false;
    }
    // The last glob that matches decides; when none does, a file is left
    // out only if the first is an --include.
    const auto& globs = m_settings.fileGlobs;
    for (auto glob = globs.rbegin(); glob != globs.rend(); ++glob) {
        if (globMatches(glob->second, name, operand)) {
            return !glob->first;
        }
    }
    return !globs.empty() && globs.front().first;
}

bool FileSearch::searchPath(const std::string& path, const std::string& label, bool operand)
{
    const GrepSettings& s = m_settings;
    struct stat status;
    // Below an operand, links are not followed (unless -R), nor devices read.
    if ((operand || s.followLinks ? stat(path.c_str(), &status) : lstat(path.c_str(), &status)) != 0) {
        // A link below an operand that leads nowhere is skipped, as any link is without -R.
        if (!operand && errno == ENOENT && lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
            return true;
        }
        fail(label, errno);
        return true;
    }
    const bool directory = S_ISDIR(status.st_mode);
    if (directory && s.skipDirectories) {
        return true;
    }
    // The current directory that -r searches without operands is never left out.
    if (!(operand && label.empty()) && leftOut(operand ? path : path.substr(path.rfind('/') + 1), operand, directory)) {
        return true;
    }
    if (directory && s.recursive) {
        return searchDirectory(path, label, status);
    }
    if (operand ? s.skipDevices && isDevice(status.st_mode) : !S_ISREG(status.st_mode)) {
        return true;
    }
    // A directory operand without -r is opened and read as GNU grep reads
    // it: the read fails ("Is a directory"), and -c and -L answer for it as
    // for a file that ended there.
    InputFile input;
    if (!input.open(path.c_str())) {
        fail(label, errno);
        return true;
    }
    return searchInput(input, label);
}

namespace {

// A directory's name with the slashes at its end taken off ("d/" is "d"),
// so that the names below it have one slash before them; "/" stays "/".
std::string directoryPrefix(const std::string& name)
{
    size_t length = name.size();
    while (length > 1 && name[length - 1] == '/') {
        --length;
    }
    return name.substr(0, length);
}

std::string below(const std::string& directory, const std::string& name)
{
    return directory.empty() ? name : directory.back() == '/' ? directory + name : directory + "/" + name;
}

}  // namespace

bool FileSearch::searchDirectory(const std::string& path, const std::string& label, const struct stat& status)
{
    const std::pair<dev_t, ino_t> id(status.st_dev, status.st_ino);
    if (std::find(m_directories.begin(), m_directories.end(), id) != m_directories.end()) {
        if (!m_settings.noMessages) {
            error("%s: warning: recursive directory loop", label.c_str());
        }
        return true;
    }
    struct Entries : CQxDirectoryVisitor {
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
    m_showNames = m_showNames || m_names == FileSearch::Names::BelowDirectories;
    std::sort(entries.names.begin(), entries.names.end());
    const std::string directory = path == "." && label.empty() ? "" : directoryPrefix(path);
    const std::string directoryLabel = label.empty() ? "" : directoryPrefix(label);
    m_directories.push_back(id);
    bool goOn = true;
    for (const std::string& name : entries.names) {
        if (!(goOn = searchPath(below(directory, name), below(directoryLabel, name), false))) {
            break;
        }
    }
    m_directories.pop_back();
    return goOn;
}

// A large block in pieces of whole lines, one per thread; their outputs are
// written in order, and a fatal error ends the search where it happened.
void FileSearch::searchInPieces(char* begin, char* end, unsigned long long offset)
{
    const char eol = m_settings.eol;
    const size_t size = static_cast<size_t>(end - begin);
    Parallel& parallel = threads();
    const std::vector<size_t> ends = Parallel::cut(size, parallel.size(), [begin, size, eol](size_t at) {
        const void* lineEnd = memchr(begin + at, eol, size - at);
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
                 (p = static_cast<const char*>(memchr(p, eol, static_cast<size_t>(begin + pieces[i].end - p)))) !=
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
            selector.begin(label, m_showNames, m_numberWidth, piece.firstLine, false);
            selector.region(begin + piece.begin, begin + piece.end, offset + piece.begin);
            selector.endPiece(piece.result);
        },
        [&](size_t index) {
            m_selector.addPiece(pieces[index].result, line);
            return m_selector.flush() && !m_selector.fatal();
        });
}

void FileSearch::searchRegion(char* begin, char* end, unsigned long long offset, const char* history)
{
    // Context needs the lines in order, on one selector; a search that the
    // needles leave little to do is bound by reading, and stays on one thread.
    if (m_threadCount > 1 && !m_selector.binary() && !m_settings.context() && !m_selector.scansCheaply() &&
        static_cast<size_t>(end - begin) >= kPieceworkSize) {
        searchInPieces(begin, end, offset);
    } else {
        m_selector.region(begin, end, offset, history);
        // What a read brought is printed before the next read waits.
        m_selector.flush();
    }
    reportFatal();
}

void FileSearch::printSummary()
{
    const GrepSettings& s = m_settings;
    LineSelector& selector = m_selector;
    // A search that failed on a resource limit has no answer for the file.
    if (s.silent() || selector.fatal()) {
        return;
    }
    if (s.listMatching || s.listNonMatching) {
        if ((s.listMatching && selector.selected() > 0) || (s.listNonMatching && selector.selected() == 0)) {
            selector.output().fileName();
        }
    } else if (s.count) {
        selector.output().count(selector.selected());
    }
}

namespace {

// The width of the numbers of a file under -T: that of its size, as GNU grep
// aligns them, or of the largest offset when the size is not known.
int numberWidth(const InputFile& input)
{
    struct stat status;
    if (!input.status(status) || !S_ISREG(status.st_mode)) {
        return 19;
    }
    return static_cast<int>(std::to_string(static_cast<unsigned long long>(status.st_size)).size());
}

}  // namespace

bool FileSearch::searchInput(InputFile& input, const std::string& label)
{
    const GrepSettings& s = m_settings;
    if (s.mayReadItsOutput() && input.fileId().sameFile(m_output)) {
        if (!s.noMessages) {
            error("%s: input file is also the output", label.c_str());
        }
        m_error = true;
        return true;
    }
    LineSelector& selector = m_selector;
    m_label = label;
    m_numberWidth = s.initialTab ? numberWidth(input) : 0;
    selector.begin(label, m_showNames, m_numberWidth, 0, true);
    const char eol = s.eol;
    // Zero bytes make a file binary only where they do not end lines (-z).
    const bool detectBinary = !s.text() && eol != '\0';
    // Several threads search blocks of several MiB at once, unless the
    // needles leave them little to do.
    ReadBuffer buffer(kSmallBuffer);
    bool inLongLine = false;  // the buffer's start goes on with a line searched in pieces
    // Reads of a regular file end on the boundaries of its binary blocks
    // when they can, as GNU grep's reads of 96 KiB do.
    const bool alignReads = detectBinary && input.fileId().known;
    unsigned long long offset = 0;  // bytes of the input before the buffer's start
    size_t begin = 0;               // the first line not searched yet
    size_t end = 0;
    bool eof = false;
    bool skippedBinary = false;
    while (!selector.done() && !eof) {
        // The lines that a later line's context may print stay.
        const size_t keep = static_cast<size_t>(selector.historyStart(buffer.data(), buffer.data() + begin) -
                                                buffer.data());
        if (keep > 0) {
            memmove(buffer.data(), buffer.data() + keep, end - keep);
            end -= keep;
            begin -= keep;
            offset += keep;
        }
        if (m_threadCount > 1 && buffer.size() < kPieceworkBuffer && !selector.scansCheaply() && !selector.binary()) {
            buffer.resize(kPieceworkBuffer);
        }
        if (buffer.size() - end < kBinaryBlock + 1) {
            // The buffer holds one line, unfinished: past kLongLine, in a
            // search that prints no lines, it is searched in pieces as it is
            // read, and not kept.
            if (buffer.size() >= kLongLine && holdsOnePartOfALine(buffer.data() + begin, buffer.data() + end) &&
                searchesLongLinesInPieces()) {
                if (!inLongLine) {
                    m_longLines->begin();
                    m_longLineDecided = false;
                    inLongLine = true;
                }
                addToLongLine(buffer.data() + begin, end - begin);
                offset += end;
                begin = end = 0;
            } else {
                buffer.resize(buffer.size() * 2);
            }
        }
        size_t request = buffer.size() - 1 - end;
        if (alignReads && !selector.binary()) {
            const unsigned long long after = offset + end + request;
            if (after % kBinaryBlock < request) {
                request -= static_cast<size_t>(after % kBinaryBlock);
            }
        }
        const ssize_t got = input.read(buffer.data() + end, request);
        if (got < 0) {
            fail(label, errno);
            break;
        }
        eof = got == 0;
        const size_t readStart = end;
        end += static_cast<size_t>(got);
        // The lines before binaryFrom are text; those that end at or after it
        // are binary (the zero byte's block of the file, or else its read).
        size_t binaryFrom = SIZE_MAX;
        if (detectBinary && !selector.binary()) {
            const char* zero = static_cast<const char*>(
                memchr(buffer.data() + readStart, '\0', static_cast<size_t>(got)));
            if (zero != nullptr) {
                const unsigned long long at = offset + static_cast<size_t>(zero - buffer.data());
                const unsigned long long blockStart = at - at % kBinaryBlock;
                binaryFrom = std::max(readStart, static_cast<size_t>(std::max(blockStart, offset) - offset));
            }
        }
        if (inLongLine) {
            // The line goes on to its end. It is binary when it ends in the
            // block of a zero byte or after it, as any line is: -I then
            // skips the file, and else a zero byte ends it as a line end does.
            char* from = buffer.data() + begin;
            const size_t size = end - begin;
            char* stop = static_cast<char*>(memchr(from, eol, size));
            if (binaryFrom != SIZE_MAX &&
                (stop == nullptr || static_cast<size_t>(stop - buffer.data()) >= binaryFrom)) {
                if (s.binary == GrepSettings::Binary::Skip) {
                    skippedBinary = true;
                    break;
                }
                selector.setBinary();
                binaryFrom = SIZE_MAX;
            }
            if (selector.binary()) {
                char* zero = static_cast<char*>(
                    memchr(from, '\0', stop != nullptr ? static_cast<size_t>(stop - from) : size));
                stop = zero != nullptr ? zero : stop;
            }
            addToLongLine(from, stop != nullptr ? static_cast<size_t>(stop - from) : size);
            if (stop == nullptr && !eof) {
                offset += end;
                begin = end = 0;
                continue;
            }
            const bool matched = m_longLines->finish();
            begin = stop != nullptr ? static_cast<size_t>(stop - buffer.data()) + 1 : end;
            selector.takeLine(matched ? 1 : 0, m_longLines->failed(), offset + begin);
            inLongLine = false;
            reportFatal();
            if (selector.done()) {
                break;
            }
        }
        size_t regionEnd = end;
        if (!eof) {
            const char* last = static_cast<const char*>(memrchr(buffer.data() + begin, eol, end - begin));
            if (last == nullptr && binaryFrom == SIZE_MAX) {
                continue;  // a line longer than the buffer: read more of it
            }
            regionEnd = last != nullptr ? static_cast<size_t>(last - buffer.data()) + 1 : begin;
        }
        if (binaryFrom != SIZE_MAX) {
            const char* lastText = binaryFrom > begin ? static_cast<const char*>(
                                                            memrchr(buffer.data() + begin, eol, binaryFrom - begin))
                                                      : nullptr;
            const size_t textEnd = lastText != nullptr ? static_cast<size_t>(lastText - buffer.data()) + 1 : begin;
            if (textEnd > begin) {
                searchRegion(buffer.data() + begin, buffer.data() + textEnd, offset + begin, buffer.data());
                begin = textEnd;
            }
            if (selector.done()) {
                break;
            }
            // -I: a binary file has no line to select, whatever came before.
            if (s.binary == GrepSettings::Binary::Skip) {
                skippedBinary = true;
                break;
            }
            selector.setBinary();
        }
        if (regionEnd > begin) {
            searchRegion(buffer.data() + begin, buffer.data() + regionEnd, offset + begin, buffer.data());
            begin = regionEnd;
        }
    }
    if (skippedBinary) {
        selector.forgetSelected();
    }
    m_anySelected = m_anySelected || selector.selected() > 0;
    printSummary();
    selector.flush();
    m_fatal = m_fatal || selector.fatal();
    // -I drops the lines that are not UTF-8 without a word.
    if ((selector.binaryMatched() || (selector.encodingErrors() && s.binary != GrepSettings::Binary::Skip)) &&
        s.printsLines()) {
        error("%s: binary file matches", label.c_str());
    }
    // Standard input is left, as GNU grep leaves it, just after the last
    // line that -m let through, so that another command reads on from
    // there, or at its end after a search that stopped early otherwise. A
    // pipe is even read to its end when the search stopped for a binary
    // file or for output to /dev/null (not for -l or -L), so that the
    // command writing it is not stopped by SIGPIPE.
    if (input.isStandardInput() && !s.quiet && !m_fatal) {
        if (selector.reachedMaxCount()) {
            const unsigned long long after = s.maxCount > 0 ? selector.afterLastSelected() : 0;
            input.unread(static_cast<size_t>(offset + end - after));
        } else if ((selector.done() || skippedBinary) && !eof && !input.seekToEnd() && !s.listMatching &&
                   !s.listNonMatching) {
            input.drain();
        }
    }
    return !m_fatal && !(s.quiet && m_anySelected);
}

}  // namespace qx::tool
