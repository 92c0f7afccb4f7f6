// What tests read from a result holder beyond c_str() and size(): whether the
// result is in the inline array, and the result as bytes.
#pragma once

#include <string>

// True when the current result lives inside the object (its inline array).
template <class Holder>
bool isInline(const Holder& holder)
{
    const char* begin = reinterpret_cast<const char*>(&holder);
    const char* result = reinterpret_cast<const char*>(holder.c_str());
    return result >= begin && result < begin + sizeof(Holder);
}

// The result of a byte holder, zero bytes included.
template <class Holder>
std::string bytesOf(const Holder& holder)
{
    return std::string(holder.c_str(), static_cast<size_t>(holder.size()));
}
