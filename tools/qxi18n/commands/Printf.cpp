// qxi18n printf FORMAT [ARGUMENT...]: the library's format engine with the
// arguments as texts, FORMAT's backslash escapes read as printf(1) reads
// them, and FORMAT used again while arguments remain.
#include "Command.h"

#include <qxi18n/conversion.h>
#include <qxi18n/output.h>

#include <cctype>
#include <string>
#include <vector>

namespace qx::tool {
namespace {

// FORMAT with its escapes expanded: the engine reads NUL-terminated formats,
// so a zero byte splits it into parts, written with a zero byte between them.
struct Format {
    // Starts with one empty part, so back() is valid before anything is appended and an empty
    // FORMAT still has a part to format.
    std::vector<std::string> parts{std::string()};
    bool stop = false;  // \c: nothing after it, and no further use
};

// The caller must have checked c with isxdigit(); 'F' is lowered to 'f' and gives 5 + 10 = 15.
int hexValue(char c)
{
    return isdigit(static_cast<unsigned char>(c)) ? c - '0' : (tolower(static_cast<unsigned char>(c)) - 'a' + 10);
}

// Appends the byte `value`; a "%" from an escape is a literal, not a directive.
void appendByte(Format& format, int value)
{
    // Opens a new part instead of storing the byte: a\0b becomes the parts "a" and "b", and a
    // trailing \0 leaves an empty last part so that its zero byte is still written.
    if (value == 0) {
        format.parts.emplace_back();
    } else if (value == '%') {
        format.parts.back() += "%%";
    } else {
        format.parts.back() += static_cast<char>(value);
    }
}

Format expand(const char* text)
{
    Format format;
    for (const char* p = text; *p != '\0'; ++p) {
        // A backslash that ends the text stays as it is; testing p[1] here also keeps the step
        // past the backslash from landing on the terminator.
        if (*p != '\\' || p[1] == '\0') {
            format.parts.back() += *p;
            continue;
        }
        const char c = *++p;
        // Pairs of an escape letter and the byte it stands for, walked two at a time; no pair
        // holds a zero byte, so the terminator ends the walk.
        static const char kSimple[] = "\"\"\\\\a\ab\be\033f\fn\nr\rt\tv\v";
        bool simple = false;
        for (const char* s = kSimple; *s != '\0'; s += 2) {
            if (*s == c) {
                appendByte(format, s[1]);
                simple = true;
            }
        }
        if (simple) {
            continue;
        }
        if (c == 'c') {
            format.stop = true;
            return format;
        }
        if (c >= '0' && c <= '7') {
            int value = 0;
            int digits = 0;
            // p already stands on the first digit and ends one past the last, hence the step back
            // before the outer loop advances. \1012 reads 101 as 65, an "A", and leaves the 2 as
            // text.
            for (; digits < 3 && p[0] >= '0' && p[0] <= '7'; ++digits, ++p) {
                value = value * 8 + (p[0] - '0');
            }
            --p;
            // Three octal digits reach 511, so the value is cut to a byte: \400 is 256, which
            // becomes 0 and splits the format.
            appendByte(format, value & 0xFF);
            continue;
        }
        const int wanted = c == 'x' ? 2 : c == 'u' ? 4 : c == 'U' ? 8 : 0;
        int digits = 0;
        long value = 0;
        while (wanted != 0 && digits < wanted && isxdigit(static_cast<unsigned char>(p[1]))) {
            value = value * 16 + hexValue(*++p);
            ++digits;
        }
        if (c == 'x' && digits > 0) {
            appendByte(format, static_cast<int>(value));
        } else if (wanted != 0 && digits == wanted) {
            const int codePoint = static_cast<int>(value);
            CQxChar32ToUTF8 utf8(&codePoint, 1);
            format.parts.back() += utf8.c_str();
        } else {
            // Not an escape printf(1) knows: kept as written.
            format.parts.back() += '\\';
            format.parts.back() += c;
            p -= digits;
        }
    }
    return format;
}

// How many arguments the engine takes for `format`, one per complete
// directive other than %%.
size_t directives(const std::string& format)
{
    size_t count = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            continue;
        }
        // Steps onto the character after the "%"; for %% the outer loop then passes the second
        // one, so it cannot start a directive.
        if (++i < format.size() && format[i] == '%') {
            continue;
        }
        while (i < format.size() && std::string("-+ #0").find(format[i]) != std::string::npos) {
            ++i;
        }
        while (i < format.size() && isdigit(static_cast<unsigned char>(format[i]))) {
            ++i;
        }
        if (i < format.size() && format[i] == '.') {
            ++i;
            while (i < format.size() && isdigit(static_cast<unsigned char>(format[i]))) {
                ++i;
            }
        }
        if (i < format.size() && (format[i] == 'l' || format[i] == 'h')) {
            // A doubled letter is skipped whole, so in %lld both go and "d" is left as the
            // conversion.
            i += i + 1 < format.size() && format[i + 1] == format[i] ? 2 : 1;
        } else if (i < format.size() && format[i] == 'L') {
            ++i;
        }
        // Whatever character stands here counts as the conversion, without a check of its letter;
        // a format that ends early, such as "%5", adds nothing.
        if (i < format.size()) {
            ++count;
        }
    }
    return count;
}

int runPrintf(const CommandHelp& help, int argc, char** argv)
{
    Options options(help, argc, argv, true);
    int option = 0;
    while ((option = options.next()) >= 0) {
    }
    if (option == Options::kStop) {
        return options.status();
    }
    const std::vector<char*>& operands = options.operands();
    if (operands.empty()) {
        return options.usage("missing FORMAT");
    }
    const Format format = expand(operands[0]);
    // What one use of the whole FORMAT takes, summed over its parts. The loop below repeats only
    // when this is above zero, since otherwise no argument would be used up and it would not end.
    size_t perUse = 0;
    for (const std::string& part : format.parts) {
        perUse += directives(part);
    }
    const std::vector<const char*> arguments(operands.begin() + 1, operands.end());
    if (perUse == 0 && !arguments.empty()) {
        error("warning: ignoring excess arguments, starting with '%s'", arguments[0]);
    }
    CQxFormatter formatter;
    size_t next = 0;
    // The body runs once even without arguments. With "%s-%s" and the arguments a b c, the first
    // use takes two and the second has only c, so it passes a count of 1.
    do {
        for (size_t i = 0; i < format.parts.size(); ++i) {
            if (i != 0) {
                // The explicit length writes the terminator of "" itself, the zero byte that
                // separated the two parts.
                write("", 1);
            }
            const std::string& part = format.parts[i];
            const size_t wanted = directives(part);
            // Compared before subtracting because the sizes are unsigned; count never exceeds
            // this, so next stays within the arguments.
            const size_t available = next < arguments.size() ? arguments.size() - next : 0;
            const size_t count = wanted < available ? wanted : available;
            formatter.format(part.c_str(), static_cast<int>(count), arguments.data() + next);
            next += count;
            if (!write(formatter.output())) {
                return kTrouble;
            }
        }
    } while (!format.stop && perUse > 0 && next < arguments.size());
    return kSuccess;
}

const CommandRegistration registration(kPrintfHelp, runPrintf);

}  // namespace
}  // namespace qx::tool
