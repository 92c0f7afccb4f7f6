// --help output: the help data laid out through CQxCommandLineHelpPrinter,
// wrapped by the tool itself (HelpWrap.h) to one column less than the
// terminal, so that no line reaches the terminal's last column.
#include "HelpPrint.h"

#include "HelpLayout.h"
#include "HelpWrap.h"

#include <qxi18n/frame.h>
#include <qxi18n/os.h>
#include <qxi18n/output.h>

#include <unicode/uversion.h>

#include <sys/ioctl.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace qx::tool {

namespace {

// Widths of the term column: options, commands, exit statuses, variables.
constexpr size_t kOptionColumn = 26;
constexpr size_t kCommandColumn = 10;
constexpr size_t kStatusColumn = 3;
constexpr size_t kVariableColumn = 22;
constexpr char kIndent[] = "  ";
constexpr char kGap[] = "  ";
constexpr size_t kEntryMargin = (sizeof kIndent - 1) + (sizeof kGap - 1);
// Narrower terminals get the layout of this width.
constexpr size_t kNarrowest = 40;
// Below this many columns for a description, the terms stand on lines of
// their own and the descriptions below them.
constexpr size_t kNarrowestDescription = 24;

// The terminal's width: COLUMNS when it holds a usable number, else the
// width of the terminal on standard output, else 80.
size_t terminalWidth()
{
    const char* columns = getenv("COLUMNS");
    if (columns != nullptr) {
        char* end = nullptr;
        const long value = strtol(columns, &end, 10);
        if (end != columns && *end == '\0' && value > 0 && value <= 1000) {
            return static_cast<size_t>(value);
        }
    }
    struct winsize size;
    if (isatty(STDOUT_FILENO) != 0 && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    return 80;
}

// The width help lines are wrapped to: one column less than the terminal.
size_t lineWidth()
{
    const size_t width = terminalWidth();
    return (width < kNarrowest ? kNarrowest : width) - 1;
}

void printLine(const std::string& text)
{
    QxPrintBufferToConsole(text.c_str(), 1);
}

// The lines joined, each after the first indented by `indent` spaces.
std::string joinLines(const std::vector<std::string>& lines, size_t indent)
{
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        joined += (i == 0 ? "" : "\n" + std::string(indent, ' ')) + lines[i];
    }
    return joined;
}

// Each paragraph wrapped to the full width, a blank line after each.
void printParagraphs(const char* text)
{
    CQxCommandLineHelpPrinter printer(0, 2, "", "");
    for (const std::string& paragraph : splitLines(text)) {
        printer.printOption(nullptr, joinLines(wrapText(paragraph, lineWidth()), 0).c_str(), false);
    }
}

// One entry per term: the term in its column, its text wrapped beside it (or
// below it, on a narrow terminal).
void printEntry(size_t column, const std::string& term, const char* text)
{
    if (lineWidth() < column + kEntryMargin + kNarrowestDescription) {
        column = 0;
    }
    CQxCommandLineHelpPrinter printer(-static_cast<int>(column), 1, kIndent, kGap);
    const size_t indent = column + kEntryMargin;
    printer.printOption(term.c_str(), joinLines(wrapText(text, lineWidth() - indent), indent).c_str(), false);
}

// A list of items, each after a dash, wrapped under its own start.
void printItems(const char* items)
{
    for (const std::string& item : splitLines(items)) {
        printLine(std::string(kIndent) + "- " + joinLines(wrapText(item, lineWidth() - 4), 4));
    }
}

// A usage form, wrapped under its operands.
void printUsage(const std::string& lead, const std::string& form)
{
    const size_t indent = columns(lead);
    printLine(lead + joinLines(wrapText(form, lineWidth() - indent), indent));
}

// Example sessions: a command line cut where the shell lets it be, its
// output as the command writes it.
void printExample(const char* example)
{
    printLine("example:");
    for (const std::string& line : splitLines(example)) {
        const std::vector<std::string> lines = line.rfind("$ ", 0) == 0 ? wrapCommand(line, lineWidth() - 2)
                                                                        : std::vector<std::string>{line};
        for (const std::string& part : lines) {
            printLine(kIndent + part);
        }
    }
}

}  // namespace

void printCommandHelp(const CommandHelp& help)
{
    bool first = true;
    for (const std::string& form : splitLines(help.usage)) {
        printUsage(std::string(first ? "usage: qxi18n " : "   or: qxi18n ") + help.name + (form.empty() ? "" : " "),
                   form);
        first = false;
    }
    printLine("");
    printParagraphs(help.description);
    printLine("options:");
    for (const OptionHelp* option = help.options; option->id != 0; ++option) {
        printEntry(kOptionColumn, optionLabel(*option), option->text);
    }
    for (const OptionHelp* option = commonOptions(); option->id != 0; ++option) {
        printEntry(kOptionColumn, optionLabel(*option), option->text);
    }
    if (help.differences != nullptr) {
        printLine("");
        printLine(std::string("differences from ") + help.standard + ":");
        printItems(help.differences);
    }
    printLine("");
    printExample(help.example);
}

void printProgramHelp()
{
    const ProgramHelp& program = programHelp();
    printUsage("usage: qxi18n ", "COMMAND [OPTION...] [ARGUMENT...]");
    printUsage("   or: qxi18n ", "--help | --version | help COMMAND");
    printLine("");
    printParagraphs(program.description);
    printLine("commands:");
    for (const CommandHelp* help : commandHelps()) {
        printEntry(kCommandColumn, help->name, help->summary);
    }
    printLine("");
    printLine("exit status:");
    for (const Entry* entry = program.exitStatus; entry->term != nullptr; ++entry) {
        printEntry(kStatusColumn, entry->term, entry->text);
    }
    printLine("");
    printLine("environment:");
    for (const Entry* entry = program.environment; entry->term != nullptr; ++entry) {
        printEntry(kVariableColumn, entry->term, entry->text);
    }
    printLine("");
    printLine(joinLines(wrapText("'qxi18n help COMMAND' (or 'qxi18n COMMAND --help') describes one command and "
                                 "where it differs from the standard tool beside it; 'man qxi18n' describes them all.",
                                 lineWidth()),
                        0));
}

void printVersion()
{
    UVersionInfo version;
    char versionText[U_MAX_VERSION_STRING_LENGTH];
    u_getVersion(version);
    u_versionToString(version, versionText);
    printf("qxi18n (%s)\nICU %s\n", getProductVersion(), versionText);
}

}  // namespace qx::tool
