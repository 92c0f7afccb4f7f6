// qxi18n printf FORMAT [ARG...]: the library's format engine with the
// arguments as texts; widths and precisions of text fields count characters.
#include "Command.h"

#include <qxi18n/output.h>

namespace {

int runPrintf(int argc, char** argv);

const QxCommand kPrintf = {"printf", "FORMAT [ARG...]",
                           "format ARGs by FORMAT (%s, %d, %x, %o, %b, ... with flags, width and precision; "
                           "widths count characters) and print the result without a line end",
                           runPrintf};
const QxCommandRegistration registration(kPrintf);

int runPrintf(int argc, char** argv)
{
    if (argc < 2) {
        return qxUsageError(kPrintf);
    }
    CQxFormatter formatter;
    for (int i = 2; i < argc; ++i) {
        formatter.addArg(argv[i]);
    }
    formatter.fprint(stdout, 1, argv[1]);
    return 0;
}

}  // namespace
