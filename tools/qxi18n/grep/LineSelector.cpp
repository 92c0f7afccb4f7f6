#include "grep/LineSelector.h"

#include "grep/WellFormedUtf8.h"

#include <climits>
#include <cstring>

namespace qx::tool {

LineSelector::LineSelector(const GrepSettings& settings, const SearchPatterns& patterns)
    : m_settings(settings), m_expression(patterns.expression.c_str()), m_needles(patterns.needles), m_output(settings)
{
    if (!patterns.block.empty()) {
        m_block.RegComp(patterns.block.c_str());
        m_hasBlock = m_block.IsValid();
    }
}

void LineSelector::begin(const std::string& label, bool showNames, unsigned long long firstLine, bool writeAsItGrows)
{
    m_label = label;
    m_output.setFile(label, showNames);
    m_writeAsItGrows = writeAsItGrows;
    m_lineNumber = firstLine;
    m_selected = 0;
    m_binary = false;
    m_binaryMatched = false;
    m_encodingErrors = false;
    m_done = m_settings.maxCount == 0;
    m_scannedBytes = 0;
    m_expressionRuns = 0;
    m_fatal = false;
    m_message.clear();
}

void LineSelector::endPiece(SearchedPiece& result)
{
    m_output.moveTo(result.out);
    result.selected = m_selected;
    result.encodingErrors = m_encodingErrors;
    result.fatal = m_fatal;
    result.message = m_message;
}

void LineSelector::addPiece(SearchedPiece& result, unsigned long long lines)
{
    m_output.append(result.out);
    m_selected += result.selected;
    m_encodingErrors = m_encodingErrors || result.encodingErrors;
    if (result.fatal) {
        fail(result.message);
    }
    m_lineNumber = lines;
}

bool LineSelector::flush()
{
    if (!m_output.flush()) {
        m_fatal = true;
        m_done = true;
        return false;
    }
    return true;
}

void LineSelector::fail(const std::string& message)
{
    m_message = message;
    m_fatal = true;
    m_done = true;
}

bool LineSelector::matches(const char* begin, size_t size)
{
    if (size > static_cast<size_t>(INT_MAX)) {
        fail(m_label + ": a line is too long to search");
        return false;
    }
    ++m_expressionRuns;
    if (m_expression.RegFind(begin, size, 0) >= 0) {
        return true;
    }
    checkLimit();
    return false;
}

void LineSelector::checkLimit()
{
    reportLimit(m_expression.ParseErrorLocation());
}

void LineSelector::takeLine(int matched, int error)
{
    if (error != 0) {
        ++m_lineNumber;
        reportLimit(error);
        return;
    }
    line(nullptr, nullptr, matched);
}

void LineSelector::reportLimit(int code)
{
    if (code == -1) {
        return;  // no match
    }
    // PCRE2 gave up: an error, never a silent "no match".
    const char* reason = code == -47   ? "exceeded PCRE's backtracking limit"
                         : code == -46 ? "exhausted PCRE JIT stack"
                         : code == -53 ? "exceeded PCRE's nested backtracking limit"
                         : code == -63 ? "exceeded PCRE's heap limit"
                                       : "PCRE2 could not finish the match";
    fail(m_label + ": " + reason);
}

void LineSelector::line(char* begin, char* end, int matched)
{
    ++m_lineNumber;
    if (matched < 0) {
        matched = matches(begin, static_cast<size_t>(end - begin)) ? 1 : 0;
        if (m_fatal) {
            return;
        }
    }
    if ((matched == 1) == m_settings.invert) {
        return;
    }
    ++m_selected;
    const GrepSettings& s = m_settings;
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
        const size_t size = static_cast<size_t>(end - begin);
        if (s.onlyMatching) {
            if (!s.invert && m_output.matches(begin, size, m_lineNumber, m_expression)) {
                checkLimit();
            }
        } else if (!s.text && !isWellFormedUtf8(begin, size)) {
            // Such a line makes the file binary: it is not printed.
            m_encodingErrors = true;
        } else {
            m_output.line(begin, size, m_lineNumber, m_expression);
        }
        if (m_writeAsItGrows && m_output.size() >= (1 << 16)) {
            flush();
        }
    }
    if (s.maxCount >= 0 && m_selected >= static_cast<unsigned long long>(s.maxCount)) {
        m_done = true;
    }
}

// Lines known not to match.
void LineSelector::skipLines(char* begin, char* end)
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
        for (const char* p = begin;
             (p = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(end - p)))) != nullptr; ++p) {
            ++m_lineNumber;
        }
    }
}

void LineSelector::region(char* begin, char* end)
{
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
    if (m_needles.empty()) {
        if (m_hasBlock && static_cast<size_t>(end - begin) <= static_cast<size_t>(INT_MAX)) {
            searchBlock(begin, end);
        } else {
            lineByLine(begin, end);
        }
        return;
    }
    // A needle that ends with a line feed stands for the end of a line: the
    // last line, if it lacks its line feed, is left to the expression.
    m_scannedBytes += static_cast<unsigned long long>(end - begin);
    char* scanEnd = end;
    if (end > begin && end[-1] != '\n' && m_needles.mayEndWith('\n')) {
        char* lastLineFeed = static_cast<char*>(memrchr(begin, '\n', static_cast<size_t>(end - begin)));
        scanEnd = lastLineFeed != nullptr ? lastLineFeed + 1 : begin;
    }
    for (char* p = begin; p < scanEnd && !m_done;) {
        const char* found = m_needles.find(p, scanEnd);
        if (found == scanEnd) {
            skipLines(p, scanEnd);
            break;
        }
        p = candidate(p, p + (found - p), scanEnd);
    }
    if (scanEnd < end && !m_done) {
        line(scanEnd, end, -1);
    }
}

// The line of [p, end) that holds `found`, after the lines before it, which
// cannot match; returns where the line after it starts.
char* LineSelector::candidate(char* p, char* found, char* end)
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

void LineSelector::lineByLine(char* begin, char* end)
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
void LineSelector::searchBlock(char* begin, char* end)
{
    const size_t size = static_cast<size_t>(end - begin);
    for (char* p = begin; p < end && !m_done;) {
        const int at = m_block.RegFind(begin, size, static_cast<size_t>(p - begin));
        if (at < 0) {
            if (m_block.ParseErrorLocation() != -1) {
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

}  // namespace qx::tool
