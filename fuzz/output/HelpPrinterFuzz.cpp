// CQxCommandLineHelpPrinter against a printer written from its layout rules:
// the option column (right- or left-justified, an overlong option on a line
// of its own), prefix, separator, quotes and line feeds, and descriptions
// wrapped with a line-break iterator of the administrative locale over their
// UTF-16 copy: a line ends at the last break opportunity within the width
// (white space, controls and non-spacing marks after it may stay on the line,
// a hyphen starts the next line), else it is cut hard at the width, never
// inside a surrogate pair; at most 60 lines. What the printer writes to
// standard output is captured and compared byte for byte, with its results.
#include "support/FormatReference.h"
#include "support/FuzzCheck.h"

#include <qxi18n/frame.h>
#include <qxi18n/output.h>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Prints one to three entries per input through the printer under test and through a reference,
// and compares the captured text and the returned line count. The tested printer lives through all
// entries while the reference is new for each, so text carried over from an earlier entry shows up
// as a difference. In the reference, formatOption assembles an entry, formatDescription and wrap
// break up its description, and flush moves the result to the printed text. This constant stands
// for "no width" and goes with printOption, which takes none.
constexpr size_t kNoWrap = std::numeric_limits<size_t>::max();

// Keeps the text being assembled in m_entry and everything flushed so far in m_printed. The
// measure and the line iterator are held by reference and must outlive the object; wrap points the
// iterator at a new text, so it cannot be shared with a walk in progress.
class ReferencePrinter {
public:
    ReferencePrinter(int column, size_t lineFeeds, const std::string& prefix, const std::string& separator,
                     const qxfuzz::CharacterMeasure& measure, icu::BreakIterator& lines)
        : m_column(column), m_lineFeeds(lineFeeds), m_prefix(prefix), m_separator(separator), m_measure(measure),
          m_lines(lines)
    {
    }

    // Returns the number of lines the entry takes, without counting the closing line feeds. With
    // column 10 and a 12-character option, the option is flushed alone, the second call prints the
    // blank column with the description, and a description of two lines gives 1 + 2 = 3.
    int64_t formatOption(const char* option, const char* description, size_t width, bool quote)
    {
        const size_t c = static_cast<size_t>(m_column < 0 ? -m_column : m_column);
        m_entry = m_prefix;
        if (option != nullptr && option[0] != '\0') {
            const int shown = qxfuzz::referenceText(m_entry, &m_measure, option, static_cast<int>(c), -1,
                                                    m_column < 0 ? qxfuzz::kLeft : 0);
            // An option that exactly fills the column stays on the line only if a separator
            // follows; with an empty one it would touch the description.
            if (static_cast<size_t>(shown) > c || (static_cast<size_t>(shown) == c && m_separator.empty())) {
                flush(1);
                // The empty option takes the other branch, so this recurses once. Being non-null,
                // it still gets the separator printed, and the description comes out without
                // quotes whatever quote was.
                return 1 + formatOption("", description, width, false);
            }
            m_entry += m_separator;
        } else {
            m_entry.append(c, ' ');
            if (!m_separator.empty()) {
                // An empty option prints the separator itself, a null one as many spaces as the
                // separator has bytes.
                m_entry += option != nullptr ? m_separator : std::string(m_separator.size(), ' ');
            }
        }
        int64_t result = 1;
        if (description != nullptr && description[0] != '\0') {
            if (quote) {
                m_entry += '"';
            }
            if (width == kNoWrap) {
                m_entry += description;
            } else {
                result = formatDescription(description, width);
            }
            if (quote) {
                m_entry += '"';
            }
        }
        // With m_lineFeeds 0 the line stays open and the next entry continues on it.
        flush(m_lineFeeds);
        return result;
    }

