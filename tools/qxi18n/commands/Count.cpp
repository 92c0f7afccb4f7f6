// qxi18n count: characters of files or standard input, as wc -m counts them,
// or of each line.
#include "Command.h"
#include "Input.h"

#include <qxi18n/text.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace qx::tool {
namespace {

// Code points of the bytes, a zero byte included, a unit that is not
// well-formed UTF-8 not counted (as wc -m does).
size_t countCharacters(char* data, size_t size)
{
    size_t count = 0;
    forEachPart(
        data, size,
        [&count](const char* text, size_t) {
            CQxUTF8CharIterator it(text);
            while (it.hasNext()) {
                count += it.next() >= 0 ? 1 : 0;
            }
            return true;
        },
        [&count] {
            ++count;
            return true;
        });
    return count;
}

// The count of a whole input, read in blocks that end at a character boundary.
bool countInput(InputFile& input, size_t& count)
{
    std::vector<char> buffer((1 << 18) + 1);
    size_t kept = 0;
    for (;;) {
        const ssize_t got = input.read(buffer.data() + kept, buffer.size() - 1 - kept);
        if (got < 0) {
            reportReadError(input, errno);
            return false;
        }
        const size_t size = kept + static_cast<size_t>(got);
        const size_t whole = got == 0 ? size : cutAtCharacter(buffer.data(), size);
        count += countCharacters(buffer.data(), whole);
        kept = size - whole;
        memmove(buffer.data(), buffer.data() + whole, kept);
        if (got == 0) {
            return true;
        }
    }
}

bool countLines(InputFile& input)
{
    PieceReader reader(input, cutAtCharacter);
    size_t count = 0;
    bool open = false;
    char line[32];
    while (reader.next()) {
        const bool ends = reader.endsLine();
        count += countCharacters(reader.data(), reader.size() - (ends ? 1 : 0));
        open = !ends;
        if (ends) {
            snprintf(line, sizeof line, "%zu\n", count);
            if (!write(line, strlen(line))) {
                return false;
            }
            count = 0;
        }
    }
    if (reader.readError() != 0) {
        reportReadError(input, reader.readError());
        return false;
    }
    if (open) {
        snprintf(line, sizeof line, "%zu\n", count);
        return write(line, strlen(line));
    }
    return true;
}

// The width wc gives its counts: one input, 1; else the digits of the sum of
// the regular files' sizes, at least 7 when an input is no regular file.
int countWidth(const std::vector<const char*>& names)
{
    if (names.size() == 1) {
        return 1;
    }
    unsigned long long total = 0;
    int minimum = 1;
    for (const char* name : names) {
        struct stat status;
        const int failed = strcmp(name, "-") == 0 ? fstat(0, &status) : stat(name, &status);
        if (failed == 0) {
            if (S_ISREG(status.st_mode)) {
                total += static_cast<unsigned long long>(status.st_size);
            } else {
                minimum = 7;
            }
        }
    }
    int width = 1;
    for (; total >= 10; total /= 10) {
        ++width;
    }
    return width < minimum ? minimum : width;
}

int runCount(const CommandHelp& help, int argc, char** argv)
{
    Options options(help, argc, argv);
    bool perLine = false;
    int option = 0;
    while ((option = options.next()) >= 0) {
        switch (option) {
        case 'l': perLine = true; break;
        }
    }
    if (option == Options::kStop) {
        return options.status();
    }
    const std::vector<const char*> names = inputNames(options.operands());
    const int width = perLine ? 0 : countWidth(names);
    int status = kSuccess;
    size_t total = 0;
    char line[64];
    for (const char* name : names) {
        InputFile input;
        if (!openInput(input, name)) {
            status = kTrouble;
            continue;
        }
        if (perLine) {
            if (!countLines(input)) {
                status = kTrouble;
            }
            continue;
        }
        size_t count = 0;
        if (!countInput(input, count)) {
            status = kTrouble;
            continue;
        }
        total += count;
        if (options.operands().empty()) {
            snprintf(line, sizeof line, "%zu\n", count);
        } else {
            snprintf(line, sizeof line, "%*zu ", width, count);
        }
        if (!write(line, strlen(line)) || (!options.operands().empty() && !write(std::string(name) + "\n"))) {
            return kTrouble;
        }
    }
    if (!perLine && names.size() > 1) {
        snprintf(line, sizeof line, "%*zu total\n", width, total);
        write(line, strlen(line));
    }
    return status;
}

const CommandRegistration registration(kCountHelp, runCount);

}  // namespace
}  // namespace qx::tool
