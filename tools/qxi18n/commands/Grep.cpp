// qxi18n grep: the lines of files that a regular expression matches, through
// CQxRegExp, with the output, binary-file rules and exit status of grep -P.
// Input is read in large blocks; when every match must contain some literal
// text, the block is searched for that text first and only the lines that
// hold it are given to the regular expression.
#include "Command.h"
#include "Input.h"
#include "commands/GrepPattern.h"

#include <qxi18n/os.h>
#include <qxi18n/pattern.h>
#include <qxi18n/text.h>

#include <algorithm>
#include <condition_variable>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qx::tool {
namespace {

struct Settings {
    bool invert = false;
    bool onlyMatching = false;
    bool count = false;
    bool listMatching = false;
    bool listNonMatching = false;
    bool lineNumbers = false;
    int names = -1;  // -1: as the operands say; 0: -h; 1: -H
    bool quiet = false;
    bool noMessages = false;
    bool recursive = false;
    bool text = false;
    bool color = false;
    long long maxCount = -1;
};

// grep's colours (GREP_COLORS' defaults).
const char kMatchColor[] = "\33[01;31m\33[K";
const char kNameColor[] = "\33[35m\33[K";
const char kNumberColor[] = "\33[32m\33[K";
const char kSeparatorColor[] = "\33[36m\33[K";
const char kColorEnd[] = "\33[m\33[K";

// Whether the bytes are well-formed UTF-8 (they hold no zero byte).
bool isValidUtf8(char* data, size_t size)
{
    size_t i = 0;
    while (i < size && static_cast<unsigned char>(data[i]) < 0x80) {
        ++i;
    }
    if (i == size) {
        return true;
    }
    Terminated terminated(data + i, size - i);
    CQxUTF8CharIterator it(data + i);
    while (it.hasNext()) {
        if (it.next() < 0) {
            return false;
        }
    }
    return true;
}

class SearchPool;

// A stretch of whole lines that a thread of the pool searches, and what it
// found there.
struct Piece {
    char* begin = nullptr;
    char* end = nullptr;
    unsigned long long firstLine = 0;  // lines before the piece
    std::string out;
    unsigned long long selected = 0;
    bool encodingErrors = false;
    bool fatal = false;
    std::string message;
};

class Searcher {
public:
    // `block` (may be null) finds in many lines at once the lines that
    // `expression` may match on their own; `literal` is text every match holds.
    Searcher(CQxRegExp& expression, CQxRegExp* block, const Settings& settings, std::string literal)
        : m_re(expression), m_block(block), m_settings(settings), m_literal(std::move(literal))
    {
    }

    // Searches one operand (a file, a directory with -r, or "-"). False when
    // the whole search must stop (-q found a line, a fatal error).
    bool searchOperand(const char* name, bool showNames, bool bareNames = false);

    // Searches large regions on the pool's threads (null: on this one).
    void usePool(SearchPool* pool) { m_pool = pool; }
    // As a thread of the pool: searches one piece of `label`.
    void searchPiece(Piece& piece, const std::string& label, bool showNames);

    bool anySelected() const { return m_anySelected; }
    bool hadError() const { return m_error; }
    bool fatal() const { return m_fatal; }

private:
    bool searchPath(const std::string& path, const std::string& label, bool operand);
    bool searchInput(InputFile& input, const std::string& label);
    void processRegion(char* begin, char* end);
    void lineByLine(char* begin, char* end);
    void searchBlock(char* begin, char* end);
    char* candidate(char* p, char* found, char* end);
    void skipLines(char* begin, char* end);
    void line(char* begin, char* end, int matched);
    bool matches(const char* begin, size_t size);
    void checkLimit();
    void printLine(char* begin, char* end);
    void printMatches(const char* begin, size_t size);
    void printHead(const char* separator);
    void flushOutput();
    void fail(const std::string& label, int number);
    // A fatal message: written at once, or kept for the piece being searched.
    void complain(const std::string& message);
    void searchInPieces(char* begin, char* end);

