#include "grep/LineSelector.h"

#include "grep/WellFormedUtf8.h"

#include <climits>
#include <cstring>

namespace qx::tool {

LineSelector::LineSelector(const GrepSettings& settings, const SearchPatterns& patterns)
    : m_settings(settings), m_eol(settings.eol), m_printsLines(settings.printsLines()),
      m_firstLineAnswers(settings.silent() || settings.listMatching || settings.listNonMatching),
      m_expression(patterns.expression), m_needles(patterns.needles),
      m_needlesDecide(patterns.needlesDecide && !m_needles.empty()), m_output(settings)
{
    if (!patterns.block.empty()) {
        m_block = GrepExpression(patterns.block);
        m_hasBlock = m_block.valid();
    }
    if (!patterns.expressionAnywhere.empty()) {
        m_expressionAnywhere = GrepExpression(patterns.expressionAnywhere);
        m_hasExpressionAnywhere = m_expressionAnywhere.valid();
    }
    if (m_hasBlock && !patterns.blockAnywhere.empty()) {
        m_blockAnywhere = GrepExpression(patterns.blockAnywhere);
        m_hasBlockAnywhere = m_blockAnywhere.valid();
    }
}

void LineSelector::begin(const std::string& label, bool showNames, int numberWidth, unsigned long long firstLine,
                         bool writeAsItGrows)
{
    m_label = label;
    m_output.setFile(label, showNames, numberWidth, writeAsItGrows);
    m_writeAsItGrows = writeAsItGrows;
    m_lineNumber = firstLine;
    m_selected = 0;
    m_pendingAfter = 0;
    m_printedInFile = false;
    m_maxReached = m_settings.maxCount == 0;
    m_afterLast = 0;
    m_binary = false;
    m_binaryMatched = false;
    m_encodingErrors = false;
    m_done = m_maxReached;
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

bool LineSelector::matches(GrepExpression& expression, const char* begin, size_t size, int& first)
{
    if (size > static_cast<size_t>(INT_MAX)) {
        fail(m_label + ": a line is too long to search");
        return false;
    }
    ++m_expressionRuns;
    first = expression.find(begin, size, 0);
    if (first >= 0) {
        return true;
    }
    if (expression.failure() != -1) {
        checkLimit(expression);
    }
    return false;
}

void LineSelector::checkLimit(GrepExpression& expression)
{
    reportLimit(expression.failure());
}

void LineSelector::takeLine(int matched, int error, unsigned long long after)
{
    // The line is not at hand: what line() reads of its place, the input
    // after it, is `after`.
    m_regionBegin = m_regionEnd = m_history = nullptr;
    m_regionOffset = after;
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

const char* LineSelector::historyStart(const char* floor, const char* end) const
{
    if (m_settings.before <= 0 || !m_settings.printsLines()) {
        return end;
    }
    // Lines already printed are never printed again.
    if (m_printedInFile && m_lastOut >= offsetOf(floor)) {
        floor = m_lastOut <= offsetOf(end) ? floor + (m_lastOut - offsetOf(floor)) : end;
    }
    const char* p = end;
    for (long long n = 0; n < m_settings.before && p > floor; ++n) {
        const void* eol = memrchr(floor, m_eol, static_cast<size_t>(p - 1 - floor));
        p = eol != nullptr ? static_cast<const char*>(eol) + 1 : floor;
    }
    return p;
}

bool LineSelector::printable(char* begin, size_t size, int valid)
{
    if (m_settings.text() || (valid >= 0 ? valid == 1 : isWellFormedUtf8(begin, size))) {
        return true;
    }
    // Such a line makes the file binary: it is not printed.
    m_encodingErrors = true;
    return false;
}

void LineSelector::written()
{
    if (m_settings.lineBuffered) {
        flush();
    } else if (m_writeAsItGrows && m_output.size() >= (1 << 16)) {
        flush();
    }
}

void LineSelector::printContext(char* begin, size_t size, unsigned long long number)
{
    const LinePosition at = {number, offsetOf(begin)};
    // With -v the lines of context are those that match: their matches are
    // marked, and -o prints them.
    const int valid = m_hasExpressionAnywhere && m_settings.invert ? (isWellFormedUtf8(begin, size) ? 1 : 0) : -1;
    GrepExpression& expression = valid == 0 ? m_expressionAnywhere : m_expression;
    if (m_settings.onlyMatching) {
        if (m_settings.invert && m_output.matches(begin, size, at, expression, false)) {
            checkLimit(expression);
        }
    } else if (printable(begin, size, valid)) {
        m_output.line(begin, size, at, expression, false);
    }
    m_lastOut = offsetOf(begin) + size + (begin + size < m_regionEnd ? 1 : 0);
    m_printedInFile = true;
    written();
}

// The lines before a selected one, back to the last line printed, and a
// group separator when they do not follow it.
void LineSelector::contextBefore(char* lineStart)
{
    const char* floor = m_history != nullptr ? m_history : m_regionBegin;
    const char* p = historyStart(floor, lineStart);
    if (m_settings.context() && m_settings.groupSeparators && m_printedAny &&
        !(m_printedInFile && m_lastOut == offsetOf(p))) {
        m_output.groupSeparator();
    }
    unsigned long long lines = 0;
    for (const char* q = p; q < lineStart; ++lines) {
        q = static_cast<const char*>(memchr(q, m_eol, static_cast<size_t>(lineStart - q))) + 1;
    }
    for (char* q = const_cast<char*>(p); q < lineStart; --lines) {
        char* eol = static_cast<char*>(memchr(q, m_eol, static_cast<size_t>(lineStart - q)));
        printContext(q, static_cast<size_t>(eol - q), m_lineNumber - lines);
        q = eol + 1;
    }
}

void LineSelector::printSelected(char* begin, size_t size, int valid, GrepExpression& expression, int first)
{
    // Without context there are no lines before it to print, nor separators;
    // those printed may search the expression anew.
    if (m_settings.context()) {
        contextBefore(begin);
        first = GrepOutput::kNotSearched;
    }
    const LinePosition at = {m_lineNumber, offsetOf(begin)};
    if (m_settings.onlyMatching) {
        if (!m_settings.invert && m_output.matches(begin, size, at, expression, true, first)) {
            checkLimit(expression);
        }
    } else if (printable(begin, size, valid)) {
        m_output.line(begin, size, at, expression, true, first);
    }
    m_lastOut = offsetOf(begin) + size + (begin + size < m_regionEnd ? 1 : 0);
    m_printedInFile = true;
    m_printedAny = true;
    m_pendingAfter = m_settings.after > 0 ? m_settings.after : 0;
    written();
}

void LineSelector::line(char* begin, char* end, int matched)
{
    ++m_lineNumber;
    const size_t size = static_cast<size_t>(end - begin);
    const GrepSettings& s = m_settings;
    // After -m's last line only the context after it is printed.
    if (m_maxReached) {
        if (m_pendingAfter > 0 && !m_binary) {
            printContext(begin, size, m_lineNumber);
            --m_pendingAfter;
        }
        m_done = m_done || m_pendingAfter == 0;
        return;
    }
    int valid = -1;  // whether the line is UTF-8, once known
    GrepExpression* expression = &m_expression;
    // The first match, where the expression's last search found it.
    int first = GrepOutput::kNotSearched;
    auto chooseExpression = [&] {
        if (m_hasExpressionAnywhere && valid < 0) {
            valid = isWellFormedUtf8(begin, size) ? 1 : 0;
            expression = valid == 1 ? &m_expression : &m_expressionAnywhere;
        }
    };
    if (matched < 0) {
        chooseExpression();
        matched = matches(*expression, begin, size, first) ? 1 : 0;
        if (m_fatal) {
            return;
        }
    }
    if ((matched == 1) == s.invert) {
        if (m_pendingAfter > 0 && !m_binary && s.printsLines()) {
            printContext(begin, size, m_lineNumber);
            --m_pendingAfter;
        }
        return;
    }
    ++m_selected;
    if (s.maxCount >= 0) {
        m_afterLast = offsetOf(end) + (end < m_regionEnd ? 1 : 0);
        if (m_selected >= static_cast<unsigned long long>(s.maxCount)) {
            m_maxReached = true;
            m_done = true;
        }
    }
    if (!m_printsLines) {
        m_done = m_done || m_firstLineAnswers;
        return;
    }
    if (m_binary) {
        m_binaryMatched = true;
        m_done = true;
        return;
    }
    chooseExpression();
    printSelected(begin, size, valid, *expression, first);
    // The context after -m's last line is still to come.
    if (m_maxReached && m_pendingAfter > 0 && !m_fatal) {
        m_done = false;
    }
}

// Lines known not to match.
void LineSelector::skipLines(char* begin, char* end)
{
    char* p = begin;
    if (m_settings.invert || m_maxReached) {
        for (; p < end && !m_done;) {
            char* lineEnd = static_cast<char*>(memchr(p, m_eol, static_cast<size_t>(end - p)));
            lineEnd = lineEnd != nullptr ? lineEnd : end;
            line(p, lineEnd, 0);
            p = lineEnd < end ? lineEnd + 1 : end;
        }
        return;
    }
    while (m_pendingAfter > 0 && p < end && !m_done) {
        char* lineEnd = static_cast<char*>(memchr(p, m_eol, static_cast<size_t>(end - p)));
        lineEnd = lineEnd != nullptr ? lineEnd : end;
        line(p, lineEnd, 0);
        p = lineEnd < end ? lineEnd + 1 : end;
    }
    if (m_settings.lineNumbers) {
        for (; (p = static_cast<char*>(memchr(p, m_eol, static_cast<size_t>(end - p)))) != nullptr; ++p) {
            ++m_lineNumber;
        }
    }
}

void LineSelector::region(char* begin, char* end, unsigned long long offset, const char* history)
{
    m_regionBegin = begin;
    m_regionEnd = end;
    m_regionOffset = offset;
    m_history = history;
    if (m_binary) {
        for (char* p = begin; p < end && !m_done;) {
            char* lineEnd = p;
            while (lineEnd < end && *lineEnd != m_eol && *lineEnd != '\0') {
                ++lineEnd;
            }
            line(p, lineEnd, -1);
            p = lineEnd < end ? lineEnd + 1 : end;
        }
        return;
    }
    if (m_needles.empty()) {
        m_regionBlock = m_hasBlockAnywhere && !isWellFormedUtf8(begin, static_cast<size_t>(end - begin))
                            ? &m_blockAnywhere
                            : &m_block;
        if (m_hasBlock && static_cast<size_t>(end - begin) <= static_cast<size_t>(INT_MAX)) {
            searchBlock(begin, end);
        } else {
            lineByLine(begin, end);
        }
        return;
    }
    // A needle that ends with the byte that ends lines stands for the end of
    // a line: the last line, if it lacks that byte, is left to the expression.
    m_scannedBytes += static_cast<unsigned long long>(end - begin);
    char* scanEnd = end;
    if (end > begin && end[-1] != m_eol && m_needles.mayEndWith(m_eol)) {
        char* lastLineEnd = static_cast<char*>(memrchr(begin, m_eol, static_cast<size_t>(end - begin)));
        scanEnd = lastLineEnd != nullptr ? lastLineEnd + 1 : begin;
    }
    for (char* p = begin; p < scanEnd && !m_done;) {
        const char* found = m_needles.find(p, scanEnd);
        if (found == scanEnd) {
            skipLines(p, scanEnd);
            break;
        }
        // Where the needles decide, the line that holds one matches.
        p = candidate(p, p + (found - p), scanEnd, m_needlesDecide ? 1 : -1);
    }
    if (scanEnd < end && !m_done) {
        line(scanEnd, end, -1);
    }
}

// The line of [p, end) that holds `found`, after the lines before it, which
// cannot match; returns where the line after it starts. `matched` as for
// line().
char* LineSelector::candidate(char* p, char* found, char* end, int matched)
{
    char* lineStart = static_cast<char*>(memrchr(p, m_eol, static_cast<size_t>(found - p)));
    lineStart = lineStart != nullptr ? lineStart + 1 : p;
    skipLines(p, lineStart);
    if (m_done) {
        return end;
    }
    char* lineEnd = static_cast<char*>(memchr(found, m_eol, static_cast<size_t>(end - found)));
    lineEnd = lineEnd != nullptr ? lineEnd : end;
    line(lineStart, lineEnd, matched);
    return lineEnd < end ? lineEnd + 1 : end;
}

void LineSelector::lineByLine(char* begin, char* end)
{
    for (char* p = begin; p < end && !m_done;) {
        char* lineEnd = static_cast<char*>(memchr(p, m_eol, static_cast<size_t>(end - p)));
        lineEnd = lineEnd != nullptr ? lineEnd : end;
        line(p, lineEnd, -1);
        p = lineEnd < end ? lineEnd + 1 : end;
    }
}

// Each match of the block expression leads to the line it starts in; the
// lines before it cannot match. A match that ends in its line is one of the
// line alone: the block expression sees a line end beside the line as the
// line's own end (blockPattern), and reads nothing else around the match. A
// match that runs on into the next lines says nothing of the line, which is
// then matched on its own. The search goes on from the line after the one the
// match started in.
void LineSelector::searchBlock(char* begin, char* end)
{
    const size_t size = static_cast<size_t>(end - begin);
    for (char* p = begin; p < end && !m_done;) {
        const int at = m_regionBlock->find(begin, size, static_cast<size_t>(p - begin));
        // An empty match after the last line end starts no line: there is
        // none after it.
        const bool pastLastLine = at >= 0 && static_cast<size_t>(at) == size && end[-1] == m_eol;
        if (at < 0 || pastLastLine) {
            if (!pastLastLine && m_regionBlock->failure() != -1) {
                // A limit over many lines says nothing of one line: they are
                // matched one by one, where a limit is an error.
                lineByLine(p, end);
            } else {
                skipLines(p, end);
            }
            return;
        }
        char* found = begin + at;
        const char* lineEnd = static_cast<const char*>(memchr(found, m_eol, static_cast<size_t>(end - found)));
        const bool inLine = lineEnd == nullptr || found + m_regionBlock->length() <= lineEnd;
        p = candidate(p, found, end, inLine ? 1 : -1);
    }
}

}  // namespace qx::tool
