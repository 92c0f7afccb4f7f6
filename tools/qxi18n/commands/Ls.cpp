// qxi18n ls: the entries of directories as the library's traversal reports
// them, sorted, names quoted for the shell as ls quotes them for a terminal.
#include "Command.h"

#include <qxi18n/os.h>
#include <qxi18n/text.h>

#include <sys/stat.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace qx::tool {
namespace {

// How runLs prints a name: Shell unless an option says otherwise, Escape for -b, Literal for the
// remaining option.
enum class Quoting { Shell, Escape, Literal };

// The entries of one directory, each with whether to mark it as a directory.
// The traversal follows a symbolic link to tell a directory; ls -p marks the
// entry itself, so a link to a directory stays unmarked.
class Collector : public CQxDirectoryVisitor {
public:
    Collector(const char* directory, bool all) : m_directory(directory), m_all(all) {}
    bool Visit(const char* name, bool isDirectory) override
    {
        if (m_all || name[0] != '.') {
            entries.emplace_back(name, isDirectory && !isLink(name));
        }
        return true;
    }
    std::vector<std::pair<std::string, bool>> entries;

private:
    bool isLink(const char* name) const
    {
        struct stat status;
        const std::string path = m_directory + "/" + name;
        return lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
    }

    std::string m_directory;
    bool m_all;
};

// The characters of a name, each with whether the shell may see it bare and
// whether a terminal can show it; an ill-formed byte is one character that
// can be shown by its code only.
struct Character {
    std::string bytes;
    bool printable;
};

std::vector<Character> characters(const std::string& name)
{
    std::vector<Character> result;
    CQxUTF8CharIterator it(name.c_str());
    while (it.hasNext()) {
        const int32_t c = it.next();
        // Must follow next(): these are the bytes of the character just read.
        const std::string bytes(it.GetPrevious(), it.GetNumBytesMovedForward());
        if (c < 0) {
            // Bytes of an ill-formed sequence become entries of their own, so each gets its own
            // escape later.
            for (char byte : bytes) {
                result.push_back({std::string(1, byte), false});
            }
        } else {
            result.push_back({bytes, QxIsPrintable(c)});
        }
    }
    return result;
}

std::string octal(unsigned char byte)
{
    // Three digits in every case, so a digit that follows in the name is not taken into the
    // escape: byte 1 before a "2" gives \0012.
    char text[8];
    snprintf(text, sizeof text, "\\%03o", byte);
    return text;
}

// The C escape of a byte that is not shown as itself.
std::string escapeByte(unsigned char byte)
{
    // Pairs of a byte and the letter that names it, such as a newline and "n"; the loop steps by
    // two, and a byte found in no pair falls through to octal.
    static const char kNames[] = "\aa\bb\ff\nn\rr\tt\vv";
    for (const char* p = kNames; *p != '\0'; p += 2) {
        if (static_cast<unsigned char>(*p) == byte) {
            return std::string("\\") + p[1];
        }
    }
    return octal(byte);
}

// Whether the shell reads the character as itself at that place, as ls's
// shell quoting judges it: # and ~ only after the start, { and } except as
// the whole name; = and ^ never (they may be special to some shells).
bool shellSafe(const std::string& bytes, bool first, bool alone, bool header)
{
    if (static_cast<unsigned char>(bytes[0]) >= 0x80) {
        return true;
    }
    const char c = bytes[0];
    if (isalnum(static_cast<unsigned char>(c)) || strchr("%+,-./@]_", c) != nullptr || (c == ':' && !header)) {
        return true;
    }
    return ((c == '{' || c == '}') && !alone) || (!first && (c == '#' || c == '~'));
}

// A directory's name above its entries quotes a ":" too, as ls's does.
std::string shellQuote(const std::string& name, bool header)
{
    const std::vector<Character> chars = characters(name);
    bool bare = true;
    bool control = false;
    for (size_t i = 0; i < chars.size(); ++i) {
        control = control || !chars[i].printable;
        bare = bare && chars[i].printable && shellSafe(chars[i].bytes, i == 0, chars.size() == 1, header);
    }
    if (bare) {
        return name;
    }
    if (!control) {
        if (name.find('\'') == std::string::npos) {
            return "'" + name + "'";
        }
        if (name.find_first_of("$`\\\"!") == std::string::npos) {
            return "\"" + name + "\"";
        }
    }
    // Printable runs in single quotes, a quote as \', other characters as
    // $'\n' or $'\ooo': 'a'$'\n''b'.
    std::string quoted = "'";
    bool open = true;
    for (const Character& c : chars) {
        if (c.printable && c.bytes != "'") {
            if (!open) {
                quoted += "'";
                open = true;
            }
            quoted += c.bytes;
            continue;
        }
        if (open) {
            quoted += "'";
            open = false;
        }
        if (c.bytes == "'") {
            quoted += "\\'";
            continue;
        }
        quoted += "$'";
        for (char byte : c.bytes) {
            quoted += escapeByte(static_cast<unsigned char>(byte));
        }
        quoted += "'";
    }
    if (open) {
        quoted += "'";
    }
    return quoted;
}

// Above a directory's entries its name keeps its spaces and escapes ":".
std::string escapeName(const std::string& name, bool header)
{
    std::string escaped;
    for (const Character& c : characters(name)) {
        if (c.bytes == "\\" || c.bytes == (header ? ":" : " ")) {
            escaped += "\\" + c.bytes;
        } else if (c.printable) {
            escaped += c.bytes;
        } else {
            for (char byte : c.bytes) {
                escaped += escapeByte(static_cast<unsigned char>(byte));
            }
        }
    }
    return escaped;
}

std::string quote(const std::string& name, Quoting quoting, bool header = false)
{
    return quoting == Quoting::Shell    ? shellQuote(name, header)
           : quoting == Quoting::Escape ? escapeName(name, header)
                                        : name;
}

int runLs(const CommandHelp& help, int argc, char** argv)
{
    Options options(help, argc, argv);
    bool all = false;
    Quoting quoting = Quoting::Shell;
    int option = 0;
    while ((option = options.next()) >= 0) {
        switch (option) {
        case 'a':
            all = true;
            break;
        case 'b':
            quoting = Quoting::Escape;
            break;
        case 'N':
            quoting = Quoting::Literal;
            break;
        }
    }
    if (option == Options::kStop) {
        return options.status();
    }
    std::vector<std::string> operands(options.operands().begin(), options.operands().end());
    if (operands.empty()) {
        operands.push_back(".");
    }
    // As ls: an operand that is not a directory is listed as its own name,
    // all of them first; a missing one is reported; then each directory,
    // under its name when there are several operands.
    int status = kSuccess;
    std::vector<std::string> files;
    std::vector<std::string> directories;
    for (const std::string& operand : operands) {
        struct stat info;
        if (stat(operand.c_str(), &info) != 0 && lstat(operand.c_str(), &info) != 0) {
            error("cannot access '%s': %s", operand.c_str(), errorText(errno));
            status = kTrouble;
        } else if (S_ISDIR(info.st_mode)) {
            directories.push_back(operand);
        } else {
            files.push_back(operand);
        }
    }
    std::sort(files.begin(), files.end());
    std::sort(directories.begin(), directories.end());
    std::string out;
    for (const std::string& file : files) {
        out += quote(file, quoting) + "\n";
    }
    if (!write(out)) {
        return kTrouble;
    }
    bool first = files.empty();
    for (const std::string& directory : directories) {
        Collector collector(directory.c_str(), all);
        const int failure = QxTraverseDirectory(directory.c_str(), collector);
        if (failure != 0) {
            error("cannot open directory '%s': %s", directory.c_str(), errorText(failure));
            status = kTrouble;
            continue;
        }
        std::sort(collector.entries.begin(), collector.entries.end());
        out.clear();
        if (operands.size() > 1) {
            out += std::string(first ? "" : "\n") + quote(directory, quoting, true) + ":\n";
        }
        first = false;
        for (const auto& [name, isDirectory] : collector.entries) {
            out += quote(name, quoting) + (isDirectory ? "/\n" : "\n");
        }
        if (!write(out)) {
            return kTrouble;
        }
    }
    return status;
}

const CommandRegistration registration(kLsHelp, runLs);

}  // namespace
}  // namespace qx::tool
