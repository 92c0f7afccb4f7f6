// Counts the allocations made through operator new, so that tests can show a
// path allocates nothing. Sanitizer runtimes replace operator new themselves,
// so the count exists only in plain builds (QX_COUNT_ALLOCATIONS); a test
// program links the qxi18n_allocation_counter object library to have it.
#pragma once

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define QX_COUNT_ALLOCATIONS 1
#endif

// The number of operator new calls so far in the process (0 when not counted).
long qxOperatorNewCount();
