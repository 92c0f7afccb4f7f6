// Writes the manual page qxi18n(1) from the tool's help data, at build time.
// usage: qxi18n_manpage VERSION DATE OUTPUT
// DATE (YYYY-MM-DD) comes from the source, not the clock, so that the page
// is the same whenever it is built.
#include "Help.h"
#include "HelpLayout.h"

#include <cstdio>
#include <string>
#include <vector>

namespace qx::tool {
namespace {

// Text for roff: backslashes and hyphens escaped, non-ASCII characters as
// \[uXXXX] so that the page reads the same under any locale, a line that
// would start a request protected.
std::string roff(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c == '\\') {
                out += "\\e";
            } else if (c == '-') {
                out += "\\-";
            } else {
                out += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        // The lead byte gives the length and the first payload bits, each further byte six more:
        // C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9, written as \[u00E9]. The text is taken to be
        // valid UTF-8.
        const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        unsigned long codePoint = c & (length == 4 ? 0x07 : length == 3 ? 0x0F : 0x1F);
        for (int k = 1; k < length && i + k < text.size(); ++k) {
            codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        char escape[16];
        // Three bits from a four-byte lead and 18 more make at most six hex digits, so the escape
        // takes at most 11 bytes with its terminator.
        snprintf(escape, sizeof escape, "\\[u%04lX]", codePoint);
        out += escape;
        i += static_cast<size_t>(length);
    }
    // The zero-width \& keeps the control character from coming first. Only the start of the text
    // is checked, so each line that needs this has to be passed separately.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) {
        out.insert(0, "\\&");
    }
    return out;
}

// Paragraphs after a heading: the first needs no paragraph macro.
void paragraphs(FILE* out, const char* text, bool first = false)
{
    for (const std::string& paragraph : splitLines(text)) {
        fprintf(out, "%s%s\n", first ? "" : ".PP\n", roff(paragraph).c_str());
        first = false;
    }
}

// .TP takes the next line as the tag and what follows as its indented body. The term needs a
// character other than a space, or substr() throws on npos.
void entry(FILE* out, const std::string& term, const char* text)
{
    // The indent that lines up long-only options in --help has no place here.
    const std::string bare = term.substr(term.find_first_not_of(' '));
    fprintf(out, ".TP\n\\fB%s\\fR\n%s\n", roff(bare).c_str(), roff(text).c_str());
}

// Example sessions, set as typed, a command line cut where the shell lets it
// be so that it fits an 80-column page beside its indents.
constexpr size_t kExampleWidth = 68;

void session(FILE* out, const std::vector<std::string>& lines)
{
    fprintf(out, ".RS 4\n.nf\n");
    for (const std::string& line : lines) {
        const std::vector<std::string> parts = line.rfind("$ ", 0) == 0 ? wrapCommand(line, kExampleWidth)
                                                                        : std::vector<std::string>{line};
        for (const std::string& part : parts) {
            fprintf(out, "%s\n", roff(part).c_str());
        }
    }
    fprintf(out, ".fi\n.RE\n");
}

void command(FILE* out, const CommandHelp& help)
{
    fprintf(out, ".SS %s\n.nf\n", help.name);
    for (const std::string& form : splitLines(help.usage)) {
        fprintf(out, "\\fBqxi18n %s\\fR %s\n", help.name, roff(form).c_str());
    }
    fprintf(out, ".fi\n");
    paragraphs(out, help.description);
    for (const OptionHelp* option = help.options; option->id != 0; ++option) {
        entry(out, optionLabel(*option), option->text);
    }
    if (help.differences != nullptr) {
        fprintf(out, ".PP\nDifferences from %s:\n", roff(help.standard).c_str());
        for (const std::string& item : splitLines(help.differences)) {
            fprintf(out, ".IP \\(bu 2\n%s\n", roff(item).c_str());
        }
    }
    fprintf(out, ".PP\nExample:\n");
    session(out, splitLines(help.example));
}

// "# what it does" lines, each followed by its session.
void examples(FILE* out, const char* text)
{
    std::vector<std::string> lines;
    bool first = true;
    const auto flush = [&] {
        if (!lines.empty()) {
            session(out, lines);
            lines.clear();
        }
    };
    for (const std::string& line : splitLines(text)) {
        if (line.rfind("# ", 0) == 0) {
            flush();
            fprintf(out, "%s%s\n", first ? "" : ".PP\n", roff(line.substr(2)).c_str());
            first = false;
        } else {
            lines.push_back(line);
        }
    }
    flush();
}

int writePage(const char* version, const char* date, FILE* out)
{
    const ProgramHelp& program = programHelp();
    fprintf(out, ".TH QXI18N 1 %s \"qxi18n %s\" \"User Commands\"\n", date, roff(version).c_str());
    fprintf(out, ".SH NAME\nqxi18n \\- %s\n", roff(program.summary).c_str());
    fprintf(out, ".SH SYNOPSIS\n.nf\n\\fBqxi18n\\fR \\fICOMMAND\\fR [\\fIOPTION\\fR...] [\\fIARGUMENT\\fR...]\n"
                 "\\fBqxi18n\\fR \\-\\-help | \\-\\-version | help \\fICOMMAND\\fR\n.fi\n");
    fprintf(out, ".SH DESCRIPTION\n");
    paragraphs(out, program.description, true);
    for (const CommandHelp* help : commandHelps()) {
        entry(out, help->name, help->summary);
    }
    fprintf(out, ".SH OPTIONS\n");
    paragraphs(out, program.conventions, true);
    fprintf(out, ".PP\nEvery command takes these options, and so does qxi18n itself:\n");
    for (const OptionHelp* option = commonOptions(); option->id != 0; ++option) {
        entry(out, optionLabel(*option), option->text);
    }
    fprintf(out, ".SH COMMANDS\n");
    for (const CommandHelp* help : commandHelps()) {
        command(out, *help);
    }
    fprintf(out, ".SH \"EXIT STATUS\"\n");
    for (const Entry* item = program.exitStatus; item->term != nullptr; ++item) {
        entry(out, item->term, item->text);
    }
    fprintf(out, ".SH ENVIRONMENT\n");
    for (const Entry* item = program.environment; item->term != nullptr; ++item) {
        entry(out, item->term, item->text);
    }
    fprintf(out, ".SH EXAMPLES\n");
    examples(out, program.examples);
    fprintf(out, ".SH \"SEE ALSO\"\n.BR iconv (1),\n.BR grep (1),\n.BR wc (1),\n.BR sort (1),\n.BR printf (1)\n");
    return 0;
}

}  // namespace
}  // namespace qx::tool

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: qxi18n_manpage VERSION DATE OUTPUT\n");
        return 2;
    }
    FILE* out = fopen(argv[3], "w");
    if (out == nullptr) {
        perror(argv[3]);
        return 2;
    }
    qx::tool::writePage(argv[1], argv[2], out);
    if (ferror(out) != 0 || fclose(out) != 0) {
        perror(argv[3]);
        remove(argv[3]);
        return 2;
    }
    return 0;
}
