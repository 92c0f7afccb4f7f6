// qxi18n sort: lines in the collation order of a locale. The lines are sorted
// in parts on several threads, each comparing with its own thread's collator
// from the library's cache, and the parts merged.
#include "Command.h"
#include "Input.h"
#include "Parallel.h"
#include "TextFilter.h"

#include <qxi18n/text.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace qx::tool {
namespace {

struct Line {
    const char* text;  // NUL-terminated in place of its line end
    size_t length;
};

struct Order {
    bool caseless = false;
    bool reverse = false;

    // Collation order, then (as sort's last resort) byte order.
    bool operator()(const Line& a, const Line& b) const
    {
        int result = collate(a, b);
        if (result == 0) {
            const int bytes = memcmp(a.text, b.text, std::min(a.length, b.length));
            result = bytes != 0 ? bytes : (a.length < b.length ? -1 : a.length > b.length ? 1 : 0);
        }
        return reverse ? result > 0 : result < 0;
    }

    int collate(const Line& a, const Line& b) const
    {
        int status = 0;
        return caseless ? QxUTF8StrICompare(a.text, b.text, &status) : QxUTF8StrCompare(a.text, b.text, &status);
    }
};

// Reads every input into one buffer, each line end replaced by a NUL.
bool readAll(const std::vector<const char*>& names, std::vector<char>& text, int& status)
{
    for (const char* name : names) {
        InputFile input;
        if (!openInput(input, name)) {
            status = kTrouble;
            continue;
        }
        const size_t start = text.size();
        for (;;) {
            const size_t size = text.size();
            text.resize(size + (1 << 20));
            const ssize_t got = input.read(text.data() + size, 1 << 20);
            if (got <= 0) {
                text.resize(size);
                if (got < 0) {
                    reportReadError(input, errno);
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

// Parts of the lines are sorted side by side, then neighbouring parts merged
// pairwise, each pair on a thread, until one part is left. Each thread
// compares with its own collator from the library's cache.
void sortLines(std::vector<Line>& lines, const Order& order)
{
    const size_t parts = lines.size() < 20000 ? 1 : Parallel::availableThreads();
    if (parts == 1) {
        std::sort(lines.begin(), lines.end(), order);
        return;
    }
    Parallel threads(parts);
    std::vector<size_t> bounds{0};
    for (const size_t end : Parallel::cut(lines.size(), parts, [](size_t at) { return at; })) {
        bounds.push_back(end);
    }
    const auto always = [](size_t) { return true; };
    threads.run(
        bounds.size() - 1,
        [&](size_t part, size_t) { std::sort(lines.begin() + bounds[part], lines.begin() + bounds[part + 1], order); },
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
                std::merge(lines.begin() + first, lines.begin() + middle, lines.begin() + middle,
                           lines.begin() + last, merged.begin() + first, order);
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
    const char* output = nullptr;
    int option = 0;
    while ((option = options.next()) >= 0) {
        switch (option) {
        case 'i': order.caseless = true; break;
        case 'r': order.reverse = true; break;
        case 'u': unique = true; break;
        case 'o': output = options.value(); break;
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
    int status = kSuccess;
    std::vector<char> text;
    if (!readAll(inputNames(options.operands()), text, status)) {
        return kTrouble;
    }
    std::vector<Line> lines;
    for (size_t start = 0; start < text.size();) {
        char* end = static_cast<char*>(memchr(text.data() + start, '\n', text.size() - start));
        *end = '\0';
        lines.push_back({text.data() + start, static_cast<size_t>(end - (text.data() + start))});
        start = static_cast<size_t>(end - text.data()) + 1;
    }
    sortLines(lines, order);
    if (output != nullptr && !redirectOutput(output)) {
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
    return status;
}

const CommandRegistration registration(kSortHelp, runSort);

}  // namespace
}  // namespace qx::tool
