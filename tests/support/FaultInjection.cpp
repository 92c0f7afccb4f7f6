/*
 * Makes a chosen allocation of the calling thread fail and keeps the call stack of the first
 * failure, while counting the live blocks of the whole process. Plain builds interpose the malloc
 * family over glibc's allocator; sanitizer builds hook ICU's heap and the library's buffer
 * functions instead, and both replace operator new and delete. Allocations ask nextFails, which
 * reads the thread-local state set by armFaults, and successful ones pass through counted. A test
 * arms, runs its code and disarms; the recorded stack stays readable until the thread is armed
 * again.
 */
#include "support/FaultInjection.h"

#include <unicode/uclean.h>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define QX_REPLACE_MALLOC 1
#endif

#ifdef QX_REPLACE_MALLOC
// glibc's allocator under its own names.
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* block, size_t size);
extern "C" void* __libc_memalign(size_t alignment, size_t size);
extern "C" void __libc_free(void* block);
#endif

namespace {

constexpr int kMaxFrames = 48;

// Plain data only: thread-local storage of the program itself needs no
// allocation and no constructor, so the allocator may read it at any time.
struct ThreadFaults {
    bool armed;
    bool inside;  // in the injector's own bookkeeping: pass through
    qxtest::FaultMode mode;
    // Counted from 1; zero or less counts allocations without failing one.
    long failAt;
    long allocations;
    long injected;
    // Stays 0 until a failure has been injected, so an empty stack means none was.
    int depth;
    void* frames[kMaxFrames];
};

thread_local ThreadFaults tFaults;
// Shared by all threads, since a block may be freed by another thread than its maker. Relaxed
// order is enough: the number guards no other data.
std::atomic<long> gLive{0};

// Whether the calling thread's next allocation fails; counts it.
bool nextFails()
{
    ThreadFaults& faults = tFaults;
    if (!faults.armed || faults.inside) {
        return false;
    }
    // Failing requests count too. With failAt 3, Once fails the third request only; otherwise the
    // third and each later one fail.
    ++faults.allocations;
    const bool fails = faults.failAt > 0 &&
                       (faults.mode == qxtest::FaultMode::Once ? faults.allocations == faults.failAt
                                                               : faults.allocations >= faults.failAt);
    if (fails) {
        if (faults.injected++ == 0) {
            // backtrace may allocate. Without this flag its requests would be counted and could
            // fail as well.
            faults.inside = true;
            faults.depth = backtrace(faults.frames, kMaxFrames);
            faults.inside = false;
        }
        // Set after backtrace, which could change errno itself.
        errno = ENOMEM;
    }
    return fails;
}

void* counted(void* block)
{
    if (block != nullptr) {
        gLive.fetch_add(1, std::memory_order_relaxed);
    }
    return block;
}

// Must see the same blocks as counted, or the live count drifts; null is ignored by both.
void uncounted(void* block)
{
    if (block != nullptr) {
        gLive.fetch_sub(1, std::memory_order_relaxed);
    }
}

#ifdef QX_REPLACE_MALLOC
// Calling malloc here would enter the interposed one, which calls take and so this function again,
// without end.
void* rawMalloc(size_t size)
{
    return __libc_malloc(size);
}
void rawFree(void* block)
{
    __libc_free(block);
}
#else
void* rawMalloc(size_t size)
{
    return malloc(size);
}
void rawFree(void* block)
{
    free(block);
}
#endif

void* take(size_t size)
{
    return nextFails() ? nullptr : counted(rawMalloc(size));
}

void give(void* block)
{
    uncounted(block);
    rawFree(block);
}

#ifndef QX_REPLACE_MALLOC
// ICU's heap, where the malloc family cannot be replaced.
void* U_CALLCONV icuAlloc(const void*, size_t size)
{
    return take(size);
}
void* U_CALLCONV icuRealloc(const void*, void* block, size_t size)
{
    // An injected failure leaves the old block valid and still counted, as realloc promises.
    if (nextFails()) {
        return nullptr;
    }
    void* moved = realloc(block, size);
    // Only a null block makes a new live one; resizing an existing block leaves the count as it
    // is.
    if (block == nullptr) {
        counted(moved);
    }
    return moved;
}
void U_CALLCONV icuFree(const void*, void* block)
{
    give(block);
}

// ICU wants its memory functions set before it is otherwise used, hence an initializer that runs
// at program start.
const bool gIcuReplaced = [] {
    UErrorCode status = U_ZERO_ERROR;
    u_setMemoryFunctions(nullptr, icuAlloc, icuRealloc, icuFree, &status);
    return U_SUCCESS(status);
}();
#endif

// backtrace loads its unwinder at its first call, which allocates: done here,
// before any thread is armed.
const bool gUnwinderLoaded = [] {
    void* frame[1];
    return backtrace(frame, 1) >= 0;
}();

void* newBlock(size_t size)
{
    // Zero bytes become one, because operator new may not return null for an empty request, while
    // malloc may.
    if (void* block = take(size == 0 ? 1 : size)) {
        return block;
    }
    throw std::bad_alloc();
}

void* newAligned(size_t size, std::align_val_t alignment)
{
    if (nextFails()) {
        throw std::bad_alloc();
    }
    void* block = nullptr;
    // posix_memalign rejects alignments below a pointer's size: with 8-byte pointers, 4 is raised
    // to 8.
    const size_t align = static_cast<size_t>(alignment) < sizeof(void*) ? sizeof(void*)
                                                                        : static_cast<size_t>(alignment);
#ifdef QX_REPLACE_MALLOC
    block = __libc_memalign(align, size == 0 ? 1 : size);
#else
    if (posix_memalign(&block, align, size == 0 ? 1 : size) != 0) {
        block = nullptr;
    }
#endif
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return counted(block);
}

}  // namespace