    CQxRegExp& m_re;
    CQxRegExp* m_block;
    const Settings& m_settings;
    std::string m_literal;
    bool m_showNames = false;
    bool m_anySelected = false;
    bool m_error = false;
    bool m_fatal = false;
    // State of the file being searched.
    std::string m_label;
    unsigned long long m_lineNumber = 0;
    unsigned long long m_selected = 0;
    bool m_binary = false;          // a zero byte was seen: no more lines are printed
    bool m_binaryMatched = false;   // a line was selected after that
    bool m_encodingErrors = false;  // a selected line was not printed for its bytes
    bool m_done = false;            // nothing more to find in this file
    std::string m_out;
    SearchPool* m_pool = nullptr;
    bool m_inPiece = false;
    std::string m_deferred;
};

// Threads that each hold their own expressions (compiled in the thread's own
// cache of the library) and a searcher, kept for the whole search.
class SearchPool {
public:
    SearchPool(size_t threads, std::string pattern, std::string block, const Settings& settings, std::string literal)
        : m_pattern(std::move(pattern)), m_block(std::move(block)), m_settings(settings), m_literal(std::move(literal))
    {
        for (size_t i = 0; i < threads; ++i) {
            m_threads.emplace_back([this] { work(); });
        }
    }
    ~SearchPool()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (std::thread& thread : m_threads) {
            thread.join();
        }
    }
    SearchPool(const SearchPool&) = delete;
    SearchPool& operator=(const SearchPool&) = delete;

    size_t size() const { return m_threads.size(); }

    // Searches every piece; returns when all are done.
    void run(std::vector<Piece>& pieces, const std::string& label, bool showNames)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_pieces = &pieces;
        m_label = label;
        m_showNames = showNames;
        m_next = 0;
        m_finished = 0;
        ++m_generation;
        m_wake.notify_all();
        m_done.wait(lock, [&] { return m_finished == pieces.size(); });
        m_pieces = nullptr;
    }

private:
    void work()
    {
        CQxRegExp expression(m_pattern.c_str());
        CQxRegExp block;
        if (!m_block.empty()) {
            block.RegComp(m_block.c_str());
        }
        Searcher searcher(expression, block.IsValid() ? &block : nullptr, m_settings, m_literal);
        unsigned long long seen = 0;
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_stopping || (m_generation != seen && m_pieces != nullptr); });
            if (m_stopping) {
                return;
            }
            while (m_pieces != nullptr && m_next < m_pieces->size()) {
                Piece& piece = (*m_pieces)[m_next++];
                const std::string label = m_label;
                const bool showNames = m_showNames;
                lock.unlock();
                searcher.searchPiece(piece, label, showNames);
                lock.lock();
                if (++m_finished == m_pieces->size()) {
                    m_done.notify_all();
                }
            }
            seen = m_generation;
        }
    }

    std::string m_pattern;
    std::string m_block;
    const Settings& m_settings;
    std::string m_literal;
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::vector<Piece>* m_pieces = nullptr;
    std::string m_label;
    bool m_showNames = false;
    size_t m_next = 0;
    size_t m_finished = 0;
    unsigned long long m_generation = 0;
    bool m_stopping = false;
};

void Searcher::complain(const std::string& message)
{
    if (m_inPiece) {
        m_deferred = message;
    } else {
        error("%s", message.c_str());
    }
}

void Searcher::searchPiece(Piece& piece, const std::string& label, bool showNames)
{
    m_label = label;
    m_showNames = showNames;
    m_lineNumber = piece.firstLine;
    m_selected = 0;
    m_binary = false;
    m_encodingErrors = false;
    m_done = false;
    m_fatal = false;
    m_inPiece = true;
    m_deferred.clear();
    m_out.clear();
    processRegion(piece.begin, piece.end);
    piece.out.swap(m_out);
    m_out.clear();
    piece.selected = m_selected;
    piece.encodingErrors = m_encodingErrors;
    piece.fatal = m_fatal;
    piece.message = m_deferred;
}

// A large region in pieces of whole lines, one per thread of the pool; their
// outputs are written in order, and a fatal error ends the search where it
// happened.
void Searcher::searchInPieces(char* begin, char* end)
{
    const size_t count = m_pool->size();
    std::vector<Piece> pieces(count);
    const size_t size = static_cast<size_t>(end - begin);
    char* start = begin;
    unsigned long long line = m_lineNumber;
    size_t used = 0;
    for (size_t i = 0; i < count && start < end; ++i, ++used) {
        char* stop = i + 1 == count ? end : begin + size * (i + 1) / count;
        if (stop < start) {
            stop = start;
        }
        char* lineEnd = stop < end ? static_cast<char*>(memchr(stop, '\n', static_cast<size_t>(end - stop))) : nullptr;
        stop = lineEnd != nullptr ? lineEnd + 1 : end;
        pieces[i].begin = start;
        pieces[i].end = stop;
        pieces[i].firstLine = line;
        if (m_settings.lineNumbers) {
            for (const char* p = start; (p = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(stop - p)))) != nullptr;
                 ++p) {
                ++line;
            }
        }
        start = stop;
    }
    pieces.resize(used);
    m_pool->run(pieces, m_label, m_showNames);
    for (Piece& piece : pieces) {
        m_out += piece.out;
        flushOutput();
        m_selected += piece.selected;
        m_anySelected = m_anySelected || piece.selected > 0;
        m_encodingErrors = m_encodingErrors || piece.encodingErrors;
        if (piece.fatal) {
            error("%s", piece.message.c_str());
            m_fatal = true;
            m_done = true;
            return;
        }
    }
    m_lineNumber = line;
}

