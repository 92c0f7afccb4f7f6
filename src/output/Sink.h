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

// The bytes offered since the reset: exact up to INT_MAX, above it when the
// count stopped at INT_MIN.
inline long long sinkOffered(const FixedSizeBuffer& sink)
{
    return static_cast<long long>(sinkCountBase(sink)) - sink.remaining;
}

// Copies `count` bytes; up to 16 with two overlapping moves of a word or half
// a word, without a call, as most fields and literal pieces are that short.
inline void copyBytes(char* to, const char* from, size_t count)
{
    if (count > 16) {
        memcpy(to, from, count);
    } else if (count >= 8) {
        uint64_t first;
        uint64_t last;
        memcpy(&first, from, sizeof first);
        memcpy(&last, from + count - sizeof last, sizeof last);
        memcpy(to, &first, sizeof first);
        memcpy(to + count - sizeof last, &last, sizeof last);
    } else if (count >= 4) {
        uint32_t first;
        uint32_t last;
        memcpy(&first, from, sizeof first);
        memcpy(&last, from + count - sizeof last, sizeof last);
        memcpy(to, &first, sizeof first);
        memcpy(to + count - sizeof last, &last, sizeof last);
    } else if (count != 0) {
        to[0] = from[0];
        to[count / 2] = from[count / 2];
        to[count - 1] = from[count - 1];
    }
}

// A FixedSizeBuffer at work: its state as the bytes that can still be stored
// and the bytes offered since it was taken, which stay in registers while the
// engine writes, and go back into the buffer once, at the end. `remaining`
// then has gone down by every offered byte and stopped at INT_MIN instead of
// wrapping, so a count past the int range never reads as output that fitted.
struct BoundedSink {
    char* cursor;
    size_t room;     // bytes that can still be stored before the reserved last one
    size_t offered;  // bytes offered since taken, held at SIZE_MAX
    int remaining;   // the buffer's count when taken

    explicit BoundedSink(const FixedSizeBuffer& buffer)
        : cursor(buffer.cursor), room(sinkRoom(buffer)), offered(0), remaining(buffer.remaining)
    {
    }

    void giveBack(FixedSizeBuffer& buffer) const
    {
        const unsigned long long left = static_cast<unsigned long long>(static_cast<long long>(remaining) - INT_MIN);
        buffer.cursor = cursor;
        buffer.remaining = offered >= left ? INT_MIN : static_cast<int>(remaining - static_cast<long long>(offered));
    }

    void offer(size_t bytes) { offered = bytes > SIZE_MAX - offered ? SIZE_MAX : offered + bytes; }
};

inline void sinkWrite(BoundedSink& sink, const char* bytes, size_t count)
{
    const size_t stored = count < sink.room ? count : sink.room;
    // Never reached with a null cursor: a sink without an array (the
    // measuring one) has no room.
    copyBytes(sink.cursor, bytes, stored);
    sink.cursor += stored;
    sink.room -= stored;
    sink.offer(count);
}

inline void sinkFill(BoundedSink& sink, char byte, size_t count)
{
    const size_t stored = count < sink.room ? count : sink.room;
    if (stored != 0) {
        memset(sink.cursor, byte, stored);  // NOLINT(clang-analyzer-core.NonNullParamChecker): as above
        sink.cursor += stored;
        sink.room -= stored;
    }
    sink.offer(count);
}

inline void sinkPut(BoundedSink& sink, char byte)
{
    if (sink.room != 0) {
        *sink.cursor++ = byte;
        --sink.room;
    }
    sink.offer(1);
}

// The single writes on a FixedSizeBuffer itself, for the renderers' bounded
// instances.
inline void sinkWrite(FixedSizeBuffer& sink, const char* bytes, size_t count)
{
    BoundedSink bounded(sink);
    sinkWrite(bounded, bytes, count);
    bounded.giveBack(sink);
}

inline void sinkFill(FixedSizeBuffer& sink, char byte, size_t count)
{
    BoundedSink bounded(sink);
    sinkFill(bounded, byte, count);
    bounded.giveBack(sink);
}

inline void sinkPut(FixedSizeBuffer& sink, char byte)
{
    BoundedSink bounded(sink);
    sinkPut(bounded, byte);
    bounded.giveBack(sink);
}

}  // namespace qx
