// qxi18n grep: the lines of files that a regular expression matches, through
// CQxRegExp, with the options, output, binary-file rules and exit status of
// GNU grep -P. The options make the settings and the patterns
// (GrepPattern.h); FileSearch reads the files and LineSelector picks their
// lines.
#include "Command.h"
#include "Input.h"
#include "grep/FileSearch.h"
#include "grep/GrepPattern.h"
#include "grep/RequiredNeedles.h"

#include <qxi18n/pattern.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace qx::tool {
namespace {

// Needles rarer than one place in 2^8 of usual text are searched for; more
// common ones are left to the block expression.
constexpr double kFewPlacesBits = 8;

// The ids of grep's long-only options (HelpText.cpp).
enum : int {
    kWildcard = kLongOnly + 1,
    kColor = kLongOnly + 2,
    kSilent = kLongOnly + 3,
    kGroupSeparator = kLongOnly + 4,
    kNoGroupSeparator = kLongOnly + 5,
    kLabel = kLongOnly + 6,
    kBinaryFiles = kLongOnly + 7,
    kInclude = kLongOnly + 8,
    kExclude = kLongOnly + 9,
    kExcludeDir = kLongOnly + 10,
    kLineBuffered = kLongOnly + 11,
    kNoIgnoreCase = kLongOnly + 12,
};

// The patterns of one -e, or of the PATTERN operand: one per line, as in grep.
void addPatterns(const std::string& text, std::vector<std::string>& patterns)
{
    size_t start = 0;
    for (size_t at; (at = text.find('\n', start)) != std::string::npos; start = at + 1) {
        patterns.push_back(text.substr(start, at - start));
    }
    patterns.push_back(text.substr(start));
}

// The patterns of -f FILE: one a line, the line end of the last one not
// starting another; an empty file has none. False after an error message.
bool readPatterns(const char* name, std::vector<std::string>& patterns)
{
    InputFile input;
    if (!input.open(name, InputFile::Mode::Raw)) {
        error("%s: %s", name, errorText(errno));
        return false;
    }
    std::string text;
    char block[1 << 16];
    for (ssize_t got; (got = input.read(block, sizeof block)) != 0;) {
        if (got < 0) {
            error("%s: %s", input.label().c_str(), errorText(errno));
            return false;
        }
        text.append(block, static_cast<size_t>(got));
    }
    if (text.empty()) {
        return true;
    }
    if (text.back() == '\n') {
        text.pop_back();
    }
    addPatterns(text, patterns);
    return true;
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

// A count of -m or of context lines: false for what is not a decimal number.
bool readNumber(const char* text, long long& number)
{
    char* end = nullptr;
    errno = 0;
    number = strtoll(text, &end, 10);
    return *text != '\0' && *end == '\0' && errno == 0;
}

// GNU grep's -NUM, the same as -C NUM: the arguments with each "-NUM" made
// "-CNUM" for getopt, where it is an option (not an option's argument, an
// operand, or after "--").
std::vector<std::string> contextDigits(const CommandHelp& help, int argc, char** argv)
{
    auto takesArgument = [&help](const std::string& name, bool isLong) {
        for (const OptionHelp* option = help.options; option->id != 0; ++option) {
            const bool same = isLong ? option->longName != nullptr && std::string(option->longName).rfind(name, 0) == 0
                                     : option->id < kLongOnly && name[0] == static_cast<char>(option->id);
            if (same) {
                return option->argument == Argument::Required;
            }
        }
        return false;
    };
    std::vector<std::string> args(argv, argv + argc);
    for (size_t i = 1; i < args.size() && args[i] != "--"; ++i) {
        const std::string& arg = args[i];
        if (arg.size() < 2 || arg[0] != '-') {
            continue;
        }
        if (arg[1] == '-') {
            i += arg.find('=') == std::string::npos && takesArgument(arg.substr(2), true) ? 1 : 0;
        } else if (arg.find_first_not_of("0123456789", 1) == std::string::npos) {
            args[i] = "-C" + arg.substr(1);
        } else {
            // A letter that takes an argument takes the rest of its word, or the next word.
            for (size_t k = 1; k < arg.size(); ++k) {
                if (takesArgument(arg.substr(k, 1), false)) {
                    i += k + 1 == arg.size() ? 1 : 0;
                    break;
                }
            }
        }
    }
    return args;
}

// Whether standard output is /dev/null, where GNU grep stops at the first
// selected line as -q does: nothing it prints is seen.
bool outputIsNull()
{
    struct stat output;
    struct stat null;
    return fstat(STDOUT_FILENO, &output) == 0 && S_ISCHR(output.st_mode) && stat("/dev/null", &null) == 0 &&
           output.st_rdev == null.st_rdev;
}

int runGrep(const CommandHelp& help, int argc, char** argv)
{
    std::vector<std::string> args = contextDigits(help, argc, argv);
    std::vector<char*> argPointers;
    argPointers.reserve(args.size());
    for (std::string& arg : args) {
        argPointers.push_back(&arg[0]);
    }
    Options options(help, argc, argPointers.data());
    GrepSettings settings;
    PatternOptions patternOptions;
    std::vector<std::string> patterns;
    bool givenPatterns = false;
    const char* color = nullptr;
    long long context = -1;  // -C
    int option = 0;
    while ((option = options.next()) >= 0) {
        long long number = 0;
        switch (option) {
        case 'e':
            givenPatterns = true;
            addPatterns(options.value(), patterns);
            break;
        case 'f':
            givenPatterns = true;
            if (!readPatterns(options.value(), patterns)) {
                return kTrouble;
            }
            break;
        case 'P':
            break;  // the patterns are PCRE2's in any case
        case 'F':
            patternOptions.fixed = true;
            break;
        case kWildcard:
            patternOptions.wildcard = true;
            break;
        case 'i':
        case 'y':
            patternOptions.caseless = true;
            break;
        case kNoIgnoreCase:
            patternOptions.caseless = false;
            break;
        case 'w':
            patternOptions.words = true;
            break;
        case 'x':
            patternOptions.lines = true;
            break;
        case 'v':
            settings.invert = true;
            break;
        case 'o':
            settings.onlyMatching = true;
            break;
        case 'c':
            settings.count = true;
            break;
        case 'l':
            settings.listMatching = true;
            break;
        case 'L':
            settings.listNonMatching = true;
            break;
        case 'n':
            settings.lineNumbers = true;
            break;
        case 'b':
            settings.byteOffsets = true;
            break;
        case 'T':
            settings.initialTab = true;
            break;
        case 'Z':
            settings.nullAfterName = true;
            break;
        case 'z':
            settings.eol = '\0';
            break;
        case 'H':
            settings.names = 1;
            break;
        case 'h':
            settings.names = 0;
            break;
        case 'q':
        case kSilent:
            settings.quiet = true;
            break;
        case 's':
            settings.noMessages = true;
            break;
        case kLineBuffered:
            settings.lineBuffered = true;
            break;
        case kLabel:
            settings.label = options.value();
            break;
        case 'r':
            settings.recursive = true;
            break;
        case 'R':
            settings.recursive = settings.followLinks = true;
            break;
        case 'd':
            if (strcmp(options.value(), "recurse") == 0) {
                settings.recursive = true;
            } else if (strcmp(options.value(), "skip") == 0 || strcmp(options.value(), "read") == 0) {
                settings.skipDirectories = strcmp(options.value(), "skip") == 0;
            } else {
                return options.usage("invalid argument '%s' for --directories (read, recurse or skip)",
                                     options.value());
            }
            break;
        case 'D':
            if (strcmp(options.value(), "skip") != 0 && strcmp(options.value(), "read") != 0) {
                return options.usage("invalid argument '%s' for --devices (read or skip)", options.value());
            }
            settings.skipDevices = strcmp(options.value(), "skip") == 0;
            break;
        case kInclude:
        case kExclude:
            settings.fileGlobs.emplace_back(option == kInclude, options.value());
            break;
        case kExcludeDir:
            settings.directoryGlobs.push_back(options.value());
            break;
        case 'a':
            settings.binary = GrepSettings::Binary::Text;
            break;
        case 'I':
            settings.binary = GrepSettings::Binary::Skip;
            break;
        case 'U':
            break;  // files are read as they are in any case
        case kBinaryFiles:
            if (strcmp(options.value(), "binary") == 0) {
                settings.binary = GrepSettings::Binary::Report;
            } else if (strcmp(options.value(), "text") == 0) {
                settings.binary = GrepSettings::Binary::Text;
            } else if (strcmp(options.value(), "without-match") == 0) {
                settings.binary = GrepSettings::Binary::Skip;
            } else {
                return options.usage("invalid argument '%s' for --binary-files (binary, text or without-match)",
                                     options.value());
            }
            break;
        case 'm':
            if (!readNumber(options.value(), settings.maxCount)) {
                return options.usage("invalid max count '%s'", options.value());
            }
            break;
        case 'A':
        case 'B':
        case 'C':
            if (!readNumber(options.value(), number) || number < 0) {
                return options.usage("invalid context length '%s'", options.value());
            }
            (option == 'A' ? settings.after : option == 'B' ? settings.before : context) = number;
            break;
        case kGroupSeparator:
            settings.groupSeparators = true;
            settings.groupSeparator = options.value();
            break;
        case kNoGroupSeparator:
            settings.groupSeparators = false;
            break;
        case kColor:
            color = options.value() != nullptr ? options.value() : "auto";
            break;
        }
    }
    if (option == Options::kStop) {
        return options.status();
    }
    // -A and -B keep their own counts over -C, whatever their order.
    if (context >= 0) {
        settings.after = settings.after < 0 ? context : settings.after;
        settings.before = settings.before < 0 ? context : settings.before;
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
    if (settings.color) {
        std::string warning;
        settings.colors = GrepColors::fromEnvironment(warning);
        if (!warning.empty()) {
            error("%s", warning.c_str());
        }
    }
    settings.discard = outputIsNull();
    SearchPatterns search;
    search.expression = buildExpressions(patterns, patternOptions);
    // Each pattern must compile as it stands: -x and -w wrap it, which would
    // let some wrong ones through (-x 'a)(b').
    const std::string problem = patternError(patterns, patternOptions, search.expression);
    if (!problem.empty()) {
        error("%s", problem.c_str());
        return kTrouble;
    }
    // Where nothing can be selected (-m 0, no patterns, -v ''), no file is
    // read, as GNU grep reads none: only -L has something to say.
    const bool nothingSelected = settings.maxCount == 0 || (patterns.empty() && !settings.invert) ||
                                 (settings.invert && patterns.size() == 1 && patterns[0].empty() &&
                                  !patternOptions.lines && !patternOptions.words);
    if (nothingSelected && !settings.listNonMatching) {
        return kNegative;
    }
    const RequiredNeedles required = requiredNeedlesOfParts(search.expression, settings.eol);
    search.needles = required.needles;
    search.needlesDecide = required.decisive;
    // Needles that lie nearly everywhere (a space, one letter) skip few lines:
    // the block expression then skips more, unless the needles alone say
    // which lines match. Its lines end with '\n' only.
    if (required.bits < kFewPlacesBits && !required.decisive && settings.eol == '\n') {
        for (const std::string& part : search.expression) {
            const std::string block = blockPattern(patterns, patternOptions, part);
            if (block.empty() || !CQxRegExp(block.c_str()).IsValid()) {
                search.block.clear();
                break;
            }
            search.block.push_back(block);
        }
        if (!search.block.empty()) {
            search.needles.clear();
        }
    }
    // For input that is not UTF-8, where an expression differs there.
    auto anywhere = [](const std::vector<std::string>& parts, std::vector<std::string>& result) {
        bool differs = false;
        for (const std::string& part : parts) {
            const std::string other = anywherePattern(part);
            differs = differs || !other.empty();
            result.push_back(other.empty() ? part : other);
        }
        if (!differs) {
            result.clear();
        }
    };
    anywhere(search.expression, search.expressionAnywhere);
    anywhere(search.block, search.blockAnywhere);
    // Searches that stop at a first line, or count per file, stay on one thread.
    const bool stopsEarly = settings.silent() || settings.listMatching || settings.listNonMatching ||
                            settings.maxCount >= 0;
    // A search that prints its lines into a regular file must not read that
    // file: it would read what it wrote, without end.
    const FileId output = FileId::ofDescriptor(STDOUT_FILENO);
    FileSearch searcher(settings, search, stopsEarly ? 1 : Parallel::availableThreads(), output);
    std::vector<const char*> names(operands.begin(), operands.end());
    const bool implicitDirectory = names.empty() && settings.recursive;
    if (names.empty()) {
        names.push_back(settings.recursive ? "." : "-");
    }
    // As in GNU grep, -r with one operand names the files it finds below a
    // directory, but not a file given by name.
    const FileSearch::Names shown = settings.names == 1 || (settings.names == -1 && names.size() > 1)
                                        ? FileSearch::Names::Shown
                                    : settings.names == -1 && settings.recursive ? FileSearch::Names::BelowDirectories
                                                                                 : FileSearch::Names::Hidden;
    for (const char* name : names) {
        // grep -r without operands names the files below "." without "./".
        const bool goOn = implicitDirectory ? searcher.searchOperand(".", shown, true)
                                            : searcher.searchOperand(name, shown);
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
