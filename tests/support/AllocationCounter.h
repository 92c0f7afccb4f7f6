// Counts allocations, so that tests can show a path allocates nothing:
// - ICU's heap, through its memory hooks, installed when the test program
//   starts, in every build;
// - in plain builds only (QX_COUNT_ALLOCATIONS; sanitizer runtimes replace
//   these themselves): operator new, and malloc, calloc and realloc, which the
//   program interposes (strdup and the rest of libc allocate through malloc).
// A test program links the qxi18n_allocation_counter object library to have it.
#pragma once

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define QX_COUNT_ALLOCATIONS 1
#endif

// Every allocation so far in the process, each counted once: operator new,
// the malloc family and ICU's heap (ICU's heap only, when not counted).
long qxHeapAllocationCount();

// The number of operator new calls so far in the process (0 when not counted).
long qxOperatorNewCount();

// Calls of malloc, calloc and realloc so far (0 when not counted), ICU's own
// excluded.
long qxMallocCount();

// Whether ICU accepted the counting memory hooks, and its allocations so far.
bool qxIcuAllocationsCounted();
long qxIcuAllocationCount();
