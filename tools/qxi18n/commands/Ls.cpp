// qxi18n ls: the entries of a directory as the library's traversal reports them.
#include "Command.h"

#include <qxi18n/os.h>

#include <cstdio>
#include <cstring>

namespace {

int runLs(int argc, char** argv);

const QxCommand kLs = {"ls", "DIR", "list a directory, one entry a line, \"/\" after directories", runLs};
const QxCommandRegistration registration(kLs);

class Printer : public CQxDirectoryVisitor {
public:
    bool Visit(const char* name, bool isDirectory) override
    {
        printf("%s%s\n", name, isDirectory ? "/" : "");
        return true;
    }
};

int runLs(int argc, char** argv)
{
    if (argc != 2) {
        return qxUsageError(kLs);
    }
    Printer printer;
    const int error = QxTraverseDirectory(argv[1], printer);
    if (error != 0) {
        fprintf(stderr, "qxi18n ls: %s: %s\n", argv[1], strerror(error));
        return 1;
    }
    return 0;
}

}  // namespace
