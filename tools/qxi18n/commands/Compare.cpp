// qxi18n compare: two texts in collation order, caselessly, over a prefix, or
// by their NFKC forms.
#include "Command.h"
#include "Locale.h"

#include <qxi18n/text.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace qx::tool {
namespace {

// Prints the comparison's result and reduces it to a status: 0 gives kSuccess, a negative or
// positive result alike gives kNegative, so the order shows only in the output.
int runCompare(const CommandHelp& help, int argc, char** argv)
{
    Options options(help, argc, argv);
    bool caseless = false;
    bool normalized = false;
    bool substring = false;
    // -1 stands for no -n given, since 0 is a count the user may ask for; the tests below are
    // therefore for count >= 0.
    long count = -1;
    int option = 0;
    while ((option = options.next()) >= 0) {
        switch (option) {
        case 'i':
            caseless = true;
            break;
        case 's':
            substring = true;
            break;
        case kLongOnly + 1:
            normalized = true;
            break;
        case kLongOnly + 2:
            if (!useLocale(options.value())) {
                return kTrouble;
            }
            break;
        case 'n': {
            char* end = nullptr;
            // strtol sets errno on overflow but does not clear it on success, so an older error
            // would make a good count look invalid.
            errno = 0;
            count = strtol(options.value(), &end, 10);
            // An empty value needs its own test, because strtol then leaves end at the terminating
            // zero, as after a full number; "12x" is refused because end stops at x. The INT_MAX
            // bound keeps the cast to int below exact.
            if (*options.value() == '\0' || *end != '\0' || errno != 0 || count < 0 || count > INT_MAX) {
                return options.usage("invalid count '%s'", options.value());
            }
            break;
        }
        }
    }
    if (option == Options::kStop) {
        return options.status();
    }
    const std::vector<char*>& texts = options.operands();
    if (texts.size() != 2) {
        return options.usage(texts.size() < 2 ? "two TEXTs expected" : "too many operands");
    }
    // Combinations are checked only after the loop, as the options may come in either order.
    if (substring && !normalized) {
        return options.usage("--substring needs --normalized");
    }
    if (normalized && count >= 0) {
        return options.usage("--count does not apply to --normalized");
    }
    int status = 0;
    int result = 0;
    const int n = static_cast<int>(count);
    if (normalized) {
        result = QxUTF8NormalizedCompare(texts[0], texts[1], &status, caseless, substring);
    } else if (count >= 0) {
        result = caseless ? QxUTF8StrNICompare(texts[0], texts[1], n, &status)
                          : QxUTF8StrNCompare(texts[0], texts[1], n, &status);
    } else {
        result = caseless ? QxUTF8StrICompare(texts[0], texts[1], &status)
                          : QxUTF8StrCompare(texts[0], texts[1], &status);
    }
    // The status is looked at before the result, so a failed comparison prints no number.
    if (status != 0) {
        error("cannot compare the texts");
        return kTrouble;
    }
    printf("%d\n", result);
    return result == 0 ? kSuccess : kNegative;
}

const CommandRegistration registration(kCompareHelp, runCompare);

}  // namespace
}  // namespace qx::tool
