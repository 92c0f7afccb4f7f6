// qxi18n lower: text in lower case (full case mapping, ICU's default locale).
#include "Command.h"
#include "commands/TextInput.h"

#include <qxi18n/conversion.h>

#include <cstdio>

namespace {

// Returns false when set() yields no text; qxTransformText then ends the command with status 1.
bool toLower(const char* text, std::string& output)
{
    CQxUTF8ToLower lower;
    if (lower.set(text) == nullptr) {
        fprintf(stderr, "qxi18n lower: cannot map the text to lower case\n");
        return false;
    }
    output.append(lower.c_str(), static_cast<size_t>(lower.size()));
    return true;
}

int runLower(int argc, char** argv)
{
    // The count of 1 is needed: a string built from the literal "\0" would be empty, and zero
    // bytes of the input would vanish from the output.
    return qxTransformText(argc, argv, std::string(1, '\0'), toLower);
}

const QxCommand kLower = {"lower", "[TEXT...]",
                          "print each TEXT (or each line of standard input) in lower case", runLower};
const QxCommandRegistration registration(kLower);

}  // namespace
