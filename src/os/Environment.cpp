// Environment, host and process helpers: thin wrappers that report exactly
// what libc reports.
#include "frame/ResultHolderAccess.h"

#include <qxi18n/os.h>

#include <unistd.h>
#include <cstdlib>
#include <cstring>

extern "C" {

int QxGetHostName(char* name, int size)
{
    return gethostname(name, static_cast<size_t>(size));
}

char* QxGetEnv(const char* name, char* buffer, unsigned int* size)
{
    const char* value = getenv(name);
    if (value == nullptr) {
        *size = 0;
        return nullptr;
    }
    const size_t length = strlen(value);
    char* result = nullptr;
    if (buffer != nullptr && *size > length) {
        memcpy(buffer, value, length + 1);
        result = buffer;
    }
    // 0 is kept for "not set": an empty value reports 1.
    *size = length == 0 ? 1 : static_cast<unsigned int>(length);
    return result;
}

int QxSetEnv(const char* name, const char* value)
{
    return setenv(name, value, 1);
}

int QxSystem(const char* command)
{
    return system(command);
}

}  // extern "C"

const char* CQxGetEnv::set(const char* name)
{
    clear();
    if (name == nullptr || *name == '\0') {
        return nullptr;
    }
    unsigned int size = sizeof m_inline;
    if (QxGetEnv(name, m_inline, &size) != nullptr || size == 0) {
        m_length = static_cast<int>(size);
        return c_str();
    }
    char* heap = qx::ResultHolderAccess::reserve(*this, size, 0);
    if (heap == nullptr) {
        return nullptr;
    }
    // The variable is read a second time; should it have grown in between,
    // the holder is left empty rather than holding a partial value.
    unsigned int capacity = size + 1;
    if (QxGetEnv(name, heap, &capacity) == nullptr) {
        clear();
        return nullptr;
    }
    m_length = static_cast<int>(capacity);
    return c_str();
}

CQxExecutablePath::CQxExecutablePath()
{
    const ssize_t length = readlink("/proc/self/exe", m_inline, qx::kInlineTerminated);
    if (length <= 0) {
        m_inline[0] = '\0';
        return;
    }
    m_inline[length] = '\0';
    m_length = static_cast<int>(length);
}
