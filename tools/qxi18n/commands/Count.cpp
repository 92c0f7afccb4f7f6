// qxi18n count: characters of files or standard input, as wc -m counts them,
// or of each line; names and a total as wc writes them.
#include "Command.h"
#include "Input.h"

#include <sys/stat.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace qx::tool {
namespace {

// Characters as glibc's UTF-8 decoder reads them, and so as wc -m counts
// them in a UTF-8 locale: a zero byte or any other byte below 0x80, or a
// lead byte C2 to FD with its one to five continuation bytes whose value is
// neither overlong nor a surrogate (values beyond U+10FFFF, up to
// 0x7FFFFFFF, count as well). Any other byte counts nothing, and a byte that
// breaks off a sequence is read afresh, as wc skips only the lead byte of an
// invalid sequence (the continuation bytes after it count nothing alone).
// The state carries from block to block, so that blocks may end anywhere.
class CharacterCounter {
public:
    void add(const char* data, size_t size)
    {
        static const uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};
        for (size_t i = 0; i < size; ++i) {
            const unsigned char byte = static_cast<unsigned char>(data[i]);
            if (m_needed != 0) {
                if ((byte & 0xC0) == 0x80) {
                    m_value = m_value << 6 | (byte & 0x3F);
                    if (--m_needed == 0 && m_value >= kLeast[m_length] && (m_value < 0xD800 || m_value > 0xDFFF)) {
                        ++m_count;
                    }
                    continue;
                }
                m_needed = 0;
            }
            if (byte < 0x80) {
                ++m_count;
                continue;
            }
            m_length = byte < 0xC2   ? 0
                       : byte < 0xE0 ? 2
                       : byte < 0xF0 ? 3
                       : byte < 0xF8 ? 4
                       : byte < 0xFC ? 5
                       : byte < 0xFE ? 6
                                     : 0;
            if (m_length != 0) {
                m_needed = m_length - 1;
                m_value = byte & (0x7Fu >> m_length);
            }
        }
    }
    // The count so far; a sequence the input cuts short counts nothing.
    size_t count() const { return m_count; }
    // Starts a new count (a character cut short by a line end counts nothing).
    void reset()
    {
        m_count = 0;
        m_needed = 0;
    }

private:
    size_t m_count = 0;
    size_t m_length = 0;
    size_t m_needed = 0;
    uint32_t m_value = 0;
};

// The count of a whole input, read in blocks, and of what was read before a
// read error (as wc prints it then).
bool countInput(InputFile& input, size_t& count)
{
    std::vector<char> buffer(1 << 18);
    CharacterCounter counter;
    for (;;) {
        const ssize_t got = input.read(buffer.data(), buffer.size());
        if (got < 0) {
            reportReadError(input, errno);
            count = counter.count();
            return false;
        }
        if (got == 0) {
            count = counter.count();
            return true;
        }
        counter.add(buffer.data(), static_cast<size_t>(got));
    }
}

// Writes one count, as wc does: alone for standard input without operands,
// else in its column before the name.
bool writeCount(size_t count, int width, const char* name)
{
    char line[64];
    if (name == nullptr) {
        snprintf(line, sizeof line, "%zu\n", count);
        return write(line, strlen(line));
    }
    snprintf(line, sizeof line, "%*zu ", width, count);
    return write(line, strlen(line)) && write(std::string(name) + "\n");
}

// The count of each line of the input, written as writeCount() writes it;
// `total` grows by each.
bool countLines(InputFile& input, int width, const char* name, size_t& total)
{
    PieceReader reader(input, cutAtCharacter);
    CharacterCounter counter;
    bool open = false;
    while (reader.next()) {
        const bool ends = reader.endsLine();
        counter.add(reader.data(), reader.size() - (ends ? 1 : 0));
        open = !ends;
        if (ends) {
            if (!writeCount(counter.count(), width, name)) {
                return false;
            }
            total += counter.count();
            counter.reset();
        }
    }
    if (reader.readError() != 0) {
        reportReadError(input, reader.readError());
        return false;
    }
    if (open) {
        total += counter.count();
        return writeCount(counter.count(), width, name);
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
        // An input that cannot be examined adds nothing to the width; the error is reported later,
        // when it is opened.
        if (failed == 0) {
            if (S_ISREG(status.st_mode)) {
                total += static_cast<unsigned long long>(status.st_size);
            } else {
                minimum = 7;
            }
        }
    }
    int width = 1;
    // One digit is there from the start and each division adds one: sizes 1200 and 300 sum to
    // 1500, giving 4, or 7 if a pipe is also among the inputs.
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
        case 'l':
            perLine = true;
            break;
        }
    }
    if (option == Options::kStop) {
        return options.status();
    }
    const std::vector<const char*> names = inputNames(options.operands());
    const int width = countWidth(names);
    int status = kSuccess;
    size_t total = 0;
    for (const char* name : names) {
        InputFile input;
        if (!openInput(input, name)) {
            status = kTrouble;
            continue;
        }
        const char* shown = options.operands().empty() ? nullptr : name;
        if (perLine) {
            if (!countLines(input, width, shown, total)) {
                if (outputFailed()) {
                    return kTrouble;
                }
                status = kTrouble;
            }
            continue;
        }
        // After a read error (a directory), what was read is counted and
        // written, as wc writes it.
        size_t count = 0;
        if (!countInput(input, count)) {
            status = kTrouble;
        }
        total += count;
        if (!writeCount(count, width, shown)) {
            return kTrouble;
        }
    }
    if (names.size() > 1 && !writeCount(total, width, "total")) {
        return kTrouble;
    }
    return status;
}

const CommandRegistration registration(kCountHelp, runCount);

}  // namespace
}  // namespace qx::tool