void Searcher::fail(const std::string& label, int number)
{
    if (!m_settings.noMessages) {
        error("%s: %s", label.c_str(), errorText(number));
    }
    m_error = true;
}

bool Searcher::searchOperand(const char* name, bool showNames, bool bareNames)
{
    m_showNames = m_settings.names == 1 || (m_settings.names == -1 && showNames);
    if (strcmp(name, "-") == 0) {
        InputFile input;
        input.open("-");
        return searchInput(input, input.label());
    }
    return searchPath(name, bareNames ? "" : name, true);
}

bool Searcher::searchPath(const std::string& path, const std::string& label, bool operand)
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

bool Searcher::matches(const char* begin, size_t size)
{
    if (size > static_cast<size_t>(INT_MAX)) {
        complain(m_label + ": a line is too long to search");
        m_fatal = true;
        return false;
    }
    if (m_re.RegFind(begin, size, 0) >= 0) {
        return true;
    }
    checkLimit();
    return false;
}

void Searcher::checkLimit()
{
    const int code = m_re.ParseErrorLocation();
    if (code == -1) {
        return;  // no match
    }
    // PCRE2 gave up: an error, never a silent "no match".
    const char* reason = code == -47   ? "exceeded PCRE's backtracking limit"
                         : code == -46 ? "exhausted PCRE JIT stack"
                         : code == -53 ? "exceeded PCRE's nested backtracking limit"
                         : code == -63 ? "exceeded PCRE's heap limit"
                                       : "PCRE2 could not finish the match";
    complain(m_label + ": " + reason);
    m_fatal = true;
    m_done = true;
}

void Searcher::printHead(const char* separator)
{
    const bool color = m_settings.color;
    if (m_showNames) {
        m_out += color ? kNameColor + m_label + kColorEnd : m_label;
        m_out += color ? std::string(kSeparatorColor) + separator + kColorEnd : separator;
    }
    if (m_settings.lineNumbers) {
        const std::string number = std::to_string(m_lineNumber);
        m_out += color ? kNumberColor + number + kColorEnd : number;
        m_out += color ? std::string(kSeparatorColor) + separator + kColorEnd : separator;
    }
}

// Each non-empty match of the line, searched from the end of the one before
// (an empty match moves on by one character), as grep -o finds them.
void Searcher::printMatches(const char* begin, size_t size)
{
    size_t from = 0;
    while (from <= size) {
        const int at = m_re.RegFind(begin, size, from);
        if (at < 0) {
            checkLimit();
            return;
        }
        const size_t start = static_cast<size_t>(at);
        const size_t length = static_cast<size_t>(m_re.GetFindLen());
        if (length == 0) {
            size_t next = start + 1;
            while (next < size && (static_cast<unsigned char>(begin[next]) & 0xC0) == 0x80) {
                ++next;
            }
            from = next;
            continue;
        }
        printHead(":");
        if (m_settings.color) {
            m_out += kMatchColor;
            m_out.append(begin + start, length);
            m_out += kColorEnd;
        } else {
            m_out.append(begin + start, length);
        }
        m_out += '\n';
        from = start + length;
    }
}

