// A thread's memo of the last name it found in a name cache and the value it
// found: a caller that asks for one name many times gets it with one short
// compare, without hashing the name or walking the map. The value belongs to
// the cache, which must forget() the memo before it releases its values, and
// must not drop a value while the thread lives.
#pragma once

#include <cstddef>
#include <cstring>

namespace qx {

template <class Value>
struct LastNameMemo {
    static constexpr size_t kNameRoom = 48;
    char name[kNameRoom];
    Value value;  // null: nothing remembered

    // The remembered value when `other` is the remembered name, else null.
    // Names are short: a plain byte loop beats a call to strcmp here.
    Value find(const char* other) const
    {
        if (value == nullptr) {
            return nullptr;
        }
        for (size_t i = 0; i < kNameRoom; ++i) {
            if (name[i] != other[i]) {
                return nullptr;
            }
            if (other[i] == '\0') {
                return value;
            }
        }
        return nullptr;
    }

    // Remembers `found` for `other`; a name too long for the memo is not kept.
    void remember(const char* other, Value found)
    {
        const size_t length = strlen(other);
        if (length < kNameRoom) {
            memcpy(name, other, length + 1);
            value = found;
        }
    }

    void forget() { value = nullptr; }
};

}  // namespace qx
