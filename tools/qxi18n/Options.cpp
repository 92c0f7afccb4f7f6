/*
 * Turns a command's help table into the short string and long table of getopt_long, then steps
 * through the arguments with it. The constructor resets getopt's global scan state, so one parse
 * must finish before the next Options is made. next() is called until it gives kEnd, which fills
 * the operands, or kStop, which sets the status to return.
 */
#include "Options.h"

#include "Command.h"
#include "HelpPrint.h"

#include <cstdarg>
#include <cstdio>

namespace qx::tool {

Options::Options(const CommandHelp& help, int argc, char** argv, bool stopAtOperand) : m_help(help)
{
    // getopt's own messages start with argv[0].
    static std::string programName;
    // Static because m_argv points into it; each new Options overwrites it.
    programName = std::string("qxi18n ") + help.name;
    m_argv.push_back(&programName[0]);
    // A copy of the pointers, so getopt reorders this vector and not the caller's argv.
    m_argv.insert(m_argv.end(), argv + 1, argv + argc);
    m_argv.push_back(nullptr);
    m_shortOptions = stopAtOperand ? "+" : "";
    auto add = [this](const OptionHelp& entry) {
        const int hasArgument = entry.argument == Argument::None       ? no_argument
                                : entry.argument == Argument::Required ? required_argument
                                                                       : optional_argument;
        // Ids below kLongOnly are the option characters themselves: 'w' with a required argument
        // adds "w:", with an optional one "w::".
        if (entry.id < kLongOnly) {
            m_shortOptions += static_cast<char>(entry.id);
            m_shortOptions += hasArgument == no_argument ? "" : hasArgument == required_argument ? ":" : "::";
        }
        if (entry.longName != nullptr) {
            // With a null flag getopt_long returns the id, the same for the long and the short
            // form.
            m_longOptions.push_back({entry.longName, hasArgument, nullptr, entry.id});
        }
    };
    for (const OptionHelp* entry = help.options; entry->id != 0; ++entry) {
        add(*entry);
    }
    for (const OptionHelp* entry = commonOptions(); entry->id != 0; ++entry) {
        add(*entry);
    }
    m_longOptions.push_back({nullptr, 0, nullptr, 0});
    optind = 0;  // glibc: start a new scan
    opterr = 1;
}

int Options::next()
{
    const int argc = static_cast<int>(m_argv.size()) - 1;
    const int id = getopt_long(argc, m_argv.data(), m_shortOptions.c_str(), m_longOptions.data(), nullptr);
    m_value = optarg;
    if (id == -1) {
        // By now getopt has moved the operands behind the options; the closing null is left out.
        m_operands.assign(m_argv.begin() + optind, m_argv.end() - 1);
        return kEnd;
    }
    // getopt has already printed what is wrong, as opterr is 1.
    if (id == '?' || id == ':') {
        fprintf(stderr, "Try 'qxi18n %s --help' for more information.\n", m_help.name);
        m_status = kTrouble;
        return kStop;
    }
    if (id == kHelpOption || id == kVersionOption) {
        if (id == kHelpOption) {
            printCommandHelp(m_help);
        } else {
            printVersion();
        }
        m_status = kSuccess;
        return kStop;
    }
    return id;
}

int Options::usage(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    verror(format, arguments);
    va_end(arguments);
    fprintf(stderr, "Try 'qxi18n %s --help' for more information.\n", m_help.name);
    m_status = kTrouble;
    return kTrouble;
}

}  // namespace qx::tool
