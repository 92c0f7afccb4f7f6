// The help of the qxi18n tool as data: the one text from which every
// command's --help (printed through the library's help printer) and the
// manual page qxi18n(1) (written by a generator at build time) are made, and
// from which each command's getopt_long table is built. This file and
// HelpText.cpp use nothing of the library, so the generator needs none.
#pragma once

#include <cstddef>

namespace qx::tool {

// Ids of options without a short letter start here.
constexpr int kLongOnly = 256;
// The --help and --version options every command has.
constexpr int kHelpOption = kLongOnly + 255;
constexpr int kVersionOption = kLongOnly + 254;

enum class Argument { None, Required, Optional };

struct OptionHelp {
    int id;                // the short letter, or kLongOnly + n
    const char* longName;  // null: a short option only
    Argument argument;
    const char* argumentName;  // null without an argument
    const char* text;
    // The words the argument takes, separated by spaces, for completion; null
    // when it is free.
    const char* values = nullptr;
};

struct CommandHelp {
    const char* name;
    // What follows "qxi18n NAME " in a usage line; several forms separated by '\n'.
    const char* usage;
    const char* summary;  // one line, for the command list
    // Paragraphs separated by '\n'.
    const char* description;
    const OptionHelp* options;  // ends with an entry whose id is 0
    // Lines separated by '\n': "$ " starts a command, the others are its output.
    const char* example;
    // The standard tool the command stands beside ("iconv"), or null.
    const char* standard = nullptr;
    // Where it answers differently from that tool on purpose: items separated
    // by '\n'.
    const char* differences = nullptr;
};

// A term and its explanation, for the exit statuses and the environment.
struct Entry {
    const char* term;
    const char* text;
};

struct ProgramHelp {
    const char* summary;
    const char* description;   // paragraphs separated by '\n'
    const char* conventions;   // the options every command shares: paragraphs separated by '\n'
    const Entry* exitStatus;   // ends with a null term
    const Entry* environment;  // ends with a null term
    // Lines as CommandHelp::example, each command with a line of its own
    // before it ("# what it does").
    const char* examples;
};

// The help of each command. A command's file registers the command with its
// help (CommandRegistration), so that its name is written in one place.
extern const CommandHelp kInfoHelp;
extern const CommandHelp kConvertHelp;
extern const CommandHelp kUpperHelp;
extern const CommandHelp kLowerHelp;
extern const CommandHelp kEscapeHelp;
extern const CommandHelp kUnescapeHelp;
extern const CommandHelp kCountHelp;
extern const CommandHelp kTrimHelp;
extern const CommandHelp kClassifyHelp;
extern const CommandHelp kCompareHelp;
extern const CommandHelp kSortHelp;
extern const CommandHelp kGrepHelp;
extern const CommandHelp kWildcardHelp;
extern const CommandHelp kFormatHelp;
extern const CommandHelp kPrintfHelp;
extern const CommandHelp kLsHelp;
extern const CommandHelp kResolveHelp;
extern const CommandHelp kDlsymHelp;
extern const CommandHelp kEnvHelp;

// The commands in the order the help lists them.
class CommandHelps {
public:
    const CommandHelp* const* begin() const;
    const CommandHelp* const* end() const;
};
inline CommandHelps commandHelps()
{
    return {};
}
const ProgramHelp& programHelp();
// The entries of the options every command has: --help, --version.
const OptionHelp* commonOptions();  // ends with an entry whose id is 0

}  // namespace qx::tool
