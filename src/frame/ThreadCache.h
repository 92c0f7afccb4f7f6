// The per-thread caches: a map from a name to a cached value, or one object,
// under a thread-local key. Only the owning thread reads or writes its slot, so
// nothing here takes a lock; a hit computes one hash and allocates nothing.
#pragma once

#include <qxi18n/frame.h>

#include <boost/unordered_map.hpp>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace qx {

using NameKey = CharPtrWithHash<true, '\0'>;

template <class Value>
using NameMap = boost::unordered_map<NameKey, Value, NameKey::hash, NameKey::equal>;

// What a map cache adds to lookup-and-insert. The default is the cache that
// owns its values and lends them: nothing happens when a value is handed out,
// a value the cache cannot store is released, and the map has no bound.
struct LentValues {
    static constexpr std::size_t kEvictAbove = std::numeric_limits<std::size_t>::max();
    static constexpr bool kReleaseUnstored = true;
    template <class Value>
    static void handOut(Value&)
    {
    }
};

// A map cache whose values are released by `Release` (a no-op for values that
// clean up in their destructor), with the additions of `Policy`: a bound
// (kEvictAbove), a hook run on every value handed out from the map (handOut),
// and whether a value that could not be stored is released (kReleaseUnstored)
// or stays with whoever made it. Keys point to private strdup copies.
template <class Value, void (*Release)(Value&), class Policy = LentValues>
class ThreadMapCache {
public:
    using Map = NameMap<Value>;

    // The calling thread's map, created empty on first use.
    static Map& map(const CpaTls& tls)
    {
        Map* map = static_cast<Map*>(tls.get());
        if (map == nullptr) {
            map = new Map();
            tls.set(map);
        }
        return *map;
    }

    // The value cached for `name` on this thread, or the one `make(Value&)`
    // creates. A creation that returns false caches nothing and gives null, so a
    // later request tries again; so does a key that cannot be copied.
    //
    // A miss that finds more than Policy::kEvictAbove entries first evicts one,
    // even when the creation then fails: the map's first entry, cheap to reach
    // (no recency or age is kept).
    template <class Make>
    static Value* findOrCreate(const CpaTls& tls, const char* name, Make&& make)
    {
        Map& entries = map(tls);
        const NameKey key(name);
        auto found = entries.find(key);
        if (found != entries.end()) {
            Policy::handOut(found->second);
            return &found->second;
        }
        if (entries.size() > Policy::kEvictAbove) {
            evictFirst(entries);
        }
        Value value{};
        if (!make(value)) {
            return nullptr;
        }
        char* copy = strdup(name);
        if (copy == nullptr) {
            if (Policy::kReleaseUnstored) {
                Release(value);
            }
            return nullptr;
        }
        Value* stored = nullptr;
        try {
            stored = &entries.emplace(NameKey(copy, key.hashValue()), std::move(value)).first->second;
        } catch (...) {
            Release(value);
            free(copy);
            throw;
        }
        Policy::handOut(*stored);
        return stored;
    }

    // Thread-exit clean-up: releases every value, frees the key copies and the map.
    static void destroy(void* slot)
    {
        Map* entries = static_cast<Map*>(slot);
        if (entries == nullptr) {
            return;
        }
        for (auto& entry : *entries) {
            Release(entry.second);
            free(const_cast<char*>(entry.first.name()));
        }
        delete entries;
    }

private:
    static void evictFirst(Map& entries)
    {
        const auto victim = entries.begin();
        char* victimKey = const_cast<char*>(victim->first.name());
        Value victimValue = std::move(victim->second);
        entries.erase(victim);
        free(victimKey);
        Release(victimValue);
    }
};

// A single-object cache: the slot's object, or the one `make()` returns, stored
// in the slot. Null when `make()` fails or the slot cannot hold the object
// (pthread_setspecific may need memory); such an object goes to `release`, since
// nothing would free it at thread exit.
template <class Object, class Slot, class Make, class Release>
Object* threadObject(const Slot& slot, Make&& make, Release&& release)
{
    if (Object* object = static_cast<Object*>(slot.get())) {
        return object;
    }
    Object* object = make();
    if (object != nullptr && slot.set(object) != 0) {
        release(object);
        return nullptr;
    }
    return object;
}

template <class Value>
void releaseNothing(Value&)
{
}

template <class Pointer>
void deleteValue(Pointer& value)
{
    delete value;
}

}  // namespace qx
