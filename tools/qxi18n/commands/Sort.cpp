// qxi18n sort: lines in the collation order of a locale, ICU's. The lines are
// sorted in parts on several threads, each comparing with its own thread's
// collator, and the parts merged.
#include "Command.h"
#include "Input.h"
#include "Locale.h"
#include "Parallel.h"

#include <qxi18n/text.h>

#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <strings.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace qx::tool {
namespace {

struct Line {
    const char* text;  // NUL-terminated in place of its line end
    size_t length;
    const char* key;  // what is collated: the text, or with -i its printable characters
    size_t keyLength;
};

// -f: the collator of ICU's default locale at secondary strength, one per
// thread, so that case (and ICU's other tertiary differences: width, the
// superscript forms) is ignored but accents are not. C and en_US_POSIX
// collate as US English, as the library's own collator does.
class CaseBlindCollator {
public:
    static int compare(const char* a, const char* b)
    {
        thread_local CaseBlindCollator collator;
        if (collator.m_collator == nullptr) {
            return 0;  // no collator: all equal, as the library's comparison answers then
        }
        UErrorCode status = U_ZERO_ERROR;
        return ucol_strcollUTF8(collator.m_collator, a, -1, b, -1, &status);
    }

private:
    CaseBlindCollator()
    {
        const char* name = uloc_getDefault();
        UErrorCode status = U_ZERO_ERROR;
        m_collator = ucol_open(strcasecmp(name, "c") == 0 || strcasecmp(name, "en_US_POSIX") == 0 ? "en_US" : name,
                               &status);
        if (U_FAILURE(status)) {
            m_collator = nullptr;
            return;
        }
        ucol_setStrength(m_collator, UCOL_SECONDARY);
    }
    ~CaseBlindCollator()
    {
        if (m_collator != nullptr) {
            ucol_close(m_collator);
        }
    }

    UCollator* m_collator = nullptr;
};

struct Order {
    bool ignoreCase = false;
    bool reverse = false;
    // Lines that collate as equal in byte order, as sort's last resort; -u
    // keeps them in input order instead (the sort is stable then), so that
    // the first of them is kept.
    bool lastResort = true;

    bool operator()(const Line& a, const Line& b) const
    {
        int result = collate(a, b);
        if (result == 0 && lastResort) {
            const int bytes = memcmp(a.text, b.text, std::min(a.length, b.length));
            result = bytes != 0 ? bytes : (a.length < b.length ? -1 : a.length > b.length ? 1 : 0);
        }
        return reverse ? result > 0 : result < 0;
    }

    // A line that holds zero bytes collates as its NUL-separated parts in
    // turn, as sort(1) collates it: a line whose parts run out first sorts
    // first. (The collators read text up to a NUL.)
    int collate(const Line& a, const Line& b) const
    {
        const char* left = a.key;
        const char* right = b.key;
        size_t leftSize = a.keyLength + 1;  // with the terminating NUL
        size_t rightSize = b.keyLength + 1;
        for (;;) {
            const int result = collatePart(left, right);
            if (result != 0) {
                return result;
            }
            const size_t leftPart = strlen(left) + 1;
            const size_t rightPart = strlen(right) + 1;
            left += leftPart;
            right += rightPart;
            leftSize -= leftPart;
            rightSize -= rightPart;
            if (leftSize == 0 || rightSize == 0) {
                return leftSize == rightSize ? 0 : leftSize == 0 ? -1 : 1;
            }
        }
    }

