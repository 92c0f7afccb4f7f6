// qxi18n grep: the lines of files (or standard input) that a regular
// expression or a wildcard matches, through CQxRegExp.
#include "Command.h"

#include <qxi18n/pattern.h>

#include <cctype>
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

// Start-of-pattern settings, such as (*UCP) or (*LIMIT_MATCH=10), which PCRE2
// accepts only at the very front of a pattern. Backtracking verbs are not.
size_t leadingSettingsLength(const std::string& pattern)
{
    static const char* const kVerbs[] = {"ACCEPT", "FAIL", "F", "COMMIT", "PRUNE", "SKIP", "THEN"};
    size_t at = 0;
    while (pattern.compare(at, 2, "(*") == 0) {
        size_t end = at + 2;
        while (end < pattern.size() && (isupper(static_cast<unsigned char>(pattern[end])) || pattern[end] == '_')) {
            ++end;
        }
        const std::string name = pattern.substr(at + 2, end - at - 2);
        if (end < pattern.size() && pattern[end] == '=') {
            ++end;
            while (end < pattern.size() && isdigit(static_cast<unsigned char>(pattern[end]))) {
                ++end;
            }
        }
        if (name.empty() || end >= pattern.size() || pattern[end] != ')') {
            break;
        }
        bool verb = false;
        for (const char* v : kVerbs) {
            verb = verb || name == v;
        }
        if (verb) {
            break;
        }
        at = end + 1;
    }
    return at;
}

// A pattern whose first match in a text is the first match of `pattern` that
// starts at or after code point `skip`: the skipped text is consumed first and
// \K starts the reported match after it, so anchors, word boundaries and
// lookbehinds still see the skipped text. The wrapper adds no capture group,
// so group numbers keep their meaning.
std::string laterMatchPattern(const std::string& pattern, size_t skip)
{
    const size_t settings = leadingSettingsLength(pattern);
    return pattern.substr(0, settings) + "\\A(?s:.{" + std::to_string(skip) + "}.*?)\\K(?:" +
           pattern.substr(settings) + "\\E)";
}

// Code points of the text before a later search that the search sees: enough
// for word boundaries, anchors and any lookbehind of up to this length, and few
// enough that the wrapped patterns stay compiled in the thread's cache.
constexpr size_t kContextCodePoints = 255;

// Prints the matched texts of one line, each on a line of its own; an empty
// match prints nothing and the search goes on one character further. A later
// search also sees the text before it, so its match is judged in context; a
// pattern that cannot be wrapped for that searches the rest of the line alone.
bool printMatches(CQxRegExp& re, const std::string& pattern, const std::string& line, const std::string& prefix)
{
    bool found = false;
    size_t from = 0;
    while (from <= line.size()) {
        CQxRegExp later;
        CQxRegExp* search = &re;
        size_t base = from;
        if (from > 0) {
            size_t context = from;
            size_t codePoints = 0;
            while (context > 0 && codePoints < kContextCodePoints) {
                --context;
                codePoints += (static_cast<unsigned char>(line[context]) & 0xC0) != 0x80 ? 1 : 0;
            }
            later.RegComp(laterMatchPattern(pattern, codePoints).c_str());
            if (later.IsValid()) {
                search = &later;
                base = context;
            }
        }
        const int at = search->RegFind(line.c_str() + base);
        if (at < 0) {
            break;
        }
        found = true;
        const size_t start = base + static_cast<size_t>(at);
        const int length = search->GetFindLen();
        std::unique_ptr<char[]> text(search->GetReplaceString("\\0"));
        if (length > 0 && text) {
            printf("%s%s\n", prefix.c_str(), text.get());
            from = start + static_cast<size_t>(length);
        } else {
            // Step over one whole UTF-8 character.
            size_t next = start + 1;
            while (next < line.size() && (static_cast<unsigned char>(line[next]) & 0xC0) == 0x80) {
                ++next;
            }
            from = next;
        }
    }
    return found;
}

bool grepStream(CQxRegExp& re, const std::string& pattern, FILE* in, const char* name, const Options& options)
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
            found = printMatches(re, pattern, line, prefix) || found;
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
        found = grepStream(re, pattern, stdin, "(standard input)", options);
    }
    for (; arg < argc; ++arg) {
        FILE* in = strcmp(argv[arg], "-") == 0 ? stdin : fopen(argv[arg], "rb");
        if (in == nullptr) {
            fprintf(stderr, "qxi18n grep: %s: %s\n", argv[arg], strerror(errno));
            failed = true;
            continue;
        }
        found = grepStream(re, pattern, in, argv[arg], options) || found;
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