void Searcher::printLine(char* begin, char* end)
{
    const size_t size = static_cast<size_t>(end - begin);
    if (!m_settings.text && !isValidUtf8(begin, size)) {
        // Such a line makes the file binary: it is not printed.
        m_encodingErrors = true;
        return;
    }
    printHead(":");
    if (!m_settings.color || m_settings.invert) {
        m_out.append(begin, size);
        m_out += '\n';
        return;
    }
    size_t from = 0;
    size_t written = 0;
    while (from <= size) {
        const int at = m_re.RegFind(begin, size, from);
        if (at < 0) {
            break;
        }
        const size_t start = static_cast<size_t>(at);
        const size_t length = static_cast<size_t>(m_re.GetFindLen());
        if (length == 0) {
            from = start + 1;
            while (from < size && (static_cast<unsigned char>(begin[from]) & 0xC0) == 0x80) {
                ++from;
            }
            continue;
        }
        m_out.append(begin + written, start - written);
        m_out += kMatchColor;
        m_out.append(begin + start, length);
        m_out += kColorEnd;
        written = from = start + length;
    }
    m_out.append(begin + written, size - written);
    m_out += '\n';
}

// One line; `matched` is 1 or 0 when known, -1 when the expression decides.
void Searcher::line(char* begin, char* end, int matched)
{
    ++m_lineNumber;
    if (matched < 0) {
        matched = matches(begin, static_cast<size_t>(end - begin)) ? 1 : 0;
        if (m_fatal) {
            m_done = true;
            return;
        }
    }
    if ((matched == 1) == m_settings.invert) {
        return;
    }
    ++m_selected;
    m_anySelected = true;
    const Settings& s = m_settings;
    if (s.quiet || s.listMatching || s.listNonMatching) {
        m_done = true;
        return;
    }
    if (!s.count) {
        if (m_binary) {
            m_binaryMatched = true;
            m_done = true;
            return;
        }
        if (s.onlyMatching) {
            if (!s.invert) {
                printMatches(begin, static_cast<size_t>(end - begin));
            }
        } else {
            printLine(begin, end);
        }
        if (m_out.size() >= (1 << 16) && !m_inPiece) {
            flushOutput();
        }
    }
    if (s.maxCount >= 0 && m_selected >= static_cast<unsigned long long>(s.maxCount)) {
        m_done = true;
    }
}

// Lines known not to match.
void Searcher::skipLines(char* begin, char* end)
{
    if (m_settings.invert) {
        for (char* p = begin; p < end && !m_done;) {
            char* lineEnd = static_cast<char*>(memchr(p, '\n', static_cast<size_t>(end - p)));
            lineEnd = lineEnd != nullptr ? lineEnd : end;
            line(p, lineEnd, 0);
            p = lineEnd < end ? lineEnd + 1 : end;
        }
        return;
    }
    if (m_settings.lineNumbers) {
        for (const char* p = begin; (p = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(end - p)))) != nullptr;
             ++p) {
            ++m_lineNumber;
        }
    }
}

// The lines of [begin, end): each ends at a line end, but the input's last
// line may end at `end`.
void Searcher::processRegion(char* begin, char* end)
{
    // Past a zero byte, a zero byte ends a line as a line end does.
    if (m_binary) {
        for (char* p = begin; p < end && !m_done;) {
            char* lineEnd = p;
            while (lineEnd < end && *lineEnd != '\n' && *lineEnd != '\0') {
                ++lineEnd;
            }
            line(p, lineEnd, -1);
            p = lineEnd < end ? lineEnd + 1 : end;
        }
        return;
    }
    if (m_literal.empty()) {
        if (m_block != nullptr && static_cast<size_t>(end - begin) <= static_cast<size_t>(INT_MAX)) {
            searchBlock(begin, end);
        } else {
            lineByLine(begin, end);
        }
        return;
    }
    for (char* p = begin; p < end && !m_done;) {
        char* found = static_cast<char*>(memmem(p, static_cast<size_t>(end - p), m_literal.data(), m_literal.size()));
        if (found == nullptr) {
            skipLines(p, end);
            return;
        }
        p = candidate(p, found, end);
    }
}

// The line of [p, end) that holds `found`, after the lines before it, which
// cannot match; returns where the line after it starts.
char* Searcher::candidate(char* p, char* found, char* end)
{
    char* lineStart = static_cast<char*>(memrchr(p, '\n', static_cast<size_t>(found - p)));
    lineStart = lineStart != nullptr ? lineStart + 1 : p;
    skipLines(p, lineStart);
    if (m_done) {
        return end;
    }
    char* lineEnd = static_cast<char*>(memchr(found, '\n', static_cast<size_t>(end - found)));
    lineEnd = lineEnd != nullptr ? lineEnd : end;
    line(lineStart, lineEnd, -1);
    return lineEnd < end ? lineEnd + 1 : end;
}

