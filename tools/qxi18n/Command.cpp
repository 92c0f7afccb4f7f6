/*
 * Holds the table from command names to functions, scans a command's options and tracks failures
 * of standard output. Registrations fill the table as their static objects are constructed, and
 * findCommand looks names up in it. A command builds Options, calls next() until it gives kEnd or
 * kStop, then reads operands() or returns status(). Messages take their prefix from the name
 * stored by setCommandName. finishOutput comes last, because it closes standard output.
 */
#include "Command.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>

namespace qx::tool {

namespace {

std::map<std::string, RunFunction>& registry()
{
    // Built on first use, so a registration in another source file can run before this file's own
    // statics are initialised.
    static std::map<std::string, RunFunction> commands;
    return commands;
}

std::string& currentName()
{
    static std::string name;
    return name;
}

}  // namespace

CommandRegistration::CommandRegistration(const char* name, RunFunction run)
{
    registry()[name] = run;
}

RunFunction findCommand(const char* name)
{
    const auto found = registry().find(name);
    return found != registry().end() ? found->second : nullptr;
}

const char* commandName()
{
    return currentName().c_str();
}

void setCommandName(const char* name)
{
    currentName() = name;
}

namespace {

void vreport(const char* format, va_list arguments)
{
    // Puts output printed so far ahead of the message when both streams go to the same place.
    fflush(stdout);
    if (currentName().empty()) {
        fputs("qxi18n: ", stderr);
    } else {
        fprintf(stderr, "qxi18n %s: ", currentName().c_str());
    }
    vfprintf(stderr, format, arguments);
    fputc('\n', stderr);
}

}  // namespace

void error(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    vreport(format, arguments);
    va_end(arguments);
}

Options::Options(const CommandHelp& help, int argc, char** argv, bool stopAtOperand) : m_help(help)
{
    // getopt's own messages start with argv[0].
    static std::string programName;
    // Static because m_argv keeps a pointer into this string; argv[0] is replaced by it and the
    // other arguments are copied as pointers.
    programName = std::string("qxi18n ") + help.name;
    m_argv.push_back(&programName[0]);
    m_argv.insert(m_argv.end(), argv + 1, argv + argc);
    m_argv.push_back(nullptr);
    // A leading "+" makes getopt_long stop at the first operand instead of moving operands behind
    // the options.
    m_shortOptions = stopAtOperand ? "+" : "";
    auto add = [this](const OptionHelp& entry) {
        const int hasArgument = entry.argument == Argument::None       ? no_argument
                                : entry.argument == Argument::Required ? required_argument
                                                                       : optional_argument;
        // Letters go into the short string with their argument mark: 'o' with a required argument
        // adds "o:". Ids from kLongOnly up fit no char and are reachable by long name only.
        if (entry.id < kLongOnly) {
            m_shortOptions += static_cast<char>(entry.id);
            m_shortOptions += hasArgument == no_argument ? "" : hasArgument == required_argument ? ":" : "::";
        }
        if (entry.longName != nullptr) {
            m_longOptions.push_back({entry.longName, hasArgument, nullptr, entry.id});
        }
    };
    for (const OptionHelp* entry = help.options; entry->id != 0; ++entry) {
        add(*entry);
    }
    add(helpOption());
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
        // By now the operands stand together from optind on; the last element is the closing null
        // and is left out.
        m_operands.assign(m_argv.begin() + optind, m_argv.end() - 1);
        return kEnd;
    }
    if (id == '?' || id == ':') {
        fprintf(stderr, "Try 'qxi18n %s --help' for more information.\n", m_help.name);
        m_status = kTrouble;
        return kStop;
    }
    if (id == kHelpOption) {
        printCommandHelp(m_help);
        m_status = kSuccess;
        return kStop;
    }
    return id;
}

const std::vector<char*>& Options::operands()
{
    return m_operands;
}

int Options::usage(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    vreport(format, arguments);
    va_end(arguments);
    fprintf(stderr, "Try 'qxi18n %s --help' for more information.\n", m_help.name);
    m_status = kTrouble;
    return kTrouble;
}

namespace {

// The errno of the first failed write.
int writeErrno = 0;

}  // namespace

bool write(const char* data, size_t length)
{
    if ((length != 0 && fwrite(data, 1, length, stdout) != length) || ferror(stdout)) {
        writeErrno = writeErrno != 0 ? writeErrno : errno;
        return false;
    }
    return true;
}

bool outputFailed()
{
    return ferror(stdout) != 0;
}

int finishOutput(int status)
{
    // A stream error, or one that shows only when the last buffer is written or
    // the descriptor closed (a full disk, a quota), is an I/O error.
    const bool failed = ferror(stdout) != 0;
    // Cleared so that a value left by an earlier call is not reported as the reason for a failing
    // fclose. An errno saved by write() still takes precedence.
    errno = 0;
    const bool closed = fclose(stdout) == 0;
    const int number = writeErrno != 0 ? writeErrno : errno;
    if (!closed || failed) {
        error("write error: %s", number != 0 ? errorText(number) : "the output could not be written");
        return kTrouble;
    }
    return status;
}

const char* errorText(int number)
{
    return strerror(number);
}

}  // namespace qx::tool
