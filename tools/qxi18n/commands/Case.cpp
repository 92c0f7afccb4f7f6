// qxi18n upper, qxi18n lower: text in upper or lower case by full case
// mapping, with the language rules of ICU's default locale or --locale.
#include "Command.h"
#include "Locale.h"
#include "TextFilter.h"

#include <qxi18n/conversion.h>

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf8.h>

namespace qx::tool {
namespace {

// Where a piece of a long line may end: where no case rule looks across.
// Final sigma looks back and ahead over case-ignorable characters (marks,
// apostrophes, periods) for a cased letter; the rules of tr, az and lt look
// from a letter over its combining marks, or back from a mark to its letter;
// el's upper case looks over Greek letters and their marks. All of them stop
// before a character that is neither cased nor case-ignorable (a space, a
// digit, most punctuation, an ideograph), and before a letter outside Greek
// that is no mark (combining class 0) when the last character before it that
// is not case-ignorable is no Greek letter either. The last such place in
// the piece is taken; only a line without one in a whole piece (a run of
// Greek letters that long) is cut at a mere character boundary.
size_t cutForCaseMapping(const char* data, size_t length)
{
    const auto bytes = reinterpret_cast<const uint8_t*>(data);
    const int32_t end = static_cast<int32_t>(length);
    const auto ignorable = [](UChar32 c) { return u_hasBinaryProperty(c, UCHAR_CASE_IGNORABLE) != 0; };
    const auto greek = [](UChar32 c) {
        UErrorCode status = U_ZERO_ERROR;
        return uscript_getScript(c, &status) == USCRIPT_GREEK;
    };
    // Whether the characters before `at` end, past any case-ignorable ones,
    // in a character that is not Greek; a run of marks too long to look over
    // counts as Greek.
    const auto afterNonGreek = [&](int32_t at) {
        for (int steps = 0; at > 0 && steps < 32; ++steps) {
            UChar32 c;
            U8_PREV(bytes, 0, at, c);
            if (c < 0) {
                return false;
            }
            if (!ignorable(c)) {
                return !greek(c);
            }
        }
        return false;
    };
    for (int32_t at = end; at > 0;) {
        UChar32 c;
        U8_PREV(bytes, 0, at, c);
        if (at == 0 || c < 0 || ignorable(c)) {
            continue;
        }
        const bool cased = u_hasBinaryProperty(c, UCHAR_CASED) != 0;
        if (!cased || (u_getCombiningClass(c) == 0 && !greek(c) && afterNonGreek(at))) {
            return static_cast<size_t>(at);
        }
    }
    return cutAtCharacter(data, length);
}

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
    return filterText(options.operands(), cutForCaseMapping, handler);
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