void Searcher::lineByLine(char* begin, char* end)
{
    for (char* p = begin; p < end && !m_done;) {
        char* lineEnd = static_cast<char*>(memchr(p, '\n', static_cast<size_t>(end - p)));
        lineEnd = lineEnd != nullptr ? lineEnd : end;
        line(p, lineEnd, -1);
        p = lineEnd < end ? lineEnd + 1 : end;
    }
}

// Each match of the block expression leads to the line it starts in, which
// is then matched on its own; the lines before it cannot match. A match may
// run on into the next lines: the search goes on from the line after the one
// it started in.
void Searcher::searchBlock(char* begin, char* end)
{
    const size_t size = static_cast<size_t>(end - begin);
    for (char* p = begin; p < end && !m_done;) {
        const int at = m_block->RegFind(begin, size, static_cast<size_t>(p - begin));
        if (at < 0) {
            if (m_block->ParseErrorLocation() != -1) {
                // A limit over many lines says nothing of one line: they are
                // matched one by one, where a limit is an error.
                lineByLine(p, end);
            } else {
                skipLines(p, end);
            }
            return;
        }
        p = candidate(p, begin + at, end);
    }
}

void Searcher::flushOutput()
{
    if (!write(m_out)) {
        m_fatal = true;
        m_done = true;
    }
    m_out.clear();
}

bool Searcher::searchInput(InputFile& input, const std::string& label)
{
    m_label = label;
    m_lineNumber = 0;
    m_selected = 0;
    m_binary = false;
    m_binaryMatched = false;
    m_encodingErrors = false;
    m_done = m_settings.maxCount == 0;
    // Several threads search regions of several MiB at once.
    std::vector<char> buffer(m_pool != nullptr ? (8 << 20) + (1 << 16) : 1 << 18);
    size_t begin = 0;
    size_t end = 0;
    bool eof = false;
    while (!m_done && !eof) {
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
        if (!m_settings.text && !m_binary && memchr(buffer.data() + end, '\0', static_cast<size_t>(got)) != nullptr) {
            m_binary = true;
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
            if (m_pool != nullptr && !m_binary && regionEnd - begin >= (1 << 20)) {
                searchInPieces(buffer.data() + begin, buffer.data() + regionEnd);
            } else {
                processRegion(buffer.data() + begin, buffer.data() + regionEnd);
                // What a read brought is printed before the next read waits.
                flushOutput();
            }
        }
        begin = regionEnd;
    }
    const Settings& s = m_settings;
    if (!s.quiet) {
        if (s.count) {
            if (m_showNames) {
                m_out += s.color ? kNameColor + label + kColorEnd + kSeparatorColor + ":" + kColorEnd : label + ":";
            }
            m_out += std::to_string(m_selected) + "\n";
        }
        if ((s.listMatching && m_selected > 0) || (s.listNonMatching && m_selected == 0)) {
            m_out += (s.color ? kNameColor + label + kColorEnd : label) + "\n";
        }
    }
    flushOutput();
    if ((m_binaryMatched || m_encodingErrors) && !s.quiet && !s.count && !s.listMatching && !s.listNonMatching) {
        error("%s: binary file matches", label.c_str());
    }
    return !m_fatal && !(s.quiet && m_anySelected);
}

