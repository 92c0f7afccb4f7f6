// Input of the text commands: the command's arguments, or standard input line
// by line. Memory holds one line at a time.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// Reads a stream line by line; each line keeps its newline (the last line may
// have none). Bytes are passed as read, zero bytes included.
class QxLineReader {
public:
    explicit QxLineReader(FILE* stream) : m_stream(stream) {}
    ~QxLineReader();
    QxLineReader(const QxLineReader&) = delete;
    QxLineReader& operator=(const QxLineReader&) = delete;

    // Reads the next line; false at the end of the stream or on a read error.
    bool next();
    const char* data() const { return m_line; }
    size_t size() const { return m_size; }
    // True when the stream could not be read (not merely ended).
    bool failed() const { return ferror(m_stream) != 0; }

private:
    FILE* m_stream;
    char* m_line = nullptr;
    size_t m_capacity = 0;
    size_t m_size = 0;
};

// Calls `write(piece, output)` for each piece of text and writes `output` to
// standard output: each argument argv[1..] followed by a newline, or with no
// arguments each line of standard input, its line end kept. Text with zero
// bytes is passed in the pieces between them, `zero` written for each zero byte.
// Returns the exit status: 0, 1 when `write` fails, 2 when input cannot be read.
int qxTransformText(int argc, char** argv, const std::string& zero, bool (*write)(const char* piece, std::string& output));

// Writes the bytes to standard output.
void qxWriteOut(const char* bytes, size_t length);
