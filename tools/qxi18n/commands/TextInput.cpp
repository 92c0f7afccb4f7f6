/*
 * Feeds text to a caller's function one NUL-terminated piece at a time and writes the results to
 * standard output. Arguments are converted one by one; without them QxLineReader supplies lines,
 * whose newline is taken off before the conversion and put back after it. Lines are cut at zero
 * bytes because the function could not see past one. Each line is written only once all its pieces
 * are converted, so a failure leaves the earlier lines printed and nothing of the failing one.
 */
#include "commands/TextInput.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/types.h>

QxLineReader::~QxLineReader()
{
    free(m_line);
}

bool QxLineReader::next()
{
    // getline may move the buffer to enlarge it, so a pointer from data() holds only until the
    // next call.
    const ssize_t length = getline(&m_line, &m_capacity, m_stream);
    if (length < 0) {
        m_size = 0;
        return false;
    }
    m_size = static_cast<size_t>(length);
    return true;
}

void qxWriteOut(const char* bytes, size_t length)
{
    fwrite(bytes, 1, length, stdout);
}

namespace {

// Transforms `length` bytes (which may hold zero bytes) piece by piece.
bool transformBytes(const char* bytes, size_t length, const std::string& zero,
                    bool (*write)(const char* piece, std::string& output), std::string& output)
{
    std::string piece;
    size_t start = 0;
    for (;;) {
        const void* found = memchr(bytes + start, '\0', length - start);
        const size_t end = found != nullptr ? static_cast<size_t>(static_cast<const char*>(found) - bytes) : length;
        piece.assign(bytes + start, end - start);
        std::string converted;
        // Also called for empty pieces, as between two neighbouring zero bytes.
        if (!write(piece.c_str(), converted)) {
            return false;
        }
        output += converted;
        if (found == nullptr) {
            return true;
        }
        output += zero;
        start = end + 1;
    }
}

}  // namespace

int qxTransformText(int argc, char** argv, const std::string& zero, bool (*write)(const char* piece, std::string& output))
{
    std::string output;
    if (argc > 1) {
        for (int i = 1; i < argc; ++i) {
            output.clear();
            if (!write(argv[i], output)) {
                return 1;
            }
            output += '\n';
            qxWriteOut(output.data(), output.size());
        }
        return 0;
    }
    QxLineReader lines(stdin);
    while (lines.next()) {
        size_t length = lines.size();
        const bool newline = length > 0 && lines.data()[length - 1] == '\n';
        length -= newline ? 1 : 0;
        output.clear();
        if (!transformBytes(lines.data(), length, zero, write, output)) {
            return 1;
        }
        if (newline) {
            output += '\n';
        }
        qxWriteOut(output.data(), output.size());
    }
    if (lines.failed()) {
        fprintf(stderr, "qxi18n: cannot read standard input: %s\n", strerror(errno));
        return 2;
    }
    return 0;
}