    int collatePart(const char* a, const char* b) const
    {
        if (ignoreCase) {
            return CaseBlindCollator::compare(a, b);
        }
        int status = 0;
        return QxUTF8StrCompare(a, b, &status);
    }
};

// Reads every input into one buffer, each line end replaced by a NUL. An
// input that cannot be opened or read ends the command before anything is
// written, with sort's messages.
bool readAll(const std::vector<const char*>& names, std::vector<char>& text)
{
    for (const char* name : names) {
        InputFile input;
        if (!input.open(name)) {
            error("cannot read: %s: %s", name, errorText(errno));
            return false;
        }
        const size_t start = text.size();
        for (;;) {
            const size_t size = text.size();
            text.resize(size + (1 << 20));
            const ssize_t got = input.read(text.data() + size, 1 << 20);
            if (got <= 0) {
                text.resize(size);
                if (got < 0) {
                    error("read failed: %s: %s", name, errorText(errno));
                    return false;
                }
                break;
            }
            text.resize(size + static_cast<size_t>(got));
        }
        if (text.size() > start && text.back() != '\n') {
            text.push_back('\n');
        }
    }
    return true;
}

// -i: the line without the characters that are not printable (controls,
// zero bytes among them, format characters, unassigned code points,
// ill-formed bytes); the line itself when it has none.
void usePrintableKey(Line& line, std::deque<std::string>& keys)
{
    std::string key;
    bool dropped = false;
    for (const char* part = line.text; part <= line.text + line.length; part += strlen(part) + 1) {
        dropped = dropped || part != line.text;
        CQxUTF8CharIterator it(part);
        while (it.hasNext()) {
            const int c = it.next();
            if (c >= 0 && QxIsPrintable(c)) {
                key.append(it.GetPrevious(), static_cast<size_t>(it.GetNumBytesMovedForward()));
            } else {
                dropped = true;
            }
        }
    }
    if (dropped) {
        keys.push_back(std::move(key));
        line.key = keys.back().c_str();
        line.keyLength = keys.back().size();
    }
}

// Parts of the lines are sorted side by side, then neighbouring parts merged
// pairwise, each pair on a thread, until one part is left. Each thread
// compares with its own collator. Both steps are stable: a part keeps the
// input order of equal lines, and a merge takes the earlier part's first.
void sortLines(std::vector<Line>& lines, const Order& order)
{
    const size_t parts = lines.size() < 20000 ? 1 : Parallel::availableThreads();
    if (parts == 1) {
        std::stable_sort(lines.begin(), lines.end(), order);
        return;
    }
    // The calling thread makes its collator first, so that ICU's process-wide
    // data behind every collator (its locale cache, the root collation) is
    // loaded once, before the threads start, and not by eight at a time.
    order.collate(lines.front(), lines.front());
    Parallel threads(parts);
    std::vector<size_t> bounds{0};
    for (const size_t end : Parallel::cut(lines.size(), parts, [](size_t at) { return at; })) {
        bounds.push_back(end);
    }
    const auto always = [](size_t) { return true; };
    threads.run(
        bounds.size() - 1,
        [&](size_t part, size_t) {
            std::stable_sort(lines.begin() + bounds[part], lines.begin() + bounds[part + 1], order);
        },
        always);
    std::vector<Line> merged(lines.size());
    while (bounds.size() > 2) {
        std::vector<size_t> next{0};
        for (size_t i = 2; i < bounds.size(); i += 2) {
            next.push_back(bounds[i]);
        }
        if (next.back() != lines.size()) {
            next.push_back(lines.size());
        }
        threads.run(
            next.size() - 1,
            [&](size_t pair, size_t) {
                const size_t first = bounds[2 * pair];
                const size_t middle = bounds[2 * pair + 1];
                const size_t last = 2 * pair + 2 < bounds.size() ? bounds[2 * pair + 2] : middle;
                std::merge(lines.begin() + first, lines.begin() + middle, lines.begin() + middle, lines.begin() + last,
                           merged.begin() + first, order);
            },
            always);
        lines.swap(merged);
        bounds = next;
    }
}

int runSort(const CommandHelp& help, int argc, char** argv)
{
    Options options(help, argc, argv);
    Order order;
    bool unique = false;
    bool printableOnly = false;
    const char* output = nullptr;
    int option = 0;
    while ((option = options.next()) >= 0) {
        switch (option) {
        case 'f':
            order.ignoreCase = true;
            break;
        case 'i':
            printableOnly = true;
            break;
        case 'r':
            order.reverse = true;
            break;
        case 'u':
            unique = true;
            break;
        case 'o':
            output = options.value();
            break;
        case kLongOnly + 1:
            if (!useLocale(options.value())) {
                return kTrouble;
            }
            break;
        }
    }
    if (option == Options::kStop) {
        return options.status();
    }
    order.lastResort = !unique;
    std::vector<char> text;
    if (!readAll(inputNames(options.operands()), text)) {
        return kTrouble;
    }
    std::vector<Line> lines;
    std::deque<std::string> keys;
    for (size_t start = 0; start < text.size();) {
        char* end = static_cast<char*>(memchr(text.data() + start, '\n', text.size() - start));
        *end = '\0';
        const size_t length = static_cast<size_t>(end - (text.data() + start));
        Line line{text.data() + start, length, text.data() + start, length};
        if (printableOnly) {
            usePrintableKey(line, keys);
        }
        lines.push_back(line);
        start = static_cast<size_t>(end - text.data()) + 1;
    }
    sortLines(lines, order);
    // -o writes a new file that takes FILE's place only when everything was
    // written, so that a full disk leaves FILE (perhaps an input) as it was.
    if (output != nullptr && !replaceOutput(output)) {
        return kTrouble;
    }
    const Line* previous = nullptr;
    for (const Line& line : lines) {
        if (unique && previous != nullptr && order.collate(*previous, line) == 0) {
            continue;
        }
        previous = &line;
        if (!write(line.text, line.length) || !write("\n", 1)) {
            return kTrouble;
        }
    }
    return kSuccess;
}

const CommandRegistration registration(kSortHelp, runSort);

}  // namespace
}  // namespace qx::tool