    const std::string& printed() const { return m_printed; }

private:
    int64_t formatDescription(const std::string& description, size_t width)
    {
        const std::vector<size_t> boundaries = m_measure.boundaries(description);
        // n characters have n + 1 boundaries. This test counts characters but wrap counts UTF-16
        // units: five surrogate pairs fit width 5 unwrapped, though they are ten units long.
        if (boundaries.size() - 1 <= width) {
            m_entry += description;
            return 1;
        }
        // Ill-formed UTF-8 turns into U+FFFD here, so a wrapped description can differ in bytes
        // from one appended whole above.
        const icu::UnicodeString text = icu::UnicodeString::fromUTF8(description);
        const std::vector<int32_t> starts = wrap(text, width);
        // Prefix and separator count in bytes, so a two-byte letter in the prefix indents by two
        // spaces.
        const size_t indent = m_prefix.size() + m_separator.size() + static_cast<size_t>(std::abs(m_column));
        for (size_t i = 0; i < starts.size(); ++i) {
            const int32_t end = i + 1 < starts.size() ? starts[i + 1] : text.length();
            if (i != 0) {
                m_entry += '\n';
                m_entry.append(indent, ' ');
            }
            std::string line;
            text.tempSubString(starts[i], end - starts[i]).toUTF8String(line);
            m_entry += line;
        }
        return static_cast<int64_t>(starts.size());
    }

    // Returns the UTF-16 offset at which each line starts. Width must be at least 1, as the caller
    // ensures, or a hard cut would not advance.
    std::vector<int32_t> wrap(const icu::UnicodeString& text, size_t width)
    {
        std::vector<int32_t> starts;
        m_lines.setText(text);
        const int64_t length = text.length();
        int64_t position = 0;
        while (position < length && starts.size() < 60) {
            starts.push_back(static_cast<int32_t>(position));
            const int64_t end = position + static_cast<int64_t>(width);
            int64_t probe = end;
            if (end < length) {
                // Lets a break behind trailing white space count: in "hello world" at width 5,
                // probe moves from 5 to 6 and the first line is "hello " with its space.
                while (probe < length && skippable(text.charAt(static_cast<int32_t>(probe)))) {
                    ++probe;
                }
            }
            // preceding() looks strictly before its argument, so the + 1 admits a break exactly at
            // probe.
            int64_t brk = m_lines.preceding(static_cast<int32_t>(probe + 1));
            if (brk >= 1 && brk - 1 < length && text.charAt(static_cast<int32_t>(brk - 1)) == u'-') {
                // "well-known" at width 6 breaks at 5, behind the hyphen; stepping back to 4 gives
                // "well" and "-known".
                --brk;
            }
            if (brk > position) {
                position = brk;
            } else if (end < length && U16_IS_LEAD(text.charAt(static_cast<int32_t>(end - 1))) &&
                       U16_IS_TRAIL(text.charAt(static_cast<int32_t>(end)))) {
                // A hard cut inside a surrogate pair moves before the pair, or
                // behind it when the line would otherwise stay empty.
                position = end - 1 > position ? end - 1 : end + 1;
            } else {
                // May pass the end of the text, which just ends the loop, as starts takes only
                // positions below length.
                position = end;
            }
        }
        return starts;
    }

    // Judges a single UTF-16 unit, so a mark outside the BMP, seen as a surrogate, is not skipped.
    static bool skippable(UChar unit)
    {
        const int8_t type = u_charType(unit);
        return u_isspace(unit) || type == U_CONTROL_CHAR || type == U_NON_SPACING_MARK;
    }

    void flush(size_t lineFeeds)
    {
        m_printed += m_entry;
        m_printed.append(lineFeeds, '\n');
        m_entry.clear();
    }

    const int m_column;
    const size_t m_lineFeeds;
    const std::string m_prefix;
    const std::string m_separator;
    const qxfuzz::CharacterMeasure& m_measure;
    icu::BreakIterator& m_lines;
    std::string m_entry;
    std::string m_printed;
};

// Standard output goes to a memory stream while `print` runs.
template <class Print>
std::string captureStdout(Print print)
{
    char* text = nullptr;
    size_t length = 0;
    FILE* stream = open_memstream(&text, &length);
    FILE* saved = stdout;
    // Catches what goes through the stdio stream, not direct writes to the file descriptor. print
    // has to return normally, or stdout stays redirected.
    stdout = stream;
    print();
    stdout = saved;
    // text and length are reliable only after a flush or close, and the buffer then belongs to the
    // caller, hence the copy before free.
    fclose(stream);
    const std::string captured(text, length);
    free(text);
    return captured;
}

