// With -c: the characters a target encoding has, so that the others are
// dropped before conversion rather than through one callback each.
#pragma once

#include <unicode/ucnv.h>
#include <unicode/uset.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qx::tool {

// Once loaded, read by any thread.
class Repertoire {
public:
    Repertoire() = default;
    Repertoire(const Repertoire&) = delete;
    Repertoire& operator=(const Repertoire&) = delete;
    ~Repertoire();

    // False for a target in which every character has a form.
    bool load(UConverter* target);
    // The characters up to U+FFFF (UCS-2).
    void loadBmp();

    // Removes from units[0, end) every character without a form; returns the
    // new end. A lone surrogate stays for the converter to judge (a lead at
    // the end may meet its trail in the next call), except in the characters
    // up to U+FFFF, where no surrogate stays.
    size_t keepMappable(UChar* units, size_t end) const;

private:
    std::vector<uint64_t> m_bmp;
    USet* m_set = nullptr;
    bool m_bmpOnly = false;
};

}  // namespace qx::tool
