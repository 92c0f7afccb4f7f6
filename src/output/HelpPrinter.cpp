// CQxCommandLineHelpPrinter: option entries built in the formatter's output and
// printed one at a time; descriptions wrapped at the line-break opportunities
// of the administrative locale.
#include "output/TextRenderer.h"

#include <qxi18n/frame.h>
#include <qxi18n/os.h>

#include <unicode/brkiter.h>
#include <unicode/bytestream.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <cstdlib>
#include <limits>
#include <mutex>
#include <vector>

namespace {

constexpr int32_t kMaxLines = 60;

// The widest line a terminal can show: its column count is an unsigned short
// (struct winsize). The option column and the continuation indent are held to
// it, so that no setting makes an entry line longer than a terminal can hold.
constexpr size_t kWidestLine = 0xFFFF;

// The width of the option column: the magnitude of the setting, computed
// without negating INT_MIN, at most kWidestLine.
int columnWidth(int optionColumn)
{
    const long long magnitude = optionColumn < 0 ? -static_cast<long long>(optionColumn) : optionColumn;
    return magnitude > static_cast<long long>(kWidestLine) ? static_cast<int>(kWidestLine)
                                                           : static_cast<int>(magnitude);
}

// The process-wide line-break iterator, created at the first wrapped
// description for the administrative locale of that moment. Wrapping sets its
// text and moves it, so every use holds `lock`: printers on different threads
// may wrap at the same time.
struct LineBreaker {
    std::mutex lock;
    icu::Locale locale;
    icu::BreakIterator* iterator = nullptr;
    UErrorCode creationStatus = U_ZERO_ERROR;

    LineBreaker() : locale(QxGetAdminLocale())
    {
        iterator = icu::BreakIterator::createLineInstance(locale, creationStatus);
    }
};

LineBreaker& lineBreaker()
{
    static LineBreaker shared;
    return shared;
}

bool isSkippable(UChar unit)
{
    if (u_isspace(unit)) {
        return true;
    }
    const int8_t type = u_charType(unit);
    return type == U_CONTROL_CHAR || type == U_NON_SPACING_MARK;
}

// Line starts of `text` broken to `width` UTF-16 units per line, at most
// kMaxLines lines (the last one then runs to the end). The shared iterator's
// lock must be held.
std::vector<int32_t> wrapParagraph(icu::BreakIterator& lineBreaks, const icu::UnicodeString& text, size_t width)
{
    std::vector<int32_t> starts;
    lineBreaks.setText(text);
    const int64_t length = text.length();
    const int64_t step = width > static_cast<size_t>(length) ? length : static_cast<int64_t>(width);
    int64_t position = 0;
    while (position < length && static_cast<int32_t>(starts.size()) < kMaxLines) {
        starts.push_back(static_cast<int32_t>(position));
        const int64_t end = position + step;
        int64_t probe = end;
        if (end < length) {
            while (probe < length && isSkippable(text.charAt(static_cast<int32_t>(probe)))) {
                ++probe;
            }
        }
        // preceding() gives the last opportunity before its offset; from probe + 1
        // it is the last one at or before the probe, so a line may run through
        // the white space after its width and break right before the next word.
        int64_t brk = lineBreaks.preceding(static_cast<int32_t>(probe + 1));
        if (brk == icu::BreakIterator::DONE) {
            brk = 0;
        }
        // ICU breaks after a hyphen-minus; the break moves before it instead, so
        // that the hyphen starts the next line and a word that begins with one
        // (an option name, a negative number) keeps it.
        if (brk - 1 >= 0 && brk - 1 < length && text.charAt(static_cast<int32_t>(brk - 1)) == u'-') {
            --brk;
        }
        if (brk > position) {
            position = brk;
        } else if (end < length && U16_IS_TRAIL(text.charAt(static_cast<int32_t>(end))) &&
                   U16_IS_LEAD(text.charAt(static_cast<int32_t>(end - 1)))) {
            // A hard cut never splits a surrogate pair: the line holds one unit
            // fewer, or the whole pair when that is all it holds.
            position = end - 1 > position ? end - 1 : end + 1;
        } else {
            position = end;
        }
    }
    return starts;
}

}  // namespace

CQxCommandLineHelpPrinter::CQxCommandLineHelpPrinter() : m_optionColumn(0), m_lineFeeds(0) {}