namespace qxtest {

bool mallocFamilyReplaced()
{
#ifdef QX_REPLACE_MALLOC
    return true;
#else
    return false;
#endif
}

bool icuHeapReplaced()
{
#ifdef QX_REPLACE_MALLOC
    // ICU's default heap allocates through malloc, which is interposed here.
    return true;
#else
    return gIcuReplaced;
#endif
}

// Affects the calling thread only and restarts its counters. A run with k 0 tells how many
// allocations there are to fail.
void armFaults(long k, FaultMode mode)
{
    ThreadFaults& faults = tFaults;
    faults.mode = mode;
    faults.failAt = k;
    faults.allocations = 0;
    faults.injected = 0;
    faults.depth = 0;
    faults.armed = true;
}

FaultCounts disarmFaults()
{
    ThreadFaults& faults = tFaults;
    faults.armed = false;
    FaultCounts counts;
    counts.allocations = faults.allocations;
    counts.injected = faults.injected;
    return counts;
}

// Saving the old value lets scopes nest: the inner one's end leaves the outer one in force. Blocks
// made inside still enter the live count.
Unarmed::Unarmed() : m_saved(tFaults.inside)
{
    tFaults.inside = true;
}

Unarmed::~Unarmed()
{
    tFaults.inside = m_saved;
}

long liveBlocks()
{
    return gLive.load(std::memory_order_relaxed);
}

// Call it disarmed or under Unarmed, since the string and the demangler allocate.
std::string firstFaultStack()
{
    const ThreadFaults& faults = tFaults;
    std::string stack;
    for (int i = 0; i < faults.depth; ++i) {
        Dl_info info;
        if (dladdr(faults.frames[i], &info) == 0 || info.dli_sname == nullptr) {
            stack += "?\n";
            continue;
        }
        int status = 0;
        char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
        // Names that are not mangled, such as those of C functions, fail to demangle and are shown
        // as they are.
        stack += status == 0 && demangled != nullptr ? demangled : info.dli_sname;
        stack += '\n';
        free(demangled);
    }
    return stack;
}

// Builds no string and leaves names mangled, so it needs no heap of its own. Null frames select
// the calling thread's recorded stack.
void writeStack(int fd, const char* prefix, void* const* frames, int depth)
{
    if (frames == nullptr) {
        frames = tFaults.frames;
        depth = tFaults.depth;
    }
    auto put = [fd](const char* text) {
        size_t left = strlen(text);
        while (left > 0) {
            const ssize_t written = write(fd, text, left);
            if (written <= 0) {
                return;
            }
            // write may accept only part of the text; the loop goes on with the rest.
            text += written;
            left -= static_cast<size_t>(written);
        }
    };
    for (int i = 0; i < depth; ++i) {
        Dl_info info;
        put(prefix);
        put(dladdr(frames[i], &info) != 0 && info.dli_sname != nullptr ? info.dli_sname : "?");
        put("\n");
    }
}

}  // namespace qxtest

