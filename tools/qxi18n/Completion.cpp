// Writes the bash completion of qxi18n from the tool's help data, at build
// time, so that it offers what --help and the manual page describe: the
// commands, each command's options, the words an option's argument takes,
// and files, directories, encodings or hosts where the help names them.
// usage: qxi18n_completion OUTPUT
#include "Help.h"
#include "HelpLayout.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace qx::tool {
namespace {

// The words of a usage form, a bracketed group as one word.
std::vector<std::string> usageWords(const std::string& form)
{
    std::vector<std::string> words;
    std::string word;
    // Only a space outside all brackets ends a word: "[-f FILE] a|b" gives "[-f FILE]" and "a|b".
    // Repeated spaces add no empty words.
    int depth = 0;
    for (const char c : form) {
        depth += c == '[' ? 1 : c == ']' ? -1 : 0;
        if (c == ' ' && depth == 0) {
            if (!word.empty()) {
                words.push_back(word);
            }
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) {
        words.push_back(word);
    }
    return words;
}

// What each operand of the first usage form is (FILE..., HOST, a|b|c), the
// options left out.
std::string operandKinds(const CommandHelp& help)
{
    std::string kinds;
    for (std::string word : usageWords(splitLines(help.usage)[0])) {
        if (word.rfind("[-", 0) == 0 || word.rfind("[OPTION", 0) == 0) {
            continue;
        }
        // An optional operand is completed like a required one, so its brackets go: "[-n NUM] a|b
        // [FILE...]" becomes "a|b FILE...". The shell code matches these bare kinds.
        if (word.front() == '[' && word.back() == ']') {
            word = word.substr(1, word.size() - 2);
        }
        kinds += (kinds.empty() ? "" : " ") + word;
    }
    return kinds;
}

// The names of an option: "-f", "--from-code".
std::vector<std::string> optionNames(const OptionHelp& option)
{
    std::vector<std::string> names;
    // Below kLongOnly the id is itself the character of the short option; from there on the option
    // has no short form.
    if (option.id < kLongOnly) {
        names.push_back(std::string("-") + static_cast<char>(option.id));
    }
    if (option.longName != nullptr) {
        names.push_back(std::string("--") + option.longName);
    }
    return names;
}

std::string joined(const std::vector<std::string>& words, const char* separator)
{
    std::string text;
    for (const std::string& word : words) {
        text += (text.empty() ? "" : separator) + word;
    }
    return text;
}

// The shell command that completes an option's argument, or "" for a free one.
std::string argumentCompletion(const OptionHelp& option)
{
    // A fixed list of words takes precedence over the argument's name. The list lands inside
    // single quotes in the script, so it must not contain one, while "$cur" is left for the shell
    // to expand at completion time.
    if (option.values != nullptr) {
        return std::string("COMPREPLY=($(compgen -W '") + option.values + "' -- \"$cur\"))";
    }
    // Reached only for options that take an argument, as add returns before this for the others;
    // the name must not be null here.
    const std::string name = option.argumentName;
    if (name == "FILE") {
        return "_filedir";
    }
    if (name == "PATH") {
        return "_filedir -d";
    }
    if (name == "ENCODING") {
        return "_qxi18n_encodings \"${words[0]}\"";
    }
    return "";
}

// Writes one command's branch of the shell's "case $command in". It sets the three variables that
// the closing part reads, then completes an option's argument at once when $prev is that option.
void command(FILE* out, const CommandHelp& help)
{
    std::vector<std::string> options;
    std::vector<std::string> separate;  // options whose argument may be the next word
    std::string cases;
    const auto add = [&](const OptionHelp& option) {
        const std::vector<std::string> names = optionNames(option);
        for (const std::string& name : names) {
            // "-f" has two characters, and a long name has at least three with its dashes. The "="
            // added to a long name also tells the closing part to leave out the space after it.
            const bool isLong = name.size() > 2;
            options.push_back(name + (isLong && option.argument == Argument::Required ? "=" : ""));
            // The word after such an option is its argument and must not be counted as an operand.
            // An optional argument never takes the next word, so those options stay out of this
            // list.
            if (option.argument == Argument::Required) {
                separate.push_back(name);
            }
        }
        if (option.argument == Argument::None) {
            return;
        }
        const std::string completion = argumentCompletion(option);
        // An optional argument follows only after "=".
        const std::string condition = option.argument == Argument::Optional ? "[[ $split == true ]] && " : "";
        // The return stands inside the braces even when there is nothing to complete, so a free
        // argument is not offered operands. For an optional argument without "=", the condition
        // skips the whole group and completion goes on to the operands.
        cases += "                " + joined(names, " | ") + ")\n                    " + condition + "{\n" +
                 (completion.empty() ? "" : "                        " + completion + "\n") +
                 "                        return\n                    }\n                    ;;\n";
    };
    // Both option tables end with an entry whose id is 0.
    for (const OptionHelp* option = help.options; option->id != 0; ++option) {
        add(*option);
    }
    for (const OptionHelp* option = commonOptions(); option->id != 0; ++option) {
        add(*option);
    }
    fprintf(out, "        %s)\n", help.name);
    fprintf(out, "            options='%s'\n", joined(options, " ").c_str());
    fprintf(out, "            separate='%s'\n", joined(separate, "|").c_str());
    // With operands='a|b FILE...', operand 0 completes to a or b, and operand 1 and all later ones
    // to files, because the last kind ends in "...".
    fprintf(out, "            operands='%s'\n", operandKinds(help).c_str());
    if (!cases.empty()) {
        fprintf(out, "            case $prev in\n%s            esac\n", cases.c_str());
    }
    fprintf(out, "            ;;\n");
}

// The parts that do not depend on the help data.
const char kEncodings[] = R"BASH(# The encodings convert knows, from the qxi18n that is being completed.
_qxi18n_encodings()
{
    local IFS=$' \t\n'
    COMPREPLY=($(compgen -W "$("$1" convert -l 2>/dev/null)" -- "$cur"))
}

# Completes operand number $2 of a command whose operands are $1.
_qxi18n_operand()
{
    local kinds=($1) kind
    ((${#kinds[@]} > 0)) || return
    if (($2 < ${#kinds[@]})); then
        kind=${kinds[$2]}
    else
        kind=${kinds[${#kinds[@]} - 1]}
        [[ $kind == *... ]] || return
    fi
    kind=${kind%...}
    case $kind in
        FILE | LIBRARY) _filedir ;;
        DIRECTORY) _filedir -d ;;
        HOST) _known_hosts_real -- "$cur" ;;
        NAME) COMPREPLY=($(compgen -e -- "$cur")) ;;
        *'|'*) COMPREPLY=($(compgen -W "${kind//|/ }" -- "$cur")) ;;
    esac
}

)BASH";

// Starts with the default branch and the esac of the "case $command in" that writeCompletion
// opens, so it must follow the last command's branch. Operands count from zero: after "-f X a",
// with -f in $separate, X is skipped and the next word is operand 1. A lone "-" counts as an
// operand, and so does everything after "--".
const char kOperands[] = R"BASH(        *)
            return
            ;;
    esac
    # The argument of an option that has no completion of its own.
    [[ $split == true ]] && return
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
        return
    fi
    # Which operand this is: the words before it that are neither options
    # nor the arguments of options.
    local count=0 argument= options_done=
    for ((i = at + 1; i < cword; i++)); do
        if [[ $argument ]]; then
            argument=
        elif [[ $options_done || ${words[i]} != -?* ]]; then
            ((count++))
        elif [[ ${words[i]} == -- ]]; then
            options_done=1
        elif [[ "|$separate|" == *"|${words[i]}|"* ]]; then
            argument=1
        fi
    done
    _qxi18n_operand "$operands" $count
}

complete -F _qxi18n qxi18n
)BASH";

void writeCompletion(FILE* out)
{
    // "help" is put first by hand so that the list offered after "help" itself can leave it out by
    // starting at the second name.
    std::vector<std::string> names{"help"};
    for (const CommandHelp* help : commandHelps()) {
        names.push_back(help->name);
    }
    std::vector<std::string> programOptions;
    for (const OptionHelp* option = commonOptions(); option->id != 0; ++option) {
        // Every common option needs a long name, because only the long forms are offered before a
        // command is typed.
        programOptions.push_back(std::string("--") + option->longName);
    }
    fprintf(out, "# bash completion for qxi18n(1): its commands, their options and operands.\n"
                 "# Written from the tool's help data, as its manual page is.\n\n");
    // Written with fputs because the shell text contains percent signs, as in ${kind%...}, which
    // fprintf would take for conversions.
    fputs(kEncodings, out);
    // The three conversions take the program's options, the commands with "help", and the commands
    // without it. The shell loop stops before the word being typed, so in "qxi18n gr" the command
    // is still empty and command names are offered.
    fprintf(out,
            "_qxi18n()\n{\n    local cur prev words cword split\n    _init_completion -s || return\n\n"
            "    # The command: the first word that is not an option of qxi18n itself.\n"
            "    local i at=0 command=\n"
            "    for ((i = 1; i < cword; i++)); do\n"
            "        if [[ ${words[i]} != -* ]]; then\n"
            "            command=${words[i]}\n            at=$i\n            break\n        fi\n"
            "    done\n"
            "    if [[ -z $command ]]; then\n"
            "        if [[ $cur == -* ]]; then\n"
            "            COMPREPLY=($(compgen -W '%s' -- \"$cur\"))\n"
            "        else\n"
            "            COMPREPLY=($(compgen -W '%s' -- \"$cur\"))\n"
            "        fi\n        return\n    fi\n\n"
            "    local options separate operands\n"
            "    case $command in\n"
            "        help)\n"
            "            ((cword == at + 1)) && COMPREPLY=($(compgen -W '%s' -- \"$cur\"))\n"
            "            return\n            ;;\n",
            joined(programOptions, " ").c_str(), joined(names, " ").c_str(),
            joined(std::vector<std::string>(names.begin() + 1, names.end()), " ").c_str());
    for (const CommandHelp* help : commandHelps()) {
        command(out, *help);
    }
    fputs(kOperands, out);
}

}  // namespace
}  // namespace qx::tool

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: qxi18n_completion OUTPUT\n");
        return 2;
    }
    FILE* out = fopen(argv[1], "w");
    if (out == nullptr) {
        perror(argv[1]);
        return 2;
    }
    qx::tool::writeCompletion(out);
    // Output is buffered, so a full disk may show only when fclose flushes; ferror catches the
    // failures before that. The file is then removed, so that a later build step does not find a
    // partial script and take it for a finished one.
    if (ferror(out) != 0 || fclose(out) != 0) {
        perror(argv[1]);
        remove(argv[1]);
        return 2;
    }
    return 0;
}
