// The allocation pair behind the result holders' heap buffers, and the holder
// instances the library's classes use, emitted here so that the library
// exports their members.
#include <qxi18n/resultholder.h>

#include <cstdlib>

void* allocDynamicBuffer(unsigned long count, unsigned long size)
{
    unsigned long bytes = 0;
    if (__builtin_mul_overflow(count, size, &bytes)) {
        return nullptr;
    }
    return malloc(bytes);
}

void freeDynamicBuffer(void* buffer)
{
    free(buffer);
}

template class CQxResultHolder<char>;
template class CQxResultHolder<unsigned short>;
template class CQxResultHolder<int>;
