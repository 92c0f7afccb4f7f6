// Opens a library through the loading helpers, for tests that run it with a
// controlled library path. usage: qx_load_probe load|internal|module NAME
// Prints "handle: yes|no", the fixture's name when it opened, and whether the
// decorated file is in the process afterwards.
#include <qxi18n/os.h>

#include <dlfcn.h>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 3) {
        return 2;
    }
    void* handle = nullptr;
    if (strcmp(argv[1], "load") == 0) {
        handle = QxLoadLibrary(argv[2]);
    } else if (strcmp(argv[1], "internal") == 0) {
        handle = QxLoadLibrary_internal(argv[2]);
    } else if (strcmp(argv[1], "module") == 0) {
        handle = QxGetModuleHandle(argv[2]);
    } else {
        return 2;
    }
    printf("handle: %s\n", handle != nullptr ? "yes" : "no");
    if (handle != nullptr) {
        auto name = reinterpret_cast<const char* (*)()>(dlsym(handle, "qxFixtureName"));
        printf("name: %s\n", name != nullptr ? name() : "(none)");
        printf("module: %s\n", QxGetModuleHandle(argv[2]) == handle ? "same" : "other");
    }
    printf("in process: %s\n", QxGetModuleHandle(argv[2]) != nullptr ? "yes" : "no");
    return 0;
}
