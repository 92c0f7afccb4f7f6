// GNU option parsing built from a command's help.
#pragma once

#include "Help.h"

#include <string>
#include <vector>

#include <getopt.h>

namespace qx::tool {

// Parses a command's options with getopt_long from the options of its help:
// options anywhere among the operands (unless stopAtOperand), bundled short
// options, "--" ending them. --help prints the command's help and --version
// the version, as GNU tools do. next() returns
// only ids of the help's options, so a command's option loop names each one.
class Options {
public:
    static constexpr int kEnd = -1;   // the options are done: read the operands
    static constexpr int kStop = -2;  // help or version printed, or a usage error reported: return status()

    Options(const CommandHelp& help, int argc, char** argv, bool stopAtOperand = false);
    Options(const Options&) = delete;
    Options& operator=(const Options&) = delete;

    // The next option's id, kEnd or kStop.
    int next();
    // The argument of the option just returned (null when it has none).
    const char* value() const { return m_value; }
    // The operands, after kEnd.
    const std::vector<char*>& operands() const { return m_operands; }
    // 0 after --help or --version, 2 after a usage error.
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

}  // namespace qx::tool
