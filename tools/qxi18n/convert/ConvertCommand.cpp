// qxi18n convert: text from one encoding to another, like iconv. The options
// make a Conversion, which converts each input in turn to the output.
#include "Command.h"
#include "FileId.h"
#include "Input.h"
#include "convert/Conversion.h"

#include <qxi18n/frame.h>

#include <unicode/ucnv.h>

#include <unistd.h>
#include <cstring>
#include <string>
#include <vector>

namespace qx::tool {
namespace {

int listEncodings()
{
    std::string out;
    const int32_t count = ucnv_countAvailable();
    for (int32_t i = 0; i < count; ++i) {
        const char* name = ucnv_getAvailableName(i);
        out += name;
        UErrorCode status = U_ZERO_ERROR;
        const uint16_t aliases = ucnv_countAliases(name, &status);
        for (uint16_t a = 0; U_SUCCESS(status) && a < aliases; ++a) {
            const char* alias = ucnv_getAlias(name, a, &status);
            if (U_SUCCESS(status) && strcmp(alias, name) != 0) {
                out += ' ';
                out += alias;
            }
        }
        out += '\n';
    }
    return write(out) ? kSuccess : kTrouble;
}

// Refuses an output that is one of the inputs: written to, it would be read
// back (>>) or lost (-o) before its conversion. False after the message.
bool outputIsNoInput(const char* output, const std::vector<const char*>& names)
{
    const FileId target = output != nullptr ? FileId::ofPath(output) : FileId::ofDescriptor(STDOUT_FILENO);
    for (const char* name : names) {
        const bool standardInput = strcmp(name, "-") == 0;
        const FileId input = standardInput ? FileId::ofDescriptor(STDIN_FILENO) : FileId::ofPath(name);
        if (input.sameFile(target)) {
            error("%s: input file is also the output", standardInput ? "(standard input)" : name);
            return false;
        }
    }
    return true;
}

int runConvert(const CommandHelp& help, int argc, char** argv)
{
    Options options(help, argc, argv);
    std::string from = QxGetDefaultEncoding();
    std::string to = QxGetDefaultEncoding();
    bool drop = false;
    bool list = false;
    const char* output = nullptr;
    int option = 0;
    while ((option = options.next()) >= 0) {
        switch (option) {
        case 'f':
            from = options.value();
            break;
        case 't':
            to = options.value();
            break;
        case 'c':
            drop = true;
            break;
        case 'o':
            output = options.value();
            break;
        case 'l':
            list = true;
            break;
        }
    }
    if (option == Options::kStop) {
        return options.status();
    }
    if (list) {
        return listEncodings();
    }
    Conversion conversion(parseEncodingName(from.c_str()).name, parseEncodingName(to.c_str()), drop);
    if (!conversion.open()) {
        return kTrouble;
    }
    const std::vector<const char*> names = inputNames(options.operands());
    if (!outputIsNoInput(output, names)) {
        return kNegative;
    }
    // The output file takes the place of FILE only when everything converted.
    if (output != nullptr && !replaceOutput(output)) {
        return kTrouble;
    }
    int status = kSuccess;
    for (const char* name : names) {
        InputFile input;
        if (!openInput(input, name, InputFile::Mode::Raw)) {
            status = kTrouble;
            continue;
        }
        const Outcome outcome = conversion.convert(input);
        if (outcome == Outcome::Stopped) {
            // As iconv: nothing after the input that stopped.
            return status == kSuccess ? kNegative : status;
        }
        if (outcome == Outcome::Trouble) {
            status = kTrouble;
            if (outputFailed()) {
                return status;
            }
        }
    }
    return status;
}

const CommandRegistration registration(kConvertHelp, runConvert);

}  // namespace
}  // namespace qx::tool