CQxCommandLineHelpPrinter::CQxCommandLineHelpPrinter(int optionColumn, size_t lineFeeds, const char* prefix,
                                                     const char* separator)
    : m_optionColumn(0), m_lineFeeds(0)
{
    set(optionColumn, lineFeeds, prefix, separator);
}

CQxCommandLineHelpPrinter::~CQxCommandLineHelpPrinter() = default;

void CQxCommandLineHelpPrinter::set(int optionColumn, size_t lineFeeds, const char* prefix, const char* separator)
{
    m_optionColumn = optionColumn;
    m_lineFeeds = lineFeeds;
    m_prefix.assign(prefix != nullptr ? prefix : "");
    m_separator.assign(separator != nullptr ? separator : "");
}

int64_t CQxCommandLineHelpPrinter::printOption(const char* option, const char* description, bool quote)
{
    return formatOption(option, description, std::numeric_limits<size_t>::max(), quote);
}

int64_t CQxCommandLineHelpPrinter::formatOption(const char* option, const char* description, size_t width, bool quote)
{
    std::string& out = m_formatter.m_output;
    const int column = columnWidth(m_optionColumn);
    out.clear();
    out.append(m_prefix);
    if (option != nullptr && option[0] != '\0') {
        const int shown = m_formatter.printString(option, column, -1, m_optionColumn < 0 ? QX_FMT_LEFT : 0);
        if (shown > column || (shown == column && m_separator.empty())) {
            flushBuffer(1);
            return 1 + formatOption("", description, width, false);
        }
        out.append(m_separator);
    } else {
        out.append(static_cast<size_t>(column), ' ');
        if (!m_separator.empty()) {
            if (option != nullptr) {
                out.append(m_separator);
            } else {
                out.append(m_separator.size(), ' ');
            }
        }
    }
    int64_t lines = 1;
    if (description != nullptr && description[0] != '\0') {
        if (quote) {
            out.push_back('"');
        }
        if (width == std::numeric_limits<size_t>::max()) {
            out.append(description);
        } else {
            lines = formatDescription(description, width);
        }
        if (quote) {
            out.push_back('"');
        }
    }
    flushBuffer(m_lineFeeds);
    return lines;
}

int64_t CQxCommandLineHelpPrinter::formatDescription(const char* description, size_t width)
{
    if (description == nullptr) {
        return 1;  // read as the empty description: one line with nothing on it
    }
    std::string& out = m_formatter.m_output;
    const int fullWidth = qx::StringWidth(m_formatter.m_iterator, description);
    if (fullWidth >= 0 && static_cast<size_t>(fullWidth) <= width) {
        out.append(description);
        return 1;
    }
    // Descriptions are UTF-8 whatever the process's locale: ill-formed bytes
    // become U+FFFD instead of being read in the locale's character set.
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(description);
    LineBreaker& shared = lineBreaker();
    std::vector<int32_t> starts;
    {
        std::lock_guard<std::mutex> hold(shared.lock);
        if (U_FAILURE(shared.creationStatus)) {
            delete shared.iterator;
            shared.iterator = nullptr;
            return 0;
        }
        if (shared.iterator == nullptr) {
            return 0;
        }
        starts = wrapParagraph(*shared.iterator, text, width);
    }
    const size_t fullIndent = m_prefix.size() + m_separator.size() + static_cast<size_t>(columnWidth(m_optionColumn));
    const size_t indent = fullIndent < kWidestLine ? fullIndent : kWidestLine;
    for (size_t i = 0; i < starts.size(); ++i) {
        const int32_t begin = starts[i];
        const int32_t end = i + 1 < starts.size() ? starts[i + 1] : text.length();
        if (i != 0) {
            out.push_back('\n');
            out.append(indent, ' ');
        }
        icu::StringByteSink<std::string> sink(&out);
        text.tempSubString(begin, end - begin).toUTF8(sink);
    }
    return static_cast<int64_t>(starts.size());
}

void CQxCommandLineHelpPrinter::flushBuffer(size_t lineFeeds)
{
    std::string& out = m_formatter.m_output;
    out.append(lineFeeds, '\n');
    QxPrintBufferToConsole(out.c_str(), 0);
    out.clear();
}
