// qxi18n dlsym: loads a library through CpaDynaLib and looks up symbols,
// telling a library that does not load from a symbol that is missing.
#include "Command.h"

#include <qxi18n/dynalib.h>
#include <qxi18n/os.h>

#include <dlfcn.h>
#include <cstdio>
#include <cstring>
#include <string>

namespace qx::tool {
namespace {

// The loader, with whether it holds a library.
class Loader : public CpaDynaLib {
public:
    explicit Loader(const char* prependPath) : CpaDynaLib(nullptr, nullptr, nullptr, nullptr, prependPath) {}
    void* loadedHandle() const { return handle; }
};

// A file name with a version after ".so" (libm.so.6), which the loader's
// short-name rules would decorate once more.
bool hasVersionSuffix(const char* name)
{
    const char* so = strstr(name, ".so.");
    return so != nullptr && so[4] >= '0' && so[4] <= '9';
}

int runDlsym(const CommandHelp& help, int argc, char** argv)
{
    Options options(help, argc, argv);
    const char* path = nullptr;
    int option = 0;
    while ((option = options.next()) >= 0) {
        switch (option) {
        case 'p':
            path = options.value();
            break;
        }
    }
    if (option == Options::kStop) {
        return options.status();
    }
    const std::vector<char*>& operands = options.operands();
    if (operands.size() < 2) {
        return options.usage(operands.empty() ? "missing LIBRARY" : "missing SYMBOL");
    }
    const char* name = operands[0];
    Loader loader(path);
    void* handle = loader.Load(name) ? loader.loadedHandle() : nullptr;
    if (handle == nullptr) {
        const char* reason = dlerror();
        const std::string loaderReason = reason != nullptr ? reason : "no candidate file found";
        // The operating-system layer takes such a name as it is.
        if (hasVersionSuffix(name) && strchr(name, '/') == nullptr) {
            handle = QxLoadLibrary(name);
        }
        if (handle == nullptr) {
            error("cannot load '%s' (search path '%s'): %s", name, loader.GetSearchPath(), loaderReason.c_str());
            return kTrouble;
        }
    }
    int status = kSuccess;
    std::string out;
    for (size_t i = 1; i < operands.size(); ++i) {
        dlerror();
        void* address = dlsym(handle, operands[i]);
        char line[64];
        if (address != nullptr) {
            snprintf(line, sizeof line, " %p\n", address);
        } else {
            snprintf(line, sizeof line, " missing\n");
            status = kNegative;
        }
        out += operands[i];
        out += line;
    }
    return write(out) ? status : kTrouble;
}

const CommandRegistration registration(kDlsymHelp, runDlsym);

}  // namespace
}  // namespace qx::tool
