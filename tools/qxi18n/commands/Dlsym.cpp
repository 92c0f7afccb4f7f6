// qxi18n dlsym: loads a library through CpaDynaLib and looks up symbols.
#include "Command.h"

#include <qxi18n/dynalib.h>

#include <cstdio>
#include <vector>

namespace {

int runDlsym(int argc, char** argv);

const QxCommand kDlsym = {"dlsym", "LIB SYMBOL...",
                          "load LIB by short name or path and print each symbol's address or \"missing\"; "
                          "status 1 when any is missing",
                          runDlsym};
const QxCommandRegistration registration(kDlsym);

int runDlsym(int argc, char** argv)
{
    if (argc < 3) {
        return qxUsageError(kDlsym);
    }
    std::vector<const char*> names(argv + 2, argv + argc);
    names.push_back(nullptr);
    std::vector<void (*)()> addresses(names.size() - 1);
    bool allResolved = false;
    CpaDynaLib library(argv[1], names.data(), addresses.data(), &allResolved);
    for (size_t i = 0; i < addresses.size(); ++i) {
        if (addresses[i] != nullptr) {
            printf("%s %p\n", names[i], reinterpret_cast<void*>(addresses[i]));
        } else {
            printf("%s missing\n", names[i]);
        }
    }
    return allResolved ? 0 : 1;
}

}  // namespace
