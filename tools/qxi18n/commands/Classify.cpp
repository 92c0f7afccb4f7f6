// qxi18n classify: the character classes that a whole text, or each of its
// characters, belongs to.
#include "Command.h"
#include "TextFilter.h"

#include <qxi18n/conversion.h>
#include <qxi18n/text.h>

#include <cstdio>
#include <string>

namespace qx::tool {
namespace {

// Pairs the word that is printed for a class with its test of a whole zero-terminated text.
struct WholeClass {
    const char* name;
    bool (*test)(const char*);
};

// Tests the beginning of a line only. WholeHandler::piece checks later pieces of the line in
// another way.
bool isIdentifierStart(const char* text)
{
    return QxIsValidIdentifier(text);
}

const WholeClass kWholeClasses[] = {{"lower", QxIsAllLowerCase}, {"upper", QxIsAllUpperCase},
                                    {"digit", QxIsAllDigit},     {"alpha", QxIsAllAlpha},
                                    {"alnum", QxIsAllAlphaNum},  {"space", QxIsAllWhiteSpace},
                                    {"print", QxIsAllPrintable}, {"identifier", isIdentifierStart}};
constexpr size_t kWholeCount = sizeof kWholeClasses / sizeof kWholeClasses[0];

struct CharClass {
    const char* name;
    bool (*test)(int32_t);
};

const CharClass kCharClasses[] = {{"lower", QxIsLowerCase}, {"upper", QxIsUpperCase},  {"digit", QxIsDigit},
                                  {"alpha", QxIsAlpha},     {"alnum", QxIsAlphaNum},   {"punct", QxIsPunct},
                                  {"symbol", QxIsSymbol},   {"space", QxIsWhiteSpace}, {"print", QxIsPrintable}};

// The classes of a whole line, gathered over its pieces (cut at character
// boundaries): a class holds when it holds for every piece; a later piece
// continues an identifier when a letter put before it makes one.
class WholeHandler : public TextHandler {
public:
    bool piece(char* data, size_t size, bool first) override
    {
        // One handler serves every line, so the first piece of a line wipes the results of the
        // line before.
        if (first) {
            m_holds.assign(kWholeCount, true);
            m_empty = true;
        }
        m_empty = m_empty && size == 0;
        forEachPart(
            data, size,
            [&](const char* text, size_t) {
                for (size_t i = 0; i < kWholeCount; ++i) {
                    // Only the part that opens the line must start like an identifier. For "ab12"
                    // cut into "ab" and "12", the second part is tested as "a12", since "12" alone
                    // would fail although the line as a whole is an identifier.
                    if (i + 1 == kWholeCount && !(first && text == data)) {
                        m_holds[i] = m_holds[i] && QxIsValidIdentifier(("a" + std::string(text)).c_str());
                    } else {
                        m_holds[i] = m_holds[i] && kWholeClasses[i].test(text);
                    }
                }
                return true;
            },
            [&] {
                // A zero byte is in no class.
                m_holds.assign(kWholeCount, false);
                return true;
            });
        return true;
    }

    bool lineEnd(bool) override
    {
        // An empty text has no character to be in a class: it is in none (the
        // library's whole-text tests answer true for it, having nothing to
        // refuse), and an identifier needs a letter.
        std::string line;
        for (size_t i = 0; i < kWholeCount && !m_empty; ++i) {
            if (m_holds[i]) {
                line += line.empty() ? "" : " ";
                line += kWholeClasses[i].name;
            }
        }
        return write((line.empty() ? "none" : line) + "\n");
    }

private:
    std::vector<bool> m_holds = std::vector<bool>(kWholeCount, true);
    bool m_empty = true;
};

class CharHandler : public TextHandler {
public:
    // Collects one output line per character and writes the piece's lines in a single call. The
    // pieces must end at character boundaries, or a split character would be described as
    // ill-formed.
    bool piece(char* data, size_t size, bool) override
    {
        std::string out;
        forEachPart(
            data, size,
            [&](const char* text, size_t) {
                CQxUTF8CharIterator it(text);
                while (it.hasNext()) {
                    const int32_t c = it.next();
                    // The iterator is asked for the bytes after next(), when its previous position
                    // and the distance moved describe the character just returned.
                    describe(c, std::string(it.GetPrevious(), it.GetNumBytesMovedForward()), out);
                }
                return true;
            },
            [&] {
                // The parts are C strings and cannot hold a zero byte, so it is described here as
                // U+0000.
                describe(0, std::string(1, '\0'), out);
                return true;
            });
        return write(out);
    }
    // Nothing is left to write, because describe ends each of its lines itself.
    bool lineEnd(bool) override { return true; }

private:
    // Appends code, character and classes. An "A" gives "U+0041 A upper alpha alnum print". A
    // negative value marks bytes that form no character, so a lone FF gives "ill-formed FF none".
    static void describe(int32_t c, const std::string& bytes, std::string& out)
    {
        char code[32];
        if (c < 0) {
            out += "ill-formed";
            for (char byte : bytes) {
                // Without the cast a byte such as FF could be sign-extended and print as FFFFFFFF.
                snprintf(code, sizeof code, " %02X", static_cast<unsigned char>(byte));
                out += code;
            }
            out += " none\n";
            return;
        }
        snprintf(code, sizeof code, "U+%04X ", static_cast<unsigned>(c));
        out += code;
        // A character that cannot be shown is written as its escape.
        out += QxIsPrintable(c) && !QxIsWhiteSpace(c) ? bytes : std::string(CQxUnicodeEscape().set(c));
        std::string classes;
        for (const CharClass& entry : kCharClasses) {
            if (entry.test(c)) {
                classes += std::string(" ") + entry.name;
            }
        }
        out += classes.empty() ? " none\n" : classes + "\n";
    }
};

int runClassify(const CommandHelp& help, int argc, char** argv)
{
    Options options(help, argc, argv);
    bool perCharacter = false;
    int option = 0;
    while ((option = options.next()) >= 0) {
        switch (option) {
        case 'c':
            perCharacter = true;
            break;
        }
    }
    if (option == Options::kStop) {
        return options.status();
    }
    WholeHandler whole;
    CharHandler characters;
    TextHandler& handler = perCharacter ? static_cast<TextHandler&>(characters) : whole;
    return filterText(options.operands(), cutAtCharacter, handler);
}

const CommandRegistration registration(kClassifyHelp, runClassify);

}  // namespace
}  // namespace qx::tool
