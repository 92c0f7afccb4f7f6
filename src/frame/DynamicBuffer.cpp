// Heap buffers of the result holders.
#include <qxi18n/resultholder.h>

#include <cstdlib>

// Allocates count times size bytes with malloc, or returns null when the product overflows;
// freeDynamicBuffer releases them.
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
