// What every command of the qxi18n tool shares: the command table, GNU option
// parsing built from the command's help, messages, exit statuses and the
// checked standard output.
#pragma once

#include "Help.h"

#include <cstddef>
#include <string>
#include <vector>

#include <getopt.h>

namespace qx::tool {

// The exit statuses of every command.
constexpr int kSuccess = 0;
constexpr int kNegative = 1;  // no match, not equal, missing, a conversion stopped by its input
constexpr int kTrouble = 2;   // bad usage, unusable input, an I/O error

// argv[0] is "qxi18n NAME"; the result is the exit status.
using RunFunction = int (*)(int argc, char** argv);

// A command file defines one static registration per command it implements.
struct CommandRegistration {
    CommandRegistration(const char* name, RunFunction run);
};

// The command of that name, or null.
RunFunction findCommand(const char* name);

// The running command's name, for messages ("grep"; "" before dispatch).
const char* commandName();
void setCommandName(const char* name);

// Writes "qxi18n COMMAND: " and the message, and a line end, to standard error.
void error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Parses a command's options with getopt_long from the options of its help:
// options anywhere among the operands (unless stopAtOperand), bundled short
// options, "--" ending them. --help prints the command's help.
class Options {
public:
    static constexpr int kEnd = -1;   // the options are done: read the operands
    static constexpr int kStop = -2;  // help was printed or a usage error reported: return status()

    Options(const CommandHelp& help, int argc, char** argv, bool stopAtOperand = false);
    Options(const Options&) = delete;
    Options& operator=(const Options&) = delete;

    // The next option's id, kEnd or kStop.
    int next();
    // The argument of the option just returned (null when it has none).
    const char* value() const { return m_value; }
    // The operands, after kEnd.
    const std::vector<char*>& operands();
    // 0 after --help, 2 after a usage error.
    int status() const { return m_status; }
    // Reports a usage error ("qxi18n COMMAND: MESSAGE" and where to find the
    // help) and returns 2.
    int usage(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    const CommandHelp& m_help;
    std::vector<char*> m_argv;
    std::string m_shortOptions;
    std::vector<option> m_longOptions;
    std::vector<char*> m_operands;
    const char* m_value = nullptr;
    int m_status = 0;
};

// Help output through the library's help printer, wrapped to COLUMNS.
void printCommandHelp(const CommandHelp& help);
void printProgramHelp();

// Standard output: everything a command prints goes through these (or stdio's
// stdout, which they share). write() returns false once writing has failed,
// so that a command can stop early.
bool write(const char* data, size_t length);
inline bool write(const std::string& text)
{
    return write(text.data(), text.size());
}
bool outputFailed();
// Flushes and closes standard output. Returns `status`, or 2 after reporting
// a write error.
int finishOutput(int status);

// The message of an errno value, as strerror gives it.
const char* errorText(int number);

}  // namespace qx::tool
