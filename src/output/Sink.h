// The two output sinks of the format engine and the field renderers: a
// std::string that grows, and FixedSizeBuffer, which counts every byte offered
// but stores only what fits before the byte reserved for the terminating NUL.
#pragma once

#include <qxi18n/output.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

namespace qx {

inline void sinkReset(std::string& sink)
{
    sink.clear();
}

// A capacity beyond INT_MAX counts from INT_MAX: no output longer than that can
// be reported anyway, and the count of offered bytes stays exact below it.
inline int sinkCountBase(const FixedSizeBuffer& sink)
{
    return sink.capacity > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(sink.capacity);
}

inline void sinkReset(FixedSizeBuffer& sink)
{
    sink.cursor = sink.start;
    sink.remaining = sinkCountBase(sink);
}

inline void sinkWrite(std::string& sink, const char* bytes, size_t count)
{
    sink.append(bytes, count);
}

inline void sinkFill(std::string& sink, char byte, size_t count)
{
    sink.append(count, byte);
}

inline void sinkPut(std::string& sink, char byte)
{
    sink.push_back(byte);
}

// Bytes the bounded sink can still store. Derived from the cursor, not from
// `remaining`, so that no count of offered bytes (even one that wrapped the
// 32-bit counter) can move a write past the array.
inline size_t sinkRoom(const FixedSizeBuffer& sink)
{
    const size_t used = static_cast<size_t>(sink.cursor - sink.start);
    return sink.capacity > used + 1 ? sink.capacity - 1 - used : 0;
}

// `remaining` goes down by every offered byte and stops at INT_MIN instead of
// wrapping, so a count past the int range never reads as output that fitted.
inline void sinkCountOffered(FixedSizeBuffer& sink, size_t count)
{
    const long long left = static_cast<long long>(sink.remaining) - static_cast<long long>(INT_MIN);
    sink.remaining = count >= static_cast<unsigned long long>(left)
                         ? INT_MIN
                         : static_cast<int>(static_cast<long long>(sink.remaining) - static_cast<long long>(count));
}

// The bytes offered since the reset: exact up to INT_MAX, above it when the
// count stopped at INT_MIN.
inline long long sinkOffered(const FixedSizeBuffer& sink)
{
    return static_cast<long long>(sinkCountBase(sink)) - sink.remaining;
}

inline void sinkWrite(FixedSizeBuffer& sink, const char* bytes, size_t count)
{
    const size_t room = sinkRoom(sink);
    const size_t stored = count < room ? count : room;
    if (stored != 0) {
        // Never reached with a null cursor: a sink without an array (the
        // measuring one) has capacity 0, so it has no room.
        memcpy(sink.cursor, bytes, stored);  // NOLINT(clang-analyzer-core.NonNullParamChecker)
        sink.cursor += stored;
    }
    sinkCountOffered(sink, count);
}

inline void sinkFill(FixedSizeBuffer& sink, char byte, size_t count)
{
    const size_t room = sinkRoom(sink);
    const size_t stored = count < room ? count : room;
    if (stored != 0) {
        memset(sink.cursor, byte, stored);  // NOLINT(clang-analyzer-core.NonNullParamChecker): as above
        sink.cursor += stored;
    }
    sinkCountOffered(sink, count);
}

inline void sinkPut(FixedSizeBuffer& sink, char byte)
{
    if (sinkRoom(sink) != 0) {
        *sink.cursor++ = byte;
    }
    sinkCountOffered(sink, 1);
}

}  // namespace qx
