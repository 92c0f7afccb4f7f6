// qxi18n grep: the lines of files that a regular expression matches, through
// CQxRegExp, with the output, binary-file rules and exit status of grep -P.
// The options make the settings and the patterns (GrepPattern.h); FileSearch
// reads the files and LineSelector picks their lines.
#include "Command.h"
#include "grep/FileSearch.h"
#include "grep/GrepPattern.h"
#include "grep/RequiredNeedles.h"

#include <qxi18n/pattern.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace qx::tool {
namespace {

// Needles rarer than one place in 2^8 of usual text are searched for; more
// common ones are left to the block expression.
constexpr double kFewPlacesBits = 8;

// The patterns of one -e, or of the PATTERN operand: one per line, as in grep.
void addPatterns(const std::string& text, std::vector<std::string>& patterns)
{
    size_t start = 0;
    for (size_t at; (at = text.find('\n', start)) != std::string::npos; start = at + 1) {
        patterns.push_back(text.substr(start, at - start));
    }
    patterns.push_back(text.substr(start));
}

// --color's WHEN: false with a usage error for a word grep does not take.
bool chooseColor(const char* when, bool& color)
{
    if (strcmp(when, "always") == 0 || strcmp(when, "yes") == 0 || strcmp(when, "force") == 0) {
        color = true;
    } else if (strcmp(when, "auto") == 0 || strcmp(when, "tty") == 0 || strcmp(when, "if-tty") == 0) {
        const char* term = getenv("TERM");
        color = isatty(STDOUT_FILENO) != 0 && term != nullptr && strcmp(term, "dumb") != 0;
    } else if (strcmp(when, "never") == 0 || strcmp(when, "no") == 0 || strcmp(when, "none") == 0) {
        color = false;
    } else {
        return false;
    }
    return true;
}

int runGrep(const CommandHelp& help, int argc, char** argv)
{
    Options options(help, argc, argv);
    GrepSettings settings;
    PatternOptions patternOptions;
    std::vector<std::string> patterns;
    bool givenPatterns = false;
    const char* color = nullptr;
    int option = 0;
    while ((option = options.next()) >= 0) {
        switch (option) {
        case 'e':
            givenPatterns = true;
            addPatterns(options.value(), patterns);
            break;
        case 'F': patternOptions.fixed = true; break;
        case kLongOnly + 1: patternOptions.wildcard = true; break;
        case 'i': patternOptions.caseless = true; break;
        case 'w': patternOptions.words = true; break;
        case 'x': patternOptions.lines = true; break;
        case 'v': settings.invert = true; break;
        case 'o': settings.onlyMatching = true; break;
        case 'c': settings.count = true; break;
        case 'l': settings.listMatching = true; break;
        case 'L': settings.listNonMatching = true; break;
        case 'n': settings.lineNumbers = true; break;
        case 'H': settings.names = 1; break;
        case 'h': settings.names = 0; break;
        case 'q': settings.quiet = true; break;
        case 's': settings.noMessages = true; break;
        case 'r': settings.recursive = true; break;
        case 'a': settings.text = true; break;
        case 'm': {
            char* end = nullptr;
            errno = 0;
            settings.maxCount = strtoll(options.value(), &end, 10);
            if (*options.value() == '\0' || *end != '\0' || errno != 0) {
                return options.usage("invalid max count '%s'", options.value());
            }
            break;
        }
        case kLongOnly + 2: color = options.value() != nullptr ? options.value() : "auto"; break;
        }
    }
    if (option == Options::kStop) {
        return options.status();
    }
    std::vector<char*> operands = options.operands();
    if (!givenPatterns) {
        if (operands.empty()) {
            return options.usage("missing PATTERN");
        }
        addPatterns(operands[0], patterns);
        operands.erase(operands.begin());
    }
    if (color != nullptr && !chooseColor(color, settings.color)) {
        return options.usage("invalid argument '%s' for --color (never, always or auto)", color);
    }
    SearchPatterns search;
    search.expression = buildPattern(patterns, patternOptions);
    const CQxRegExp expression(search.expression.c_str());
    if (!expression.IsValid()) {
        int offset = 0;
        const std::string message = compileMessage(search.expression, offset);
        error("invalid pattern '%s': %s at offset %d", search.expression.c_str(), message.c_str(), offset);
        return kTrouble;
    }
    const RequiredNeedles required = requiredNeedles(search.expression);
    search.needles = required.needles;
    // Needles that lie nearly everywhere (a space, one letter) skip few lines:
    // the block expression then skips more.
    if (required.bits < kFewPlacesBits) {
        const std::string block = blockPattern(patterns, patternOptions, search.expression);
        if (!block.empty() && CQxRegExp(block.c_str()).IsValid()) {
            search.block = block;
            search.needles.clear();
        }
    }
    // Searches that stop at a first line, or count per file, stay on one thread.
    const bool stopsEarly = settings.quiet || settings.listMatching || settings.listNonMatching || settings.maxCount >= 0;
    // A search that prints its lines into a regular file must not read that
    // file: it would read what it wrote, without end.
    const FileId output = FileId::ofDescriptor(STDOUT_FILENO);
    FileSearch searcher(settings, search, stopsEarly ? 1 : Parallel::availableThreads(), output);
    std::vector<const char*> names(operands.begin(), operands.end());
    const bool implicitDirectory = names.empty() && settings.recursive;
    if (names.empty()) {
        names.push_back(settings.recursive ? "." : "-");
    }
    const bool showNames = names.size() > 1 || settings.recursive;
    for (const char* name : names) {
        // grep -r without operands names the files below "." without "./".
        const bool goOn = implicitDirectory ? searcher.searchOperand(".", showNames, true)
                                            : searcher.searchOperand(name, showNames);
        if (!goOn) {
            break;
        }
    }
    if (settings.quiet && searcher.anySelected()) {
        return kSuccess;
    }
    if (searcher.hadError() || searcher.fatal()) {
        return kTrouble;
    }
    return searcher.anySelected() ? kSuccess : kNegative;
}

const CommandRegistration registration(kGrepHelp, runGrep);

}  // namespace
}  // namespace qx::tool
