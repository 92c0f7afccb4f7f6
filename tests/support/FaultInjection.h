// Allocation failure on demand, per thread. A test program that links the
// qxi18n_fault_injection object library replaces the allocator: in plain
// builds the malloc family (malloc, calloc, realloc, the aligned forms; strdup
// and the rest of libc allocate through them) and operator new; in sanitized
// builds, whose runtimes own the malloc family, operator new, ICU's heap and
// the shared library's allocDynamicBuffer. A thread that arms itself sees its
// allocations counted from 1 and the chosen one fail (malloc returns null with
// errno ENOMEM, operator new throws std::bad_alloc); other threads are never
// touched.
#pragma once

#include <string>

namespace qxtest {

enum class FaultMode {
    Once,      // only the K-th allocation fails
    FromThen,  // the K-th and every later one fail
};

struct FaultCounts {
    long allocations = 0;  // allocations asked for while armed, failed ones included
    long injected = 0;     // of those, how many were made to fail
};

// Whether the injector replaces the malloc family in this build.
bool mallocFamilyReplaced();

// Whether ICU accepted the injector's memory functions (sanitized builds);
// true where the malloc family is replaced, since ICU allocates through it.
bool icuHeapReplaced();

// Arms the calling thread: from now on its K-th allocation fails (counting
// from 1), and with FromThen every later one too. K 0 fails nothing.
void armFaults(long k, FaultMode mode);

// Disarms the calling thread and tells what it saw while armed.
FaultCounts disarmFaults();

// While one exists, the calling thread's allocations are neither counted nor
// failed: for a test's own bookkeeping in the middle of an armed run.
class Unarmed {
public:
    Unarmed();
    ~Unarmed();
    Unarmed(const Unarmed&) = delete;
    Unarmed& operator=(const Unarmed&) = delete;

private:
    bool m_saved;
};

// Blocks allocated through the replaced functions and not yet freed, in the
// whole process.
long liveBlocks();

// The call stack of the calling thread's first injected failure since it was
// last armed, one demangled frame per line ("" when none was injected).
std::string firstFaultStack();

// Writes `depth` frames to `fd`, each as `prefix`, the symbol's (mangled) name
// or "?", and a line end; or, when `frames` is null, the calling thread's first
// injected failure. Allocates nothing, so a signal handler may call it.
void writeStack(int fd, const char* prefix, void* const* frames, int depth);

}  // namespace qxtest
