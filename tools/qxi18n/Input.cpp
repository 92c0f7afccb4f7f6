#include "Input.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace qx::tool {

InputFile::~InputFile()
{
    if (m_owned) {
        close(m_fd);
    }
}

bool InputFile::open(const char* name)
{
    if (strcmp(name, "-") == 0) {
        m_fd = STDIN_FILENO;
        m_owned = false;
        m_label = "(standard input)";
        return true;
    }
    m_label = name;
    m_fd = ::open(name, O_RDONLY | O_CLOEXEC);
    m_owned = m_fd >= 0;
    return m_fd >= 0;
}

ssize_t InputFile::read(char* buffer, size_t size)
{
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, size);
        if (got >= 0 || errno != EINTR) {
            return got;
        }
    }
}

std::vector<const char*> inputNames(const std::vector<char*>& operands)
{
    std::vector<const char*> names(operands.begin(), operands.end());
    if (names.empty()) {
        names.push_back("-");
    }
    return names;
}

size_t cutAtCharacter(const char* data, size_t length)
{
    // Back over at most three continuation bytes to the lead byte of the last
    // character, which then starts the next piece.
    size_t at = length;
    for (int i = 0; i < 3 && at > 1 && (static_cast<unsigned char>(data[at - 1]) & 0xC0) == 0x80; ++i) {
        --at;
    }
    if (at > 1 && static_cast<unsigned char>(data[at - 1]) >= 0xC0) {
        --at;
    }
    return at == 0 || (static_cast<unsigned char>(data[at]) & 0xC0) == 0x80 ? length : at;
}

size_t cutAtSpace(const char* data, size_t length)
{
    for (size_t at = length; at > 1; --at) {
        if (data[at - 1] == ' ' || data[at - 1] == '\t') {
            return at - 1;
        }
    }
    return cutAtCharacter(data, length);
}

PieceReader::PieceReader(InputFile& input, Cut cut) : m_input(input), m_cut(cut), m_buffer(4 * kLimit + 1)
{
}

bool PieceReader::next()
{
    m_begin += m_size;
    m_size = 0;
    m_startsLine = m_nextStartsLine;
    for (;;) {
        const size_t available = m_end - m_begin;
        const size_t window = available < kLimit ? available : kLimit;
        const void* newline = memchr(m_buffer.data() + m_begin, '\n', window);
        if (newline != nullptr) {
            m_size = static_cast<size_t>(static_cast<const char*>(newline) - (m_buffer.data() + m_begin)) + 1;
            m_nextStartsLine = true;
            return true;
        }
        if (available >= kLimit || (m_eof && available > 0)) {
            m_size = available >= kLimit ? m_cut(m_buffer.data() + m_begin, kLimit) : available;
            m_nextStartsLine = false;
            return true;
        }
        if (m_eof) {
            return false;
        }
        // Move what is left to the front and fill the rest; one byte stays free
        // behind the data for a terminator.
        memmove(m_buffer.data(), m_buffer.data() + m_begin, available);
        m_begin = 0;
        m_end = available;
        const ssize_t got = m_input.read(m_buffer.data() + m_end, m_buffer.size() - 1 - m_end);
        if (got < 0) {
            m_error = errno;
            return false;
        }
        m_eof = got == 0;
        m_end += static_cast<size_t>(got);
    }
}

LineReader::LineReader(InputFile& input) : m_input(input), m_buffer(1 << 17)
{
}

bool LineReader::next()
{
    if (m_newline || m_size != 0) {
        m_begin += m_size + (m_newline ? 1 : 0);
        m_scanned = m_begin;
    }
    m_size = 0;
    m_newline = false;
    for (;;) {
        const void* newline = memchr(m_buffer.data() + m_scanned, '\n', m_end - m_scanned);
        if (newline != nullptr) {
            m_size = static_cast<size_t>(static_cast<const char*>(newline) - (m_buffer.data() + m_begin));
            m_newline = true;
            return true;
        }
        m_scanned = m_end;
        if (m_eof) {
            m_size = m_end - m_begin;
            return m_size != 0;
        }
        const size_t kept = m_end - m_begin;
        if (m_begin != 0) {
            memmove(m_buffer.data(), m_buffer.data() + m_begin, kept);
            m_begin = 0;
            m_end = kept;
            m_scanned = kept;
        }
        if (m_buffer.size() - m_end < (1 << 16)) {
            m_buffer.resize(m_buffer.size() * 2);
        }
        const ssize_t got = m_input.read(m_buffer.data() + m_end, m_buffer.size() - 1 - m_end);
        if (got < 0) {
            m_error = errno;
            return false;
        }
        m_eof = got == 0;
        m_end += static_cast<size_t>(got);
    }
}

}  // namespace qx::tool
