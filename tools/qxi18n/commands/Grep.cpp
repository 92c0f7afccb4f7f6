// qxi18n grep: the lines of files (or standard input) that a regular
// expression or a wildcard matches, through CQxRegExp.
#include "Command.h"

#include <qxi18n/pattern.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

int runGrep(int argc, char** argv);

const QxCommand kGrep = {"grep", "[-o] [-w|--wildcard] PATTERN [FILE...]",
                         "print the lines that match (-o: the matched texts); exit 1 when none does", runGrep};
const QxCommandRegistration registration(kGrep);

struct Options {
    bool onlyMatching = false;
    bool wildcard = false;
    bool withNames = false;
};

// Prints the matched texts of one line, each on a line of its own; an empty
// match prints nothing and the search goes on one character further. A search
// after the first match sees the rest of the line as its whole subject.
bool printMatches(CQxRegExp& re, const std::string& line, const std::string& prefix)
{
    bool found = false;
    size_t from = 0;
    while (from <= line.size()) {
        const int start = re.RegFind(line.c_str() + from);
        if (start < 0) {
            break;
        }
        found = true;
        const int length = re.GetFindLen();
        std::unique_ptr<char[]> text(re.GetReplaceString("\\0"));
        if (length > 0 && text) {
            printf("%s%s\n", prefix.c_str(), text.get());
            from += static_cast<size_t>(start) + static_cast<size_t>(length);
        } else {
            // Step over one whole UTF-8 character.
            size_t next = from + static_cast<size_t>(start) + 1;
            while (next < line.size() && (static_cast<unsigned char>(line[next]) & 0xC0) == 0x80) {
                ++next;
            }
            from = next;
        }
    }
    return found;
}

bool grepStream(CQxRegExp& re, FILE* in, const char* name, const Options& options)
{
    const std::string prefix = options.withNames ? std::string(name) + ":" : std::string();
    bool found = false;
    std::string line;
    int c;
    bool more = true;
    while (more) {
        line.clear();
        while ((c = fgetc(in)) != EOF && c != '\n') {
            line += static_cast<char>(c);
        }
        more = c != EOF;
        if (!more && line.empty()) {
            break;
        }
        if (options.onlyMatching) {
            found = printMatches(re, line, prefix) || found;
        } else if (re.RegFind(line.c_str()) >= 0) {
            printf("%s%s\n", prefix.c_str(), line.c_str());
            found = true;
        }
    }
    return found;
}

int runGrep(int argc, char** argv)
{
    Options options;
    int arg = 1;
    for (; arg < argc && argv[arg][0] == '-' && argv[arg][1] != '\0'; ++arg) {
        if (strcmp(argv[arg], "--") == 0) {
            ++arg;
            break;
        }
        if (strcmp(argv[arg], "-o") == 0) {
            options.onlyMatching = true;
        } else if (strcmp(argv[arg], "-w") == 0 || strcmp(argv[arg], "--wildcard") == 0) {
            options.wildcard = true;
        } else {
            return qxUsageError(kGrep);
        }
    }
    if (arg >= argc) {
        return qxUsageError(kGrep);
    }
    const std::string pattern = options.wildcard
                                    ? CQxWildcard2RegExp(argv[arg], CQxWildcard2RegExp::QX_WILD_QUESTION).str()
                                    : std::string(argv[arg]);
    ++arg;
    CQxRegExp re(pattern.c_str());
    if (!re.IsValid()) {
        fprintf(stderr, "qxi18n grep: the pattern does not compile (error %d at offset %d)\n",
                static_cast<int>(re.ParseError()), re.ParseErrorLocation());
        return 2;
    }
    options.withNames = argc - arg > 1;
    bool found = false;
    bool failed = false;
    if (arg == argc) {
        found = grepStream(re, stdin, "(standard input)", options);
    }
    for (; arg < argc; ++arg) {
        FILE* in = strcmp(argv[arg], "-") == 0 ? stdin : fopen(argv[arg], "rb");
        if (in == nullptr) {
            fprintf(stderr, "qxi18n grep: %s: %s\n", argv[arg], strerror(errno));
            failed = true;
            continue;
        }
        found = grepStream(re, in, argv[arg], options) || found;
        if (in != stdin) {
            fclose(in);
        }
    }
    if (failed) {
        return 2;
    }
    return found ? 0 : 1;
}

}  // namespace
