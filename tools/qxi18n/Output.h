// Standard output: everything a command prints goes through write() (or
// stdio's stdout, which it shares), and finishOutput() ends it. An output
// file (-o) replaces standard output before the first write.
#pragma once

#include <cstddef>
#include <string>

namespace qx::tool {

// Output to a file or a pipe goes in large blocks; a terminal keeps its lines.
// Called once, before anything is written.
void prepareOutput();

// Writes to standard output. Returns false once writing has failed, so that
// a command can stop early.
bool write(const char* data, size_t length);
inline bool write(const std::string& text)
{
    return write(text.data(), text.size());
}
bool outputFailed();

// Makes `path` standard output, created or emptied now (a command that reads
// its inputs first may so write over one of them). False after a message.
bool redirectOutput(const char* path);

// Flushes and closes standard output. Returns `status`, or 2 after
// reporting a write error.
int finishOutput(int status);

}  // namespace qx::tool
