// Standard output: everything a command prints goes through write() (or
// stdio's stdout, which it shares), and finishOutput() ends it. An output
// file (-o) replaces standard output before the first write.
#pragma once

#include <cstddef>
#include <string>

namespace qx::tool {

// Output to a file or a pipe goes in large blocks; a terminal keeps its lines.
// Running out of memory anywhere ends the command through memoryExhausted().
// Called once, before anything is written.
void prepareOutput();

// Ends the process as GNU tools do when memory runs out, on whichever thread
// it runs: "qxi18n COMMAND: memory exhausted" and status 2, with a replacing
// output file removed and its target left as it was.
[[noreturn]] void memoryExhausted();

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

// Makes a new file beside `path` standard output, which replaces `path`
// (keeping its permissions) only when the command succeeds; the new file is
// removed when it fails, or when a signal ends it. A path that names no
// regular file (a device, a pipe) is written as redirectOutput writes it.
// False after a message, nothing changed.
bool replaceOutput(const char* path);

// Flushes and closes standard output, and puts a replacing output file in
// place when `status` is success. Returns `status`, or 2 after reporting a
// write error.
int finishOutput(int status);

}  // namespace qx::tool
