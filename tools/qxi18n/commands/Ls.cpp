// qxi18n ls: the entries of directories as the library's traversal reports
// them, sorted, names quoted for the shell as ls quotes them for a terminal.
#include "Command.h"

#include <qxi18n/os.h>
#include <qxi18n/text.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace qx::tool {
namespace {

enum class Quoting { Shell, Escape, Literal };

class Collector : public CQxDirectoryVisitor {
public:
    explicit Collector(bool all) : m_all(all) {}
    bool Visit(const char* name, bool isDirectory) override
    {
        if (m_all || name[0] != '.') {
            entries.emplace_back(name, isDirectory);
        }
        return true;
    }
    std::vector<std::pair<std::string, bool>> entries;

private:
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
        const std::string bytes(it.GetPrevious(), it.GetNumBytesMovedForward());
        if (c < 0) {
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
    char text[8];
    snprintf(text, sizeof text, "\\%03o", byte);
    return text;
}

// The C escape of a byte that is not shown as itself.
std::string escapeByte(unsigned char byte)
{
    static const char kNames[] = "\aa\bb\ff\nn\rr\tt\vv";
    for (const char* p = kNames; *p != '\0'; p += 2) {
        if (static_cast<unsigned char>(*p) == byte) {
            return std::string("\\") + p[1];
        }
    }
    return octal(byte);
}

bool shellSafe(const std::string& bytes, bool first)
{
    if (static_cast<unsigned char>(bytes[0]) >= 0x80) {
        return true;
    }
    const char c = bytes[0];
    if (isalnum(static_cast<unsigned char>(c)) || strchr("%+,-./:@_^", c) != nullptr) {
        return true;
    }
    return !first && (c == '=' || c == '~' || c == '#');
}

std::string shellQuote(const std::string& name)
{
    const std::vector<Character> chars = characters(name);
    bool bare = true;
    bool control = false;
    for (size_t i = 0; i < chars.size(); ++i) {
        control = control || !chars[i].printable;
        bare = bare && chars[i].printable && shellSafe(chars[i].bytes, i == 0);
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

std::string escapeName(const std::string& name)
{
    std::string escaped;
    for (const Character& c : characters(name)) {
        if (c.bytes == "\\" || c.bytes == " ") {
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

int runLs(const CommandHelp& help, int argc, char** argv)
{
    Options options(help, argc, argv);
    bool all = false;
    Quoting quoting = Quoting::Shell;
    int option = 0;
    while ((option = options.next()) >= 0) {
        switch (option) {
        case 'a': all = true; break;
        case 'b': quoting = Quoting::Escape; break;
        case 'N': quoting = Quoting::Literal; break;
        }
    }
    if (option == Options::kStop) {
        return options.status();
    }
    std::vector<const char*> directories(options.operands().begin(), options.operands().end());
    if (directories.empty()) {
        directories.push_back(".");
    }
    int status = kSuccess;
    bool first = true;
    for (const char* directory : directories) {
        Collector collector(all);
        const int failure = QxTraverseDirectory(directory, collector);
        if (failure != 0) {
            error("cannot open directory '%s': %s", directory, errorText(failure));
            status = kTrouble;
            continue;
        }
        std::sort(collector.entries.begin(), collector.entries.end());
        std::string out;
        if (directories.size() > 1) {
            out += std::string(first ? "" : "\n") + directory + ":\n";
        }
        first = false;
        for (const auto& [name, isDirectory] : collector.entries) {
            out += quoting == Quoting::Shell    ? shellQuote(name)
                   : quoting == Quoting::Escape ? escapeName(name)
                                                : name;
            out += isDirectory ? "/\n" : "\n";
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
