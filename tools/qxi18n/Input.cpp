/*
 * Feeds the commands their input bytes and turns UTF-16 or UTF-32 text behind a byte-order mark
 * into UTF-8. The first read() of a text input runs detect(), which parks the bytes it took in
 * m_ahead and, when it finds a mark, opens a pair of converters. From then on read() goes through
 * readDecoded(), or straight to readRaw() when there is no converter; both paths use up m_ahead
 * before the descriptor. PieceReader sits on top of read() and hands out pieces of one sliding
 * buffer, so a piece is valid until the next call of next().
 */
#include "Input.h"

#include "Command.h"

#include <unicode/ucnv.h>

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace qx::tool {

InputFile::~InputFile()
{
    if (m_owned) {
        close(m_fd);
    }
    // detect() leaves both converters open or both null, so testing one is enough.
    if (m_decoder != nullptr) {
        ucnv_close(m_decoder);
        ucnv_close(m_utf8);
    }
}

bool InputFile::open(const char* name, Mode mode)
{
    // A raw input counts as detected already, so its mark, if any, stays in the bytes.
    m_detected = mode == Mode::Raw;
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

ssize_t InputFile::readRaw(char* buffer, size_t size)
{
    // Bytes read ahead are served alone, without topping up from the descriptor, so a call may
    // return fewer than `size` while more input follows.
    if (m_aheadAt < m_ahead.size()) {
        const size_t count = std::min(size, m_ahead.size() - m_aheadAt);
        memcpy(buffer, m_ahead.data() + m_aheadAt, count);
        m_aheadAt += count;
        return static_cast<ssize_t>(count);
    }
    // An error met while reading ahead is held back until the bytes that came before it have been
    // served.
    if (m_aheadError != 0) {
        errno = m_aheadError;
        return -1;
    }
    // The end was already seen; asking a terminal again would wait for a second end-of-file key.
    if (m_eof) {
        return 0;
    }
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, size);
        if (got >= 0 || errno != EINTR) {
            return got;
        }
    }
}