#ifdef QX_REPLACE_MALLOC
extern "C" {

void* malloc(size_t size)
{
    return take(size);
}

void free(void* block)
{
    give(block);
}

void* calloc(size_t count, size_t size)
{
    if (nextFails()) {
        return nullptr;
    }
    // glibc checks the product for overflow and returns null, which counted passes on.
    return counted(__libc_calloc(count, size));
}

void* realloc(void* block, size_t size)
{
    // Frees the block, so it comes before nextFails: it is no allocation and must not fail.
    if (block != nullptr && size == 0) {
        give(block);
        return nullptr;
    }
    if (nextFails()) {
        return nullptr;
    }
    void* moved = __libc_realloc(block, size);
    if (block == nullptr) {
        counted(moved);
    }
    return moved;
}

void* reallocarray(void* block, size_t count, size_t size)
{
    size_t bytes = 0;
    // With 64-bit sizes, 2^33 times 2^31 would wrap to 0, and realloc would then free the caller's
    // block.
    if (__builtin_mul_overflow(count, size, &bytes)) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(block, bytes);
}

void* memalign(size_t alignment, size_t size)
{
    return nextFails() ? nullptr : counted(__libc_memalign(alignment, size));
}

void* aligned_alloc(size_t alignment, size_t size)
{
    return memalign(alignment, size);
}

int posix_memalign(void** result, size_t alignment, size_t size)
{
    // A power of two shares no bit with the number below it: 16 & 15 is 0, but 24 & 23 is 16 and
    // is refused.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) {
        return EINVAL;
    }
    void* block = memalign(alignment, size);
    if (block == nullptr) {
        return ENOMEM;
    }
    *result = block;
    return 0;
}

}  // extern "C"
#else
// The library's heap buffers, where the malloc family cannot be replaced. Weak,
// so that a program linking the library's static archive keeps the archive's
// own; the shared library's are replaced by these.
__attribute__((weak)) void* allocDynamicBuffer(unsigned long count, unsigned long size)
{
    unsigned long bytes = 0;
    if (__builtin_mul_overflow(count, size, &bytes)) {
        return nullptr;
    }
    return take(bytes);
}

__attribute__((weak)) void freeDynamicBuffer(void* buffer)
{
    give(buffer);
}
#endif

// Reaches the raw allocator through take, not through malloc, so one new counts as one allocation.
void* operator new(size_t size)
{
    return newBlock(size);
}
void* operator new[](size_t size)
{
    return newBlock(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return take(size == 0 ? 1 : size);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return take(size == 0 ? 1 : size);
}
void* operator new(size_t size, std::align_val_t alignment)
{
    return newAligned(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment)
{
    return newAligned(size, alignment);
}
void operator delete(void* block) noexcept
{
    give(block);
}
void operator delete[](void* block) noexcept
{
    give(block);
}
void operator delete(void* block, size_t) noexcept
{
    give(block);
}
void operator delete[](void* block, size_t) noexcept
{
    give(block);
}
// Aligned blocks need no release of their own: free accepts what memalign and posix_memalign
// return.
void operator delete(void* block, std::align_val_t) noexcept
{
    give(block);
}
void operator delete[](void* block, std::align_val_t) noexcept
{
    give(block);
}
void operator delete(void* block, size_t, std::align_val_t) noexcept
{
    give(block);
}
void operator delete[](void* block, size_t, std::align_val_t) noexcept
{
    give(block);
}
// Called when a constructor throws inside a nothrow new expression.
void operator delete(void* block, const std::nothrow_t&) noexcept
{
    give(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    give(block);
}
