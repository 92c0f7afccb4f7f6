// Reading the commands' input: files and standard input by descriptor, in
// blocks, in pieces of bounded size, or in whole lines.
#pragma once

#include "FileId.h"

#include <sys/types.h>
#include <unistd.h>
#include <cstddef>
#include <string>
#include <vector>

struct UConverter;

namespace qx::tool {

// One input operand: a file, or standard input for "-". Text that starts with
// a UTF-16 or UTF-32 byte-order mark is read as UTF-8 (the mark dropped,
// ill-formed units as U+FFFD), unless the input is opened raw.
class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    enum class Mode { Text, Raw };
    // Opens `name`; false with errno set when it cannot be opened.
    bool open(const char* name, Mode mode = Mode::Text);
    // What messages call it: the name, or "(standard input)".
    const std::string& label() const { return m_label; }
    // Bytes read (as UTF-8 for decoded text), 0 at the end, -1 with errno.
    ssize_t read(char* buffer, size_t size);
    // The regular file that is read, if it is one.
    FileId fileId() const { return FileId::ofDescriptor(m_fd); }
    bool isStandardInput() const { return !m_owned && m_fd == STDIN_FILENO; }
    // fstat(2) of the input; false with errno set when it fails.
    bool status(struct stat& status) const { return fstat(m_fd, &status) == 0; }
    // Moves the descriptor back so that whoever reads it next reads again the
    // last `count` bytes that read() returned, and whatever read() had taken
    // from it beyond them. Only for a seekable input read raw (bytes as they
    // are in the file); false when it cannot.
    bool unread(size_t count);
    // Moves the descriptor to the input's end; false when it is not seekable.
    bool seekToEnd();
    // Reads the input to its end, for nothing.
    void drain();

private:
    // read(2) that retries after a signal.
    ssize_t readRaw(char* buffer, size_t size);
    // Looks at the first bytes for a byte-order mark.
    void detect();
    ssize_t readDecoded(char* buffer, size_t size);

    int m_fd = -1;
    bool m_owned = false;
    bool m_detected = false;
    std::string m_label;
    // Bytes read ahead, served before the next read(2).
    std::vector<char> m_ahead;
    size_t m_aheadAt = 0;
    int m_aheadError = 0;
    bool m_eof = false;
    UConverter* m_decoder = nullptr;
    UConverter* m_utf8 = nullptr;
    std::vector<unsigned short> m_pivot;
    unsigned short* m_pivotSource = nullptr;
    unsigned short* m_pivotTarget = nullptr;
    bool m_flushed = false;
};

// Opens `name` as InputFile::open does, or reports "NAME: REASON" and
// returns false.
bool openInput(InputFile& input, const char* name, InputFile::Mode mode = InputFile::Mode::Text);
// Reports a failed read of the input: "LABEL: REASON".
void reportReadError(const InputFile& input, int number);

// The operands of a command that reads files: "-" (standard input) when none.
std::vector<const char*> inputNames(const std::vector<char*>& operands);

// Splits an input into pieces: each ends after a line end, or, inside a line
// longer than the limit, where `cut` says (a position in (0, length] of the
// bytes it is given), so that a command's memory stays bounded whatever the
// line length. A piece may hold zero bytes; the byte after it may be
// overwritten (see Terminated).
class PieceReader {
public:
    using Cut = size_t (*)(const char* data, size_t length);
    static constexpr size_t kLimit = 1 << 16;

    PieceReader(InputFile& input, Cut cut);
    PieceReader(const PieceReader&) = delete;
    PieceReader& operator=(const PieceReader&) = delete;

    // The next piece; false at the end of the input or after a read error.
    bool next();
    char* data() { return m_buffer.data() + m_begin; }
    size_t size() const { return m_size; }
    // The piece ends with a line end (included in it).
    bool endsLine() const { return m_size != 0 && m_buffer[m_begin + m_size - 1] == '\n'; }
    // The piece starts a line.
    bool startsLine() const { return m_startsLine; }
    // errno of a read error, else 0.
    int readError() const { return m_error; }

private:
    InputFile& m_input;
    Cut m_cut;
    std::vector<char> m_buffer;
    size_t m_begin = 0;
    size_t m_end = 0;
    size_t m_size = 0;
    bool m_eof = false;
    bool m_startsLine = true;
    bool m_nextStartsLine = true;
    int m_error = 0;
};

// A cut point for PieceReader: the last UTF-8 character boundary.
size_t cutAtCharacter(const char* data, size_t length);

// Makes the bytes [data, data + size) NUL-terminated for as long as it lives,
// restoring the byte it overwrote; data[size] must be writable.
class Terminated {
public:
    Terminated(char* data, size_t size) : m_at(data + size), m_saved(*m_at) { *m_at = '\0'; }
    ~Terminated() { *m_at = m_saved; }
    Terminated(const Terminated&) = delete;
    Terminated& operator=(const Terminated&) = delete;

private:
    char* m_at;
    char m_saved;
};

// Calls `part(text, length)` for each NUL-free part of the bytes, NUL-terminated
// in place, and `zero()` for each zero byte between them; data[size] must be
// writable. Stops and returns false when a call returns false.
template <class Part, class Zero>
bool forEachPart(char* data, size_t size, Part part, Zero zero)
{
    size_t start = 0;
    for (;;) {
        size_t end = start;
        while (end < size && data[end] != '\0') {
            ++end;
        }
        {
            Terminated terminated(data + start, end - start);
            if (!part(data + start, end - start)) {
                return false;
            }
        }
        if (end == size) {
            return true;
        }
        if (!zero()) {
            return false;
        }
        start = end + 1;
    }
}

}  // namespace qx::tool