void InputFile::detect()
{
    m_detected = true;
    // One read, and more only while the bytes could still begin a UTF-32
    // mark, so that a terminal's first line is not waited for.
    std::vector<char> first(1 << 16);
    size_t have = 0;
    for (;;) {
        const ssize_t got = readRaw(first.data() + have, first.size() - have);
        if (got <= 0) {
            m_aheadError = got < 0 ? errno : 0;
            m_eof = got == 0;
            break;
        }
        have += static_cast<size_t>(got);
        const unsigned char lead = static_cast<unsigned char>(first[0]);
        const unsigned char second = have >= 2 ? static_cast<unsigned char>(first[1]) : lead;
        if (have >= 4 || (lead != 0x00 && lead != 0xFF) || (lead == 0xFF && second != 0xFE) ||
            (lead == 0x00 && second != 0x00)) {
            break;
        }
    }
    first.resize(have);
    m_ahead.swap(first);
    m_aheadAt = 0;
    const char* name = nullptr;
    size_t mark = 0;
    // The UTF-32LE mark must be tested before the UTF-16LE one, whose two bytes FF FE it starts
    // with.
    if (have >= 4 && memcmp(m_ahead.data(), "\xFF\xFE\0\0", 4) == 0) {
        name = "UTF-32LE";
        mark = 4;
    } else if (have >= 4 && memcmp(m_ahead.data(), "\0\0\xFE\xFF", 4) == 0) {
        name = "UTF-32BE";
        mark = 4;
    } else if (have >= 2 && memcmp(m_ahead.data(), "\xFF\xFE", 2) == 0) {
        name = "UTF-16LE";
        mark = 2;
    } else if (have >= 2 && memcmp(m_ahead.data(), "\xFE\xFF", 2) == 0) {
        name = "UTF-16BE";
        mark = 2;
    }
    if (name == nullptr) {
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
    m_decoder = ucnv_open(name, &status);
    m_utf8 = ucnv_open("UTF-8", &status);
    // Without converters the input is served as it is, mark included, because m_aheadAt is still
    // 0.
    if (U_FAILURE(status)) {
        ucnv_close(m_decoder);
        ucnv_close(m_utf8);
        m_decoder = m_utf8 = nullptr;
        return;
    }
    m_aheadAt = mark;
    m_pivot.resize(1 << 14);
    // An empty pivot: source and target are equal. ucnv_convertEx moves both, and they must
    // survive between calls since it is told not to reset.
    m_pivotSource = m_pivotTarget = m_pivot.data();
}

ssize_t InputFile::readDecoded(char* buffer, size_t size)
{
    std::vector<char> raw(1 << 16);
    char* target = buffer;
    // A return of 0 means the end, so a read that yields no character yet, such as half a UTF-16
    // unit, goes round again.
    while (target == buffer && !m_flushed) {
        const ssize_t got = readRaw(raw.data(), raw.size());
        if (got < 0) {
            return -1;
        }
        // At the end of the input the converters are flushed, which brings out a sequence cut
        // short there.
        const bool flush = got == 0;
        const char* source = raw.data();
        UErrorCode status = U_ZERO_ERROR;
        // What does not fit the caller's buffer waits in the pivot, and the
        // raw bytes left over go back ahead of the next read.
        ucnv_convertEx(m_utf8, m_decoder, &target, buffer + size, &source, raw.data() + got,
                       reinterpret_cast<UChar*>(m_pivot.data()), reinterpret_cast<UChar**>(&m_pivotSource),
                       reinterpret_cast<UChar**>(&m_pivotTarget),
                       reinterpret_cast<UChar*>(m_pivot.data() + m_pivot.size()), false, flush, &status);
        const size_t left = static_cast<size_t>(raw.data() + got - source);
        if (left > 0) {
            std::vector<char> rest(source, source + left);
            // The leftover goes before the bytes of m_ahead not yet served, which come later in
            // the input.
            rest.insert(rest.end(), m_ahead.begin() + static_cast<std::ptrdiff_t>(m_aheadAt), m_ahead.end());
            m_ahead.swap(rest);
            m_aheadAt = 0;
        }
        // If the flush itself overflows the caller's buffer, m_flushed stays false and the next
        // call carries on with it.
        if (flush && status != U_BUFFER_OVERFLOW_ERROR) {
            m_flushed = true;
            m_eof = true;
        }
        if (U_FAILURE(status) && status != U_BUFFER_OVERFLOW_ERROR) {
            errno = EILSEQ;
            return -1;
        }
    }
    return static_cast<ssize_t>(target - buffer);
}

ssize_t InputFile::read(char* buffer, size_t size)
{
    if (!m_detected) {
        detect();
    }
    return m_decoder != nullptr ? readDecoded(buffer, size) : readRaw(buffer, size);
}

bool InputFile::unread(size_t count)
{
    if (m_decoder != nullptr) {
        return false;
    }
    // The descriptor stands after everything read ahead, so the unserved part is added. With 100
    // bytes read, 60 served and a count of 10, it moves back 10 + 40 = 50, to offset 50.
    const size_t back = count + (m_ahead.size() - m_aheadAt);
    if (lseek(m_fd, -static_cast<off_t>(back), SEEK_CUR) < 0) {
        return false;
    }
    m_ahead.clear();
    m_aheadAt = 0;
    m_eof = false;
    return true;
}

bool InputFile::seekToEnd()
{
    return lseek(m_fd, 0, SEEK_END) >= 0;
}

void InputFile::drain()
{
    std::vector<char> scratch(1 << 16);
    while (read(scratch.data(), scratch.size()) > 0) {
    }
}

bool openInput(InputFile& input, const char* name, InputFile::Mode mode)
{
    if (!input.open(name, mode)) {
        error("%s: %s", name, errorText(errno));
        return false;
    }
    return true;
}

void reportReadError(const InputFile& input, int number)
{
    error("%s: %s", input.label().c_str(), errorText(number));
}

// The names point at the operands' own characters, which must outlive the result.
std::vector<const char*> inputNames(const std::vector<char*>& operands)
{
    std::vector<const char*> names(operands.begin(), operands.end());
    if (names.empty()) {
        names.push_back("-");
    }
    return names;
}

// The last character moves to the next piece even when complete, if it is multibyte: for "ab" and
// E2 82 AC, length 5, `at` goes 5, 4, 3 and then 2. After an ASCII byte the cut is `length`, and
// data[length] is read, so that byte must be readable.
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
    // With no usable boundary, as for a lone character or a run of stray continuation bytes, the
    // whole length is taken, so a nonempty piece never comes out empty.
    return at == 0 || (static_cast<unsigned char>(data[at]) & 0xC0) == 0x80 ? length : at;
}

PieceReader::PieceReader(InputFile& input, Cut cut) : m_input(input), m_cut(cut), m_buffer(4 * kLimit + 1) {}

bool PieceReader::next()
{
    // Drops the previous piece here, not when it was returned, because the caller was still using
    // it.
    m_begin += m_size;
    m_size = 0;
    m_startsLine = m_nextStartsLine;
    for (;;) {
        const size_t available = m_end - m_begin;
        // The search stops at kLimit, so a line end further on does not make a longer piece.
        const size_t window = available < kLimit ? available : kLimit;
        const void* newline = memchr(m_buffer.data() + m_begin, '\n', window);
        if (newline != nullptr) {
            m_size = static_cast<size_t>(static_cast<const char*>(newline) - (m_buffer.data() + m_begin)) + 1;
            m_nextStartsLine = true;
            return true;
        }
        // Either the line fills the limit, or the input ended without a last line end.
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
        // Fewer than kLimit bytes are left here, so there is room to read and a result of 0 can
        // mean the end alone.
        const ssize_t got = m_input.read(m_buffer.data() + m_end, m_buffer.size() - 1 - m_end);
        if (got < 0) {
            // Kept at once, since later calls may change errno before the caller reports it.
            m_error = errno;
            return false;
        }
        m_eof = got == 0;
        m_end += static_cast<size_t>(got);
    }
}

}  // namespace qx::tool
