// --help output: the help data laid out through CQxCommandLineHelpPrinter,
// wrapped to the terminal width at the administrative locale's line breaks.
#include "HelpPrint.h"

#include "HelpLayout.h"

#include <qxi18n/os.h>
#include <qxi18n/output.h>

#include <cstdlib>
#include <string>

namespace qx::tool {

namespace {

// Widths of the term column: options, commands, exit statuses, variables.
constexpr int kOptionColumn = 26;
constexpr int kCommandColumn = 10;
constexpr int kStatusColumn = 3;
constexpr int kVariableColumn = 22;
constexpr char kIndent[] = "  ";
constexpr char kGap[] = "  ";

// COLUMNS when it holds a usable number, else 80.
size_t terminalWidth()
{
    const char* columns = getenv("COLUMNS");
    if (columns != nullptr) {
        char* end = nullptr;
        const long value = strtol(columns, &end, 10);
        if (end != columns && *end == '\0' && value >= 40 && value <= 1000) {
            return static_cast<size_t>(value);
        }
    }
    return 80;
}

void printLine(const std::string& text)
{
    QxPrintBufferToConsole(text.c_str(), 1);
}

// Each paragraph wrapped to the full width, a blank line after each.
void printParagraphs(const char* text)
{
    CQxCommandLineHelpPrinter printer(0, 2, "", "");
    for (const std::string& paragraph : splitLines(text)) {
        printer.formatOption(nullptr, paragraph.c_str(), terminalWidth(), false);
    }
}

// One entry per term: the term in the option column, its text wrapped beside it.
void printEntry(int column, const std::string& term, const char* text)
{
    CQxCommandLineHelpPrinter printer(-column, 1, kIndent, kGap);
    const size_t width = terminalWidth() - static_cast<size_t>(column) - (sizeof kIndent - 1) - (sizeof kGap - 1);
    printer.formatOption(term.c_str(), text, width, false);
}

void printExample(const char* example)
{
    printLine("example:");
    for (const std::string& line : splitLines(example)) {
        printLine(kIndent + line);
    }
}

}  // namespace

void printCommandHelp(const CommandHelp& help)
{
    bool first = true;
    for (const std::string& form : splitLines(help.usage)) {
        printLine(std::string(first ? "usage: qxi18n " : "   or: qxi18n ") + help.name + (form.empty() ? "" : " ") +
                  form);
        first = false;
    }
    printLine("");
    printParagraphs(help.description);
    printLine("options:");
    for (const OptionHelp* option = help.options; option->id != 0; ++option) {
        printEntry(kOptionColumn, optionLabel(*option), option->text);
    }
    printEntry(kOptionColumn, optionLabel(helpOption()), helpOption().text);
    printLine("");
    printExample(help.example);
}

void printProgramHelp()
{
    const ProgramHelp& program = programHelp();
    printLine("usage: qxi18n COMMAND [OPTION...] [ARGUMENT...]");
    printLine("   or: qxi18n --help | --version | help COMMAND");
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
    printLine("'qxi18n help COMMAND' (or 'qxi18n COMMAND --help') describes one command; 'man qxi18n' all.");
}

}  // namespace qx::tool
