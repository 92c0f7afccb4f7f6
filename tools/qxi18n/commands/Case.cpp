// qxi18n upper, qxi18n lower: text in upper or lower case (full case mapping,
// with the language rules of ICU's default locale).
#include "Command.h"
#include "commands/TextInput.h"

#include <qxi18n/conversion.h>

#include <cstdio>

namespace {

template <class Holder>
bool mapCase(const char* text, std::string& output)
{
    Holder mapped;
    if (mapped.set(text) == nullptr) {
        fprintf(stderr, "qxi18n: cannot change the case of the text\n");
        return false;
    }
    output.append(mapped.c_str(), static_cast<size_t>(mapped.size()));
    return true;
}

int runUpper(int argc, char** argv)
{
    return qxTransformText(argc, argv, std::string(1, '\0'), mapCase<CQxUTF8ToUpper>);
}

int runLower(int argc, char** argv)
{
    return qxTransformText(argc, argv, std::string(1, '\0'), mapCase<CQxUTF8ToLower>);
}

const QxCommandRegistration upper({"upper", "[TEXT...]",
                                   "print each TEXT (or each line of standard input) in upper case", runUpper});
const QxCommandRegistration lower({"lower", "[TEXT...]",
                                   "print each TEXT (or each line of standard input) in lower case", runLower});

}  // namespace
