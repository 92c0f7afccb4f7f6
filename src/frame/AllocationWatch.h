// Whether memory ran out during a stretch of ICU calls. ICU reports some
// failures of its own allocations only by a missing or damaged result (a field
// left out of a formatted text, a formatter with a fallback pattern), so what
// it makes while memory runs out is neither trusted nor cached. A failing
// malloc sets errno to ENOMEM; everything else leaves the caller's errno as it
// was.
#pragma once

#include <cerrno>

namespace qx {

class AllocationWatch {
public:
    AllocationWatch() : m_saved(errno) { errno = 0; }
    // ENOMEM stays for an enclosing watch to see.
    ~AllocationWatch()
    {
        if (errno != ENOMEM) {
            errno = m_saved;
        }
    }
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;

    bool failed() const { return errno == ENOMEM; }

private:
    int m_saved;
};

}  // namespace qx
