// qxi18n upper: text in upper case (full case mapping, ICU's default locale).
#include "Command.h"
#include "commands/TextInput.h"

#include <qxi18n/conversion.h>

#include <cstdio>

namespace {

bool toUpper(const char* text, std::string& output)
{
    CQxUTF8ToUpper upper;
    // A null result ends the call before the append, so output stays unchanged on failure.
    if (upper.set(text) == nullptr) {
        fprintf(stderr, "qxi18n upper: cannot map the text to upper case\n");
        return false;
    }
    output.append(upper.c_str(), static_cast<size_t>(upper.size()));
    return true;
}

int runUpper(int argc, char** argv)
{
    // The count constructor makes a string holding one zero byte; a plain "\0" literal would
    // convert to an empty string instead.
    return qxTransformText(argc, argv, std::string(1, '\0'), toUpper);
}

const QxCommand kUpper = {"upper", "[TEXT...]",
                          "print each TEXT (or each line of standard input) in upper case", runUpper};
const QxCommandRegistration registration(kUpper);

}  // namespace