// About one value in eight is null. The text is consumed and returned even then, so callers must
// look at isNull before passing it on.
std::string nullableString(FuzzedDataProvider& input, size_t maximum, bool& isNull)
{
    isNull = input.ConsumeIntegralInRange<int>(0, 7) == 0;
    const std::string raw = input.ConsumeRandomLengthString(maximum);
    return std::string(raw.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const qxfuzz::CharacterMeasure measure;
    static std::unique_ptr<icu::BreakIterator> lines;
    if (!lines) {
        UErrorCode status = U_ZERO_ERROR;
        lines.reset(icu::BreakIterator::createLineInstance(icu::Locale(QxGetAdminLocale()), status));
    }
    FuzzedDataProvider input(data, size);
    const int column = input.ConsumeIntegralInRange<int>(-30, 30);
    const size_t lineFeeds = input.ConsumeIntegralInRange<size_t>(0, 3);
    bool prefixNull = false;
    bool separatorNull = false;
    const std::string prefix = nullableString(input, 8, prefixNull);
    const std::string separator = nullableString(input, 8, separatorNull);
    const bool useSet = input.ConsumeBool();

    CQxCommandLineHelpPrinter printer;
    if (useSet) {
        printer.set(column, lineFeeds, prefixNull ? nullptr : prefix.c_str(),
                    separatorNull ? nullptr : separator.c_str());
    }
    // Configured by the constructor with the same values that set() receives, so either way of
    // setting up the printer must satisfy the same reference.
    std::unique_ptr<CQxCommandLineHelpPrinter> constructed(new CQxCommandLineHelpPrinter(
        column, lineFeeds, prefixNull ? nullptr : prefix.c_str(), separatorNull ? nullptr : separator.c_str()));
    CQxCommandLineHelpPrinter& used = useSet ? printer : *constructed;
    std::string context = "column " + std::to_string(column) + " line feeds " + std::to_string(lineFeeds) + " prefix " +
                          qxfuzz::hex(prefix) + " separator " + qxfuzz::hex(separator);
    const size_t entries = input.ConsumeIntegralInRange<size_t>(1, 3);
    for (size_t i = 0; i < entries; ++i) {
        bool optionNull = false;
        bool descriptionNull = false;
        const std::string option = nullableString(input, 24, optionNull);
        const std::string description = nullableString(input, 160, descriptionNull);
        const bool quote = input.ConsumeBool();
        const bool wrapped = input.ConsumeBool();
        const size_t width = wrapped ? input.ConsumeIntegralInRange<size_t>(1, 40) : kNoWrap;
        const char* o = optionNull ? nullptr : option.c_str();
        const char* d = descriptionNull ? nullptr : description.c_str();
        // Grows with each entry, so a failure in the third one also reports the two printed before
        // it.
        context += " | option " + (optionNull ? std::string("null") : qxfuzz::hex(option)) + " description " +
                   (descriptionNull ? std::string("null") : qxfuzz::hex(description)) + " quote " +
                   std::to_string(quote) + " width " + (wrapped ? std::to_string(width) : std::string("none"));
        int64_t result = 0;
        const std::string printed = captureStdout(
            [&] { result = wrapped ? used.formatOption(o, d, width, quote) : used.printOption(o, d, quote); });
        // A null prefix or separator is expected to print like an empty one.
        ReferencePrinter reference(column, lineFeeds, prefixNull ? std::string() : prefix,
                                   separatorNull ? std::string() : separator, measure, *lines);
        const int64_t expectedResult = reference.formatOption(o, d, width, quote);
        qxfuzz::expectBytes("printed entry", printed, reference.printed(), context);
        qxfuzz::expectEqual("formatOption result", result, expectedResult, context);
    }
    const size_t feeds = input.ConsumeIntegralInRange<size_t>(0, 3);
    // Only the requested line feeds may appear; anything an entry left unflushed would come out
    // here.
    qxfuzz::expectBytes("flushBuffer", captureStdout([&] { used.flushBuffer(feeds); }), std::string(feeds, '\n'),
                        context);
    return 0;
}
