// qxi18n upper, qxi18n lower: text in upper or lower case by full case
// mapping, with the language rules of ICU's default locale or --locale.
#include "Command.h"
#include "TextFilter.h"

#include <qxi18n/conversion.h>

namespace qx::tool {
namespace {

// Pieces are cut before a space or tab, where no case rule looks across.
template <class Holder>
class CaseHandler : public TextHandler {
public:
    bool piece(char* data, size_t size, bool) override
    {
        return forEachPart(
            data, size,
            [](const char* text, size_t length) {
                if (length == 0) {
                    return true;
                }
                Holder mapped;
                if (mapped.set(text) == nullptr) {
                    error("cannot change the case of the text");
                    return false;
                }
                return write(mapped.c_str(), static_cast<size_t>(mapped.size()));
            },
            [] { return write("", 1); });
    }
    bool lineEnd(bool newline) override { return !newline || write("\n", 1); }
};

template <class Holder>
int runCase(const CommandHelp& help, int argc, char** argv)
{
    Options options(help, argc, argv);
    int option = 0;
    while ((option = options.next()) >= 0) {
        switch (option) {
        case kLongOnly + 1:
            if (!useLocale(options.value())) {
                return kTrouble;
            }
            break;
        }
    }
    if (option == Options::kStop) {
        return options.status();
    }
    CaseHandler<Holder> handler;
    return filterText(options.operands(), cutAtSpace, handler);
}

int runUpper(const CommandHelp& help, int argc, char** argv)
{
    return runCase<CQxUTF8ToUpper>(help, argc, argv);
}

int runLower(const CommandHelp& help, int argc, char** argv)
{
    return runCase<CQxUTF8ToLower>(help, argc, argv);
}

const CommandRegistration upper(kUpperHelp, runUpper);
const CommandRegistration lower(kLowerHelp, runLower);

}  // namespace
}  // namespace qx::tool
