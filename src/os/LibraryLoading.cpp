// Opening shared libraries by short name: a name without any "." becomes
// "lib" NAME ".so"; a name with a "." goes to dlopen unchanged, so the dynamic
// loader's own search applies. Handles are never closed.
#include <qxi18n/os.h>
#include <qxi18n/resultholder.h>

#include <dlfcn.h>
#include <cstdio>
#include <cstring>

namespace {

// dlopen on the decorated form of `name`, in a buffer sized for it.
void* openDecorated(const char* name, int mode)
{
    if (name == nullptr) {
        return nullptr;
    }
    if (strchr(name, '.') != nullptr) {
        return dlopen(name, mode);
    }
    const size_t size = strlen(name) + sizeof "lib" + sizeof ".so" - 1;
    char* fileName = static_cast<char*>(allocDynamicBuffer(size, 1));
    if (fileName == nullptr) {
        return nullptr;
    }
    snprintf(fileName, size, "%s%s%s", "lib", name, ".so");
    void* handle = dlopen(fileName, mode);
    freeDynamicBuffer(fileName);
    return handle;
}

}  // namespace

void* QxLoadLibrary_internal(const char* name)
{
    return openDecorated(name, RTLD_LAZY);
}

extern "C" {

void* QxLoadLibrary(const char* name)
{
    return QxLoadLibrary_internal(name);
}

void* QxGetModuleHandle(const char* name)
{
    return openDecorated(name, RTLD_NOLOAD | RTLD_LAZY);
}

}  // extern "C"
