// Counts allocations, so that tests can show a path allocates nothing:
// - ICU's heap, through its memory hooks (they forward to malloc), installed
//   when the test program starts, in every build;
// - operator new calls, in plain builds only (QX_COUNT_ALLOCATIONS): sanitizer
//   runtimes replace operator new themselves.
// A test program links the qxi18n_allocation_counter object library to have it.
#pragma once

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define QX_COUNT_ALLOCATIONS 1
#endif

// The number of operator new calls so far in the process (0 when not counted).
long qxOperatorNewCount();

// Whether ICU accepted the counting memory hooks, and its allocations so far.
bool qxIcuAllocationsCounted();
long qxIcuAllocationCount();