int runGrep(int argc, char** argv)
{
    Options options(*findCommandHelp("grep"), argc, argv);
    Settings settings;
    PatternOptions patternOptions;
    std::vector<std::string> patterns;
    bool givenPatterns = false;
    const char* color = nullptr;
    int option = 0;
    while ((option = options.next()) >= 0) {
        switch (option) {
        case 'e': {
            givenPatterns = true;
            // A pattern with line ends is one pattern per line, as in grep.
            const char* text = options.value();
            for (const char* p = text;; ++p) {
                if (*p == '\n' || *p == '\0') {
                    patterns.emplace_back(text, static_cast<size_t>(p - text));
                    text = p + 1;
                }
                if (*p == '\0') {
                    break;
                }
            }
            break;
        }
        case 'F': patternOptions.fixed = true; break;
        case kLongOnly + 1: patternOptions.wildcard = true; break;
        case 'i': patternOptions.caseless = true; break;
        case 'w': patternOptions.words = true; break;
        case 'x': patternOptions.lines = true; break;
        case 'v': settings.invert = true; break;
        case 'o': settings.onlyMatching = true; break;
        case 'c': settings.count = true; break;
        case 'l': settings.listMatching = true; break;
        case 'L': settings.listNonMatching = true; break;
        case 'n': settings.lineNumbers = true; break;
        case 'H': settings.names = 1; break;
        case 'h': settings.names = 0; break;
        case 'q': settings.quiet = true; break;
        case 's': settings.noMessages = true; break;
        case 'r': settings.recursive = true; break;
        case 'a': settings.text = true; break;
        case 'm': {
            char* end = nullptr;
            errno = 0;
            settings.maxCount = strtoll(options.value(), &end, 10);
            if (*options.value() == '\0' || *end != '\0' || errno != 0) {
                return options.usage("invalid max count '%s'", options.value());
            }
            break;
        }
        default: color = options.value() != nullptr ? options.value() : "auto"; break;
        }
    }
    if (option == Options::kStop) {
        return options.status();
    }
    std::vector<char*> operands = options.operands();
    if (!givenPatterns) {
        if (operands.empty()) {
            return options.usage("missing PATTERN");
        }
        const std::string text = operands[0];
        operands.erase(operands.begin());
        size_t start = 0;
        for (size_t at; (at = text.find('\n', start)) != std::string::npos; start = at + 1) {
            patterns.push_back(text.substr(start, at - start));
        }
        patterns.push_back(text.substr(start));
    }
    if (color != nullptr) {
        if (strcmp(color, "always") == 0 || strcmp(color, "yes") == 0 || strcmp(color, "force") == 0) {
            settings.color = true;
        } else if (strcmp(color, "auto") == 0 || strcmp(color, "tty") == 0 || strcmp(color, "if-tty") == 0) {
            const char* term = getenv("TERM");
            settings.color = isatty(STDOUT_FILENO) != 0 && term != nullptr && strcmp(term, "dumb") != 0;
        } else if (strcmp(color, "never") != 0 && strcmp(color, "no") != 0 && strcmp(color, "none") != 0) {
            return options.usage("invalid argument '%s' for --color (never, always or auto)", color);
        }
    }
    const std::string pattern = buildPattern(patterns, patternOptions);
    CQxRegExp expression(pattern.c_str());
    if (!expression.IsValid()) {
        int offset = 0;
        const std::string message = compileMessage(pattern, offset);
        error("invalid pattern '%s': %s at offset %d", pattern.c_str(), message.c_str(), offset);
        return kTrouble;
    }
    std::string literal;
    if (!patternOptions.caseless && patterns.size() == 1) {
        literal = patternOptions.fixed ? patterns[0] : requiredLiteral(pattern);
    }
    // A literal of one byte (often a space) finds nearly every line: the
    // block expression then skips more.
    CQxRegExp block;
    if (literal.size() < 2) {
        const std::string blockExpression = blockPattern(patterns, patternOptions, pattern);
        if (!blockExpression.empty()) {
            block.RegComp(blockExpression.c_str());
        }
        if (block.IsValid()) {
            literal.clear();
        }
    }
    Searcher searcher(expression, block.IsValid() ? &block : nullptr, settings, literal);
    // Searches that stop at a first line, or count per file, stay on one thread.
    std::unique_ptr<SearchPool> pool;
    const size_t threads = std::min<size_t>(std::thread::hardware_concurrency(), 8);
    if (threads > 1 && !settings.quiet && !settings.listMatching && !settings.listNonMatching &&
        settings.maxCount < 0) {
        pool.reset(new SearchPool(threads, pattern, block.IsValid() ? blockPattern(patterns, patternOptions, pattern) : "",
                                  settings, literal));
        searcher.usePool(pool.get());
    }
    std::vector<const char*> names(operands.begin(), operands.end());
    const bool implicitDirectory = names.empty() && settings.recursive;
    if (names.empty()) {
        names.push_back(settings.recursive ? "." : "-");
    }
    const bool showNames = names.size() > 1 || settings.recursive;
    for (const char* name : names) {
        bool goOn = true;
        if (implicitDirectory) {
            // grep -r without operands names the files below "." without "./".
            goOn = searcher.searchOperand(".", showNames, true);
        } else {
            goOn = searcher.searchOperand(name, showNames);
        }
        if (!goOn) {
            break;
        }
    }
    if (settings.quiet && searcher.anySelected()) {
        return kSuccess;
    }
    if (searcher.hadError() || searcher.fatal()) {
        return kTrouble;
    }
    return searcher.anySelected() ? kSuccess : kNegative;
}

const CommandRegistration registration("grep", runGrep);

}  // namespace
}  // namespace qx::tool
