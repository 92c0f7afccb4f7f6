// The AVX2 level: 32-byte vectors, where the processor and the operating
// system offer them. This file alone is compiled with -mavx2; nothing in it
// is called unless the level was chosen (unicode/KernelChoice.cpp).
//
// Validation checks 32 bytes at once with the nibble-table method: three
// table look-ups classify every pair of neighbouring bytes, and the bytes two
// and three places back tell where a continuation byte must follow. UTF-16 to
// UTF-8 takes blocks of one- and two-byte characters too.
#if defined(__x86_64__)

#include "unicode/generic/EncodeShuffles.h"
#include "unicode/scalar/ScalarKernels.h"
#include "unicode/sse2/Sse2Steps.h"

#include <immintrin.h>

namespace qx {

namespace avx2 {
namespace {

// Two vectors a step: after the first block, the run is mostly long.
struct Avx2AsciiStops {
    static constexpr uintptr_t kWidth = 64;
    static constexpr unsigned kBits = 1;

    QX_UNWATCHED static uint64_t of(const char* block)
    {
        const __m256i first = _mm256_load_si256(reinterpret_cast<const __m256i*>(block));
        const __m256i second = _mm256_load_si256(reinterpret_cast<const __m256i*>(block + 32));
        const __m256i zero = _mm256_setzero_si256();
        const __m256i firstStop = _mm256_or_si256(first, _mm256_cmpeq_epi8(first, zero));
        const __m256i secondStop = _mm256_or_si256(second, _mm256_cmpeq_epi8(second, zero));
        return static_cast<uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(firstStop))) |
               static_cast<uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(secondStop))) << 32;
    }
};

QX_KERNEL QX_UNWATCHED AsciiRun asciiRunOfString(const char* text)
{
    return alignedAsciiRun<Avx2AsciiStops>(text);
}

QX_KERNEL size_t countLeadBytes(const char* text, size_t length)
{
    const __m256i limit = _mm256_set1_epi8(-65);
    size_t count = 0;
    size_t i = 0;
    while (length - i >= 32) {
        __m256i lanes = _mm256_setzero_si256();
        for (int blocks = 0; blocks < 255 && length - i >= 32; ++blocks, i += 32) {
            const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i));
            if (_mm256_movemask_epi8(block) == 0) {
                // ASCII: every byte leads.
                count += 32;
                continue;
            }
            lanes = _mm256_sub_epi8(lanes, _mm256_cmpgt_epi8(block, limit));
        }
        const __m256i sums = _mm256_sad_epu8(lanes, _mm256_setzero_si256());
        const __m128i half = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
        count += static_cast<size_t>(_mm_cvtsi128_si64(_mm_add_epi64(half, _mm_unpackhi_epi64(half, half))));
    }
    return count + sse2CountLeadBytes(text + i, length - i);
}

// Error bits of a pair (previous byte, byte), set by all three look-ups.
constexpr uint8_t kTooShort = 1 << 0;   // lead byte, then no continuation byte
constexpr uint8_t kTooLong = 1 << 1;    // ASCII, then a continuation byte
constexpr uint8_t kOverlong3 = 1 << 2;  // E0 80..9F
constexpr uint8_t kTooLarge = 1 << 3;   // F4 90..BF, F5..FF 90..BF
constexpr uint8_t kSurrogate = 1 << 4;  // ED A0..BF
constexpr uint8_t kOverlong2 = 1 << 5;  // C0 or C1, then a continuation byte
constexpr uint8_t kFour1000 = 1 << 6;   // F0 80..8F, F5..FF 80..8F
constexpr uint8_t kTwoConts = 1 << 7;   // a continuation byte after a continuation byte
constexpr uint8_t kCarry = kTooShort | kTooLong | kTwoConts;

#define QX_TABLE(a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p)                                             \
    _mm256_setr_epi8(static_cast<char>(a), static_cast<char>(b), static_cast<char>(c), static_cast<char>(d), \
                     static_cast<char>(e), static_cast<char>(f), static_cast<char>(g), static_cast<char>(h), \
                     static_cast<char>(i), static_cast<char>(j), static_cast<char>(k), static_cast<char>(l), \
                     static_cast<char>(m), static_cast<char>(n), static_cast<char>(o), static_cast<char>(p), \
                     static_cast<char>(a), static_cast<char>(b), static_cast<char>(c), static_cast<char>(d), \
                     static_cast<char>(e), static_cast<char>(f), static_cast<char>(g), static_cast<char>(h), \
                     static_cast<char>(i), static_cast<char>(j), static_cast<char>(k), static_cast<char>(l), \
                     static_cast<char>(m), static_cast<char>(n), static_cast<char>(o), static_cast<char>(p))

// The bytes of `block` moved N places towards its end, with the last N bytes
// of `previous` in front.
template <int N>
inline __m256i shiftIn(__m256i block, __m256i previous)
{
    return _mm256_alignr_epi8(block, _mm256_permute2x128_si256(previous, block, 0x21), 16 - N);
}

inline __m256i highNibbles(__m256i bytes)
{
    return _mm256_and_si256(_mm256_srli_epi16(bytes, 4), _mm256_set1_epi8(0x0F));
}

// Non-zero bytes where `block`, read after `previous`, breaks a sequence.
inline __m256i blockErrors(__m256i block, __m256i previous)
{
    const __m256i before1 = shiftIn<1>(block, previous);
    const __m256i firstHigh = _mm256_shuffle_epi8(
        QX_TABLE(kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTwoConts, kTwoConts,
                 kTwoConts, kTwoConts, kTooShort | kOverlong2, kTooShort, kTooShort | kOverlong3 | kSurrogate,
                 kTooShort | kTooLarge | kFour1000),
        highNibbles(before1));
    const __m256i firstLow = _mm256_shuffle_epi8(
        QX_TABLE(kCarry | kOverlong3 | kOverlong2 | kFour1000, kCarry | kOverlong2, kCarry, kCarry, kCarry | kTooLarge,
                 kCarry | kTooLarge | kFour1000, kCarry | kTooLarge | kFour1000, kCarry | kTooLarge | kFour1000,
                 kCarry | kTooLarge | kFour1000, kCarry | kTooLarge | kFour1000, kCarry | kTooLarge | kFour1000,
                 kCarry | kTooLarge | kFour1000, kCarry | kTooLarge | kFour1000,
                 kCarry | kTooLarge | kFour1000 | kSurrogate, kCarry | kTooLarge | kFour1000,
                 kCarry | kTooLarge | kFour1000),
        _mm256_and_si256(before1, _mm256_set1_epi8(0x0F)));
    const __m256i secondHigh = _mm256_shuffle_epi8(
        QX_TABLE(kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
                 kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kFour1000,
                 kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge,
                 kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
                 kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge, kTooShort, kTooShort, kTooShort,
                 kTooShort),
        highNibbles(block));
    const __m256i pairs = _mm256_and_si256(_mm256_and_si256(firstHigh, firstLow), secondHigh);
    // A continuation byte after a continuation byte is right exactly where the
    // byte two back leads three or more bytes, or the byte three back four.
    const __m256i third = _mm256_subs_epu8(shiftIn<2>(block, previous), _mm256_set1_epi8(static_cast<char>(0xE0 - 1)));
    const __m256i fourth = _mm256_subs_epu8(shiftIn<3>(block, previous), _mm256_set1_epi8(static_cast<char>(0xF0 - 1)));
    const __m256i mustContinue = _mm256_and_si256(
        _mm256_cmpgt_epi8(_mm256_or_si256(third, fourth), _mm256_setzero_si256()),
        _mm256_set1_epi8(static_cast<char>(0x80)));
    return _mm256_xor_si256(mustContinue, pairs);
}

#undef QX_TABLE

// Non-zero when the block ends inside a sequence that needs more bytes.
inline __m256i endsIncomplete(__m256i block)
{
    const __m256i limits = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                            -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, static_cast<char>(0xF0 - 1),
                                            static_cast<char>(0xE0 - 1), static_cast<char>(0xC0 - 1));
    return _mm256_subs_epu8(block, limits);
}

QX_KERNEL size_t validUtf8Prefix(const char* text, size_t length)
{
    if (length < 32) {
        return sse2ValidUtf8Prefix(text, length);
    }
    __m256i previous = _mm256_setzero_si256();
    __m256i incomplete = _mm256_setzero_si256();
    size_t i = 0;
    for (; length - i >= 32; i += 32) {
        const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i));
        __m256i errors = incomplete;
        if (_mm256_movemask_epi8(block) != 0) {
            errors = blockErrors(block, previous);
            incomplete = endsIncomplete(block);
        } else {
            incomplete = _mm256_setzero_si256();
        }
        if (!_mm256_testz_si256(errors, errors)) {
            return validFrom(text, boundaryBefore(text, i), length, noSkip);
        }
        previous = block;
        if (_mm256_movemask_epi8(block) == 0) {
            // After an ASCII block, ASCII runs are skipped four vectors at a time.
            while (length - i >= 32 + 128) {
                const __m256i* at = reinterpret_cast<const __m256i*>(text + i + 32);
                const __m256i last = _mm256_loadu_si256(at + 3);
                const __m256i any = _mm256_or_si256(_mm256_or_si256(_mm256_loadu_si256(at), _mm256_loadu_si256(at + 1)),
                                                    _mm256_or_si256(_mm256_loadu_si256(at + 2), last));
                if (_mm256_movemask_epi8(any) != 0) {
                    break;
                }
                previous = last;
                i += 128;
            }
        }
    }
    // The rest, padded with zero bytes: they also end any sequence left open.
    alignas(32) char tail[32] = {};
    memcpy(tail, text + i, length - i);
    const __m256i block = _mm256_load_si256(reinterpret_cast<const __m256i*>(tail));
    const __m256i errors = _mm256_or_si256(blockErrors(block, previous), incomplete);
    if (!_mm256_testz_si256(errors, errors)) {
        return validFrom(text, boundaryBefore(text, i), length, noSkip);
    }
    return length;
}

inline size_t avx2WidenBlock(const char* text, UChar* dest)
{
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text));
    __m256i* out = reinterpret_cast<__m256i*>(dest);
    _mm256_storeu_si256(out, _mm256_cvtepu8_epi16(_mm256_castsi256_si128(bytes)));
    _mm256_storeu_si256(out + 1, _mm256_cvtepu8_epi16(_mm256_extracti128_si256(bytes, 1)));
    return asciiCount(static_cast<unsigned>(_mm256_movemask_epi8(bytes)), 32);
}

inline size_t avx2WidenBlock(const char* text, UChar32* dest)
{
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text));
    const __m128i low = _mm256_castsi256_si128(bytes);
    const __m128i high = _mm256_extracti128_si256(bytes, 1);
    __m256i* out = reinterpret_cast<__m256i*>(dest);
    _mm256_storeu_si256(out, _mm256_cvtepu8_epi32(low));
    _mm256_storeu_si256(out + 1, _mm256_cvtepu8_epi32(_mm_srli_si128(low, 8)));
    _mm256_storeu_si256(out + 2, _mm256_cvtepu8_epi32(high));
    _mm256_storeu_si256(out + 3, _mm256_cvtepu8_epi32(_mm_srli_si128(high, 8)));
    return asciiCount(static_cast<unsigned>(_mm256_movemask_epi8(bytes)), 32);
}

// Whether the 64 bytes at `text` are all ASCII.
inline bool avx2AsciiPair(const char* text)
{
    const __m256i* at = reinterpret_cast<const __m256i*>(text);
    return _mm256_movemask_epi8(_mm256_or_si256(_mm256_loadu_si256(at), _mm256_loadu_si256(at + 1))) == 0;
}

// A block of 32 bytes; after an ASCII one, the ASCII run that follows, 64
// bytes a test, in one step: a step of the shared loop costs more than a
// widened block.
template <class Unit>
inline WidenStep avx2WidenStep(const char* text, Unit* dest, size_t room)
{
    if (room < 32) {
        return sse2WidenStep(text, dest, room);
    }
    const size_t ascii = avx2WidenBlock(text, dest);
    if (ascii != 32) {
        return {ascii, 32};
    }
    size_t done = 32;
    while (room - done >= 64 && avx2AsciiPair(text + done)) {
        avx2WidenBlock(text + done, dest + done);
        avx2WidenBlock(text + done + 32, dest + done + 32);
        done += 64;
    }
    return {done, done};
}

template <bool HandOver, class Unit>
QX_KERNEL Converted widen(const char* text, size_t length, Unit* dest, size_t capacity)
{
    return widenWith<HandOver>(text, length, dest, capacity, avx2WidenStep<Unit>);
}

// For each byte of a mask, the offsets of its set bits in order, zeros behind
// them.
struct SetBitOffsets {
    alignas(8) unsigned char offset[256][8];

    constexpr SetBitOffsets() : offset()
    {
        for (int mask = 0; mask < 256; ++mask) {
            int at = 0;
            for (int bit = 0; bit < 8; ++bit) {
                if ((mask >> bit & 1) != 0) {
                    offset[mask][at++] = static_cast<unsigned char>(bit);
                }
            }
        }
    }
};

constexpr SetBitOffsets kSetBitOffsets;

// For n = 0 to 8, the byte shuffle that moves the lanes of a vector n places
// up, zeros in front.
struct LaneShifts {
    alignas(16) signed char order[9][16];

    constexpr LaneShifts() : order()
    {
        for (int n = 0; n <= 8; ++n) {
            for (int lane = 0; lane < 16; ++lane) {
                order[n][lane] = static_cast<signed char>(lane < n ? -128 : lane - n);
            }
        }
    }
};

constexpr LaneShifts kLaneShifts;

// The offsets of the set bits of a 16-bit mask, in order, a byte each.
inline __m128i setBitOffsets(unsigned mask)
{
    const unsigned low = mask & 0xFF;
    const __m128i high = _mm_add_epi8(
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kSetBitOffsets.offset[mask >> 8])), _mm_set1_epi8(8));
    const __m128i shift = _mm_load_si128(reinterpret_cast<const __m128i*>(kLaneShifts.order[__builtin_popcount(low)]));
    return _mm_or_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(kSetBitOffsets.offset[low])),
                        _mm_shuffle_epi8(high, shift));
}

// The units of the characters of well-formed UTF-8 that end in the 16 bytes
// `block`; `back1` and `back2` are the 16 bytes one and two places before it,
// `ahead` those one place after it. Blocks are taken at fixed offsets, so that
// no block waits for the one before it to know where it starts. Each unit has
// a lane of its own, found by a shuffle from the offset that gives it: the
// last byte of a character, and for one of four bytes also its third byte,
// which gives the lead surrogate. The lane gathers the byte at its offset and
// the one or two before it that belong to its character, each belonging when
// the byte after it is a continuation byte, so that one form serves
// characters of one, two and three bytes: the lead's low four bits, then six
// bits of the byte before the last, then seven of the last (a continuation
// byte has its seventh bit clear). Lanes of a character of four bytes are
// mended afterwards. `recent` holds the leads of four bytes among the last
// three bytes of the block before, and is set for the next one. Stores 16
// units at `dest`; returns the units made.
inline size_t avx2WidenValidBlock(__m128i block, __m128i back1, __m128i back2, __m128i ahead, UChar* dest,
                                  unsigned& recent)
{
    // A byte ends a character when the byte after it is not a continuation
    // byte (80..BF, below -64 as a signed byte); F0..FF are -16 to -1.
    const __m128i continuation = _mm_set1_epi8(-64);
    const unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(ahead, _mm_set1_epi8(-65))));
    const unsigned fours = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpgt_epi8(block, _mm_set1_epi8(-17)))) &
                           static_cast<unsigned>(_mm_movemask_epi8(block));
    const unsigned lanes = ends | ((fours << 2 | recent >> 1) & 0xFFFF);
    const bool surrogates = (fours | recent) != 0;
    recent = fours >> 13;
    const __m128i offsets = setBitOffsets(lanes);
    const __m128i lastBytes = _mm_shuffle_epi8(block, offsets);
    const __m128i nextBytes = _mm_and_si128(_mm_shuffle_epi8(back1, offsets), _mm_cmpgt_epi8(continuation, lastBytes));
    const __m128i leadBytes = _mm_and_si128(_mm_shuffle_epi8(back2, offsets), _mm_cmpgt_epi8(continuation, nextBytes));
    const __m256i lead = _mm256_cvtepu8_epi16(leadBytes);
    const __m256i next = _mm256_cvtepu8_epi16(_mm_and_si128(nextBytes, _mm_set1_epi8(0x3F)));
    const __m256i last = _mm256_cvtepu8_epi16(_mm_and_si128(lastBytes, _mm_set1_epi8(0x7F)));
    __m256i units = _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(lead, 12), _mm256_slli_epi16(next, 6)), last);
    if (surrogates) {
        // The lane of a lead of four bytes (F0..F4) holds the lead surrogate's
        // ten bits above its lowest four, that of its last byte (a gathered
        // lead of 80..BF) the trail surrogate's ten bits. The lanes of the
        // compares are all ones or all zeros: and/andnot/or selects exactly
        // (see avx2EncodeTwoByteBlock).
        const __m256i leading = _mm256_cmpgt_epi16(lead, _mm256_set1_epi16(0xEF));
        const __m256i trailing = _mm256_andnot_si256(_mm256_cmpgt_epi16(lead, _mm256_set1_epi16(0xBF)),
                                                     _mm256_cmpgt_epi16(lead, _mm256_set1_epi16(0x7F)));
        const __m256i leadUnits = _mm256_add_epi16(_mm256_srli_epi16(units, 4),
                                                   _mm256_set1_epi16(static_cast<short>(0xD7C0)));
        const __m256i trailUnits = _mm256_or_si256(_mm256_and_si256(units, _mm256_set1_epi16(0x3FF)),
                                                   _mm256_set1_epi16(static_cast<short>(0xDC00)));
        units = _mm256_or_si256(_mm256_and_si256(leading, leadUnits), _mm256_andnot_si256(leading, units));
        units = _mm256_or_si256(_mm256_and_si256(trailing, trailUnits), _mm256_andnot_si256(trailing, units));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest), units);
    return static_cast<size_t>(__builtin_popcount(lanes));
}

// Well-formed UTF-8 into UTF-16, a unit of room a byte: sixteen bytes a step,
// ASCII widened at once; the last bytes one character at a time.
inline Converted avx2WidenValid(const char* text, size_t length, UChar* dest)
{
    size_t i = 0;
    size_t j = 0;
    unsigned recent = 0;
    if (length >= 17) {
        // Nothing comes before the first block.
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
        j = avx2WidenValidBlock(block, _mm_slli_si128(block, 1), _mm_slli_si128(block, 2),
                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 1)), dest, recent);
        i = 16;
    }
    for (; length - i >= 17; i += 16) {
        const char* at = text + i;
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        // After a lead of four bytes in the last three, the block starts
        // with a continuation byte: an ASCII block has nothing to mend.
        if (_mm_movemask_epi8(block) == 0) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + j), _mm256_cvtepu8_epi16(block));
            j += 16;
            continue;
        }
        j += avx2WidenValidBlock(block, _mm_loadu_si128(reinterpret_cast<const __m128i*>(at - 1)),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(at - 2)),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1)), dest + j, recent);
    }
    // The characters that end from `i` on are made one at a time, from the
    // start of the one that holds byte `i`; one of four bytes whose lead
    // surrogate a block made has it made again.
    size_t start = i;
    while (start > 0 && start < length && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
        --start;
    }
    if (start + 2 < i && static_cast<unsigned char>(text[start]) >= 0xF0) {
        --j;
    }
    const Converted rest = widenUnchecked(text + start, length - start, dest + j);
    return {start + rest.read, j + rest.written};
}

// Text of fewer bytes than this is widened by the scalar loop alone.
constexpr size_t kValidatedLeast = 2 * kHandOverLeast;

// The end of a stretch of about `most` bytes from `i` that no well-formed
// character crosses: the last byte up to three before `i + most` that is not
// a continuation byte (four continuation bytes in a row belong to no
// character that crosses their end).
inline size_t stretchEnd(const char* text, size_t i, size_t most)
{
    const size_t end = i + most;
    for (size_t k = 0; k < 4; ++k) {
        if ((static_cast<unsigned char>(text[end - k]) & 0xC0) != 0x80) {
            return end - k;
        }
    }
    return end;
}

// The character loop of text in other scripts: stretches of a few kilobytes
// are validated by the block check, then widened without checks while they
// are still in the first-level cache; the first ill-formed sequence ends the
// stretch there, as it ends the scalar loop.
QX_KERNEL __attribute__((noinline)) Converted widenValidatedStretches(const char* text, size_t length, UChar* dest)
{
    constexpr size_t kStretch = 8192;
    size_t i = 0;
    size_t j = 0;
    while (length - i >= kValidatedLeast) {
        const size_t end = length - i > kStretch ? stretchEnd(text, i, kStretch) : length;
        const size_t valid = i + validUtf8Prefix(text + i, end - i);
        const Converted done = avx2WidenValid(text + i, valid - i, dest + j);
        i += done.read;
        j += done.written;
        if (valid < end) {
            return {i, j};
        }
    }
    const Converted rest = scalarWidenUtf8Unchecked(text + i, length - i, dest + j);
    return {i + rest.read, j + rest.written};
}

// Below a few vectors of text the validation pass costs more than the blocks
// save: the scalar loop takes it, without the long loop's set-up.
QX_KERNEL Converted widenUtf8Unchecked(const char* text, size_t length, UChar* dest)
{
    return length < kValidatedLeast ? scalarWidenUtf8Unchecked(text, length, dest)
                                    : widenValidatedStretches(text, length, dest);
}

// Zero units; with `Ascii`, units of U+0080 and above too: those whose value
// less one (zero wrapping to FFFF) is 7F or more.
template <bool Ascii>
struct Avx2UnitStops {
    static constexpr uintptr_t kWidth = 32;
    static constexpr unsigned kBits = 1;

    static __m256i stopsOf(__m256i block)
    {
        if (Ascii) {
            const __m256i less = _mm256_sub_epi16(block, _mm256_set1_epi16(1));
            return _mm256_cmpeq_epi16(_mm256_max_epu16(less, _mm256_set1_epi16(0x7F)), less);
        }
        return _mm256_cmpeq_epi16(block, _mm256_setzero_si256());
    }

    QX_UNWATCHED static uint64_t of(const char* at)
    {
        const __m256i block = _mm256_load_si256(reinterpret_cast<const __m256i*>(at));
        return static_cast<uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(stopsOf(block))));
    }

    // Whether a unit of the four blocks at `at` stops: one test for all four.
    QX_UNWATCHED static bool anyOf4(const char* at)
    {
        const __m256i* blocks = reinterpret_cast<const __m256i*>(at);
        const __m256i a = _mm256_load_si256(blocks);
        const __m256i b = _mm256_load_si256(blocks + 1);
        const __m256i c = _mm256_load_si256(blocks + 2);
        const __m256i d = _mm256_load_si256(blocks + 3);
        if (Ascii) {
            const __m256i one = _mm256_set1_epi16(1);
            const __m256i most = _mm256_max_epu16(_mm256_max_epu16(_mm256_sub_epi16(a, one), _mm256_sub_epi16(b, one)),
                                                  _mm256_max_epu16(_mm256_sub_epi16(c, one), _mm256_sub_epi16(d, one)));
            return _mm256_movemask_epi8(stopsOf(_mm256_add_epi16(most, one))) != 0;
        }
        const __m256i least = _mm256_min_epu16(_mm256_min_epu16(a, b), _mm256_min_epu16(c, d));
        return _mm256_movemask_epi8(_mm256_cmpeq_epi16(least, _mm256_setzero_si256())) != 0;
    }
};

// The offset in bytes of the first unit `Stops` marks from `units` (an even
// address): single aligned blocks up to a 128-byte boundary, then four blocks
// a test (128 aligned bytes never cross a page), then the block that stops.
template <class Stops>
QX_UNWATCHED inline size_t unrolledUnitScan(const UChar* units)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(units);
    const char* block = reinterpret_cast<const char*>(address & ~uintptr_t{31});
    const unsigned skipped = static_cast<unsigned>(address & 31);
    uint64_t mask = Stops::of(block) >> skipped;
    if (mask != 0) {
        return static_cast<size_t>(__builtin_ctzll(mask));
    }
    size_t offset = 32 - skipped;
    for (block += 32; (reinterpret_cast<uintptr_t>(block) & 127) != 0; block += 32, offset += 32) {
        if ((mask = Stops::of(block)) != 0) {
            return offset + static_cast<size_t>(__builtin_ctzll(mask));
        }
    }
    while (!Stops::anyOf4(block)) {
        block += 128;
        offset += 128;
    }
    while ((mask = Stops::of(block)) == 0) {
        block += 32;
        offset += 32;
    }
    return offset + static_cast<size_t>(__builtin_ctzll(mask));
}

QX_KERNEL QX_UNWATCHED size_t utf16Length(const UChar* units)
{
    if ((reinterpret_cast<uintptr_t>(units) & 1) != 0) {
        return unitsBeforeZero(units);
    }
    return unrolledUnitScan<Avx2UnitStops<false>>(units) / 2;
}

// The ASCII start, then the terminator from the unit that ended it. Where the
// ASCII start ends in the first block, as in most short text, the zero is
// looked for in that block first, as it is loaded.
QX_KERNEL QX_UNWATCHED Utf16Extent utf16Extent(const UChar* units)
{
    using AsciiStops = Avx2UnitStops<true>;
    using ZeroStops = Avx2UnitStops<false>;
    const uintptr_t address = reinterpret_cast<uintptr_t>(units);
    if ((address & 1) != 0) {
        return {unitsBeforeZero(units), asciiUnitsBeforeZero(units)};
    }
    const char* block = reinterpret_cast<const char*>(address & ~uintptr_t{31});
    const unsigned skipped = static_cast<unsigned>(address & 31);
    const uint64_t stops = AsciiStops::of(block) >> skipped;
    if (stops != 0) {
        const unsigned ascii = static_cast<unsigned>(__builtin_ctzll(stops));
        const uint64_t zeros = (ZeroStops::of(block) >> skipped) >> ascii;
        if (zeros != 0) {
            return {(ascii + static_cast<size_t>(__builtin_ctzll(zeros))) / 2, ascii / 2u};
        }
        const UChar* next = reinterpret_cast<const UChar*>(block + 32);
        return {(32 - skipped + unrolledUnitScan<ZeroStops>(next)) / 2, ascii / 2u};
    }
    const size_t ascii = unrolledUnitScan<AsciiStops>(units) / 2;
    if (units[ascii] == 0) {
        return {ascii, ascii};
    }
    return {ascii + 1 + unrolledUnitScan<ZeroStops>(units + ascii + 1) / 2, ascii};
}

inline size_t avx2EncodeBlock(const UChar* units, char* dest)
{
    const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(units));
    const __m256i ascii = _mm256_cmpeq_epi16(_mm256_and_si256(block, _mm256_set1_epi16(static_cast<short>(0xFF80))),
                                             _mm256_setzero_si256());
    const __m128i bytes = _mm_packus_epi16(_mm256_castsi256_si128(block), _mm256_extracti128_si256(block, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest), bytes);
    return asciiUnits(~static_cast<unsigned>(_mm256_movemask_epi8(ascii)), 16);
}

// Two vectors of ASCII at once: one test, one pack, one store of 32 bytes.
inline bool avx2EncodeAsciiPair(const UChar* units, char* dest)
{
    const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(units));
    const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(units + 16));
    if (!_mm256_testz_si256(_mm256_or_si256(first, second), _mm256_set1_epi16(static_cast<short>(0xFF80)))) {
        return false;
    }
    // The pack interleaves the two vectors' halves; the permutation puts them back in order.
    const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest), bytes);
    return true;
}

// Eight units all below U+0800 (ASCII and two-byte characters: Latin,
// Greek, Cyrillic, Hebrew, Arabic): each unit is made into its one or two
// bytes in a 16-bit lane, and one shuffle packs them. Returns the bytes
// written (16 stored), or 0 when a unit is U+0800 or above.
inline size_t avx2EncodeTwoByteBlock(__m128i block, char* dest)
{
    if (!_mm_testz_si128(block, _mm_set1_epi16(static_cast<short>(0xF800)))) {
        return 0;
    }
    const __m128i twoBytes = _mm_cmpgt_epi16(block, _mm_set1_epi16(0x7F));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(twoBytes, _mm_setzero_si128())));
    const __m128i lead = _mm_or_si128(_mm_srli_epi16(block, 6), _mm_set1_epi16(0xC0));
    // The lanes of `twoBytes` are all ones or all zeros, so and/andnot/or
    // selects exactly; _mm_blendv_epi8 is not used because GCC folds it to a
    // test of its mask as plain char lanes, which -funsigned-char turns into
    // "never below zero".
    const __m128i first = _mm_or_si128(_mm_and_si128(twoBytes, lead), _mm_andnot_si128(twoBytes, block));
    const __m128i second = _mm_or_si128(_mm_and_si128(block, _mm_set1_epi16(0x3F)), _mm_set1_epi16(0x80));
    const __m128i pairs = _mm_or_si128(first, _mm_slli_epi16(second, 8));
    const __m128i order = _mm_load_si128(reinterpret_cast<const __m128i*>(kTwoByteShuffles.order[mask]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest), _mm_shuffle_epi8(pairs, order));
    return 8 + static_cast<size_t>(__builtin_popcount(mask));
}

// Eight units of the BMP, none a surrogate (any script's letters, CJK
// included): each made into its one to three bytes in a 32-bit lane, and two
// shuffles pack the lanes of each half. Stores 16 bytes at `dest` and at
// `dest` plus the first half's bytes (28 bytes of room at most); false, with
// nothing stored, when a unit is a surrogate.
inline bool avx2EncodeBmpBlock(__m128i block, char* dest, size_t& written)
{
    const __m128i surrogates = _mm_cmpeq_epi16(_mm_and_si128(block, _mm_set1_epi16(static_cast<short>(0xF800))),
                                               _mm_set1_epi16(static_cast<short>(0xD800)));
    if (!_mm_testz_si128(surrogates, surrogates)) {
        return false;
    }
    const __m256i u = _mm256_cvtepu16_epi32(block);
    const __m256i low = _mm256_or_si256(_mm256_and_si256(u, _mm256_set1_epi32(0x3F)), _mm256_set1_epi32(0x80));
    const __m256i middle = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(u, 6), _mm256_set1_epi32(0x3F)),
                                           _mm256_set1_epi32(0x80));
    const __m256i three = _mm256_or_si256(_mm256_or_si256(_mm256_srli_epi32(u, 12), _mm256_set1_epi32(0xE0)),
                                          _mm256_or_si256(_mm256_slli_epi32(middle, 8), _mm256_slli_epi32(low, 16)));
    const __m256i two = _mm256_or_si256(_mm256_or_si256(_mm256_srli_epi32(u, 6), _mm256_set1_epi32(0xC0)),
                                        _mm256_slli_epi32(low, 8));
    // The lanes of the compares are all ones or all zeros: and/andnot/or
    // selects exactly (see avx2EncodeTwoByteBlock).
    const __m256i twoOrMore = _mm256_cmpgt_epi32(u, _mm256_set1_epi32(0x7F));
    const __m256i threeBytes = _mm256_cmpgt_epi32(u, _mm256_set1_epi32(0x7FF));
    const __m256i upToTwo = _mm256_or_si256(_mm256_and_si256(twoOrMore, two), _mm256_andnot_si256(twoOrMore, u));
    const __m256i lanes = _mm256_or_si256(_mm256_and_si256(threeBytes, three),
                                          _mm256_andnot_si256(threeBytes, upToTwo));
    const unsigned many = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(twoOrMore)));
    const unsigned most = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(threeBytes)));
    const unsigned first = (many & 0xF) | (most & 0xF) << 4;
    const unsigned second = many >> 4 | (most >> 4) << 4;
    const __m128i firstBytes = _mm_shuffle_epi8(
        _mm256_castsi256_si128(lanes), _mm_load_si128(reinterpret_cast<const __m128i*>(kBmpShuffles.order[first])));
    const __m128i secondBytes = _mm_shuffle_epi8(
        _mm256_extracti128_si256(lanes, 1),
        _mm_load_si128(reinterpret_cast<const __m128i*>(kBmpShuffles.order[second])));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest), firstBytes);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + kBmpShuffles.length[first]), secondBytes);
    written = static_cast<size_t>(kBmpShuffles.length[first]) + kBmpShuffles.length[second];
    return true;
}

inline __m128i loadUnits(const UChar* units)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
}

inline size_t avx2EncodeTwoByteBlock(const UChar* units, char* dest)
{
    return avx2EncodeTwoByteBlock(loadUnits(units), dest);
}

inline bool avx2EncodeBmpBlock(const UChar* units, char* dest, size_t& written)
{
    return avx2EncodeBmpBlock(loadUnits(units), dest, written);
}

// A step starts with the block that fits its first unit: ASCII vectors for
// ASCII, the two-byte block otherwise, so that no block waits for another's
// result to know where it starts.
inline EncodeStep avx2EncodeStep(const UChar* units, char* dest, size_t left, size_t room)
{
    if (units[0] >= 0x80) {
        if (left >= 8 && room >= 28) {
            if (const size_t written = avx2EncodeTwoByteBlock(units, dest)) {
                return {8, written, 8};
            }
            size_t written = 0;
            if (avx2EncodeBmpBlock(units, dest, written)) {
                return {8, written, 8};
            }
        } else if (left >= 8 && room >= 16) {
            if (const size_t written = avx2EncodeTwoByteBlock(units, dest)) {
                return {8, written, 8};
            }
        }
        // Surrogates: a stretch of characters one at a time.
        return {0, 0, 32};
    }
    if (left >= 32 && room >= 32 && avx2EncodeAsciiPair(units, dest)) {
        return {32, 32, 32};
    }
    if (left >= 16 && room >= 16) {
        const size_t ascii = avx2EncodeBlock(units, dest);
        return {ascii, ascii, ascii};
    }
    return sse2EncodeStep(units, dest, left, room);
}

template <bool HandOver>
QX_KERNEL Converted encodeUtf16(const UChar* units, size_t count, char* dest, size_t capacity)
{
    return encodeUtf16With<HandOver>(units, count, dest, capacity, avx2EncodeStep);
}

QX_KERNEL Converted encodeUtf16Unchecked(const UChar* units, size_t count, char* dest)
{
    return encodeUncheckedWith(units, count, dest, [](const UChar* from, char* to, size_t& written) {
        return avx2EncodeBmpBlock(from, to, written);
    });
}

// Byte shuffles that move a block `s` bytes down (loaded from slide + 16 + s)
// and the block after it into the top `s` bytes (from slide + s); and a mask
// of the first `n` bytes (loaded from keep + 16 - n).
struct SlideTables {
    alignas(16) signed char slide[48];
    alignas(16) signed char keep[32];

    constexpr SlideTables() : slide(), keep()
    {
        for (int k = 0; k < 48; ++k) {
            slide[k] = static_cast<signed char>(k >= 16 && k < 32 ? k - 16 : -128);
        }
        for (int k = 0; k < 32; ++k) {
            keep[k] = static_cast<signed char>(k < 16 ? -1 : 0);
        }
    }
};

constexpr SlideTables kSlideTables;

inline __m128i loadSlide(const signed char* at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// The `count` units (1 to 8) at `units` (an even address), the lanes behind
// them zero. Only the aligned blocks that hold them are read (an aligned
// block never crosses into another page), so a text may end anywhere; their
// bytes outside the text decide nothing (QX_UNWATCHED, as in
// unicode/generic/AlignedScan.h).
QX_UNWATCHED inline __m128i loadFewUnits(const UChar* units, size_t count)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(units);
    const unsigned skipped = static_cast<unsigned>(address & 15);
    const __m128i* block = reinterpret_cast<const __m128i*>(address - skipped);
    __m128i lanes = _mm_shuffle_epi8(_mm_load_si128(block), loadSlide(kSlideTables.slide + 16 + skipped));
    if (skipped + 2 * count > 16) {
        lanes = _mm_or_si128(lanes,
                             _mm_shuffle_epi8(_mm_load_si128(block + 1), loadSlide(kSlideTables.slide + skipped)));
    }
    return _mm_and_si128(lanes, loadSlide(kSlideTables.keep + 16 - 2 * count));
}

inline bool hasSurrogate(__m128i block)
{
    const __m128i surrogates = _mm_cmpeq_epi16(_mm_and_si128(block, _mm_set1_epi16(static_cast<short>(0xF800))),
                                               _mm_set1_epi16(static_cast<short>(0xD800)));
    return !_mm_testz_si128(surrogates, surrogates);
}

// The units from `i` on of short text, one character at a time, after `j`
// bytes: a function apart that adds the offsets itself, so that the vector
// loops reach it by a jump and keep nothing for after the call.
QX_KERNEL __attribute__((noinline)) Converted encodeShortRest(const UChar* units, size_t count, char* dest, size_t i,
                                                              size_t j)
{
    const Converted rest = scalarEncodeUtf16Unchecked(units + i, count - i, dest + j);
    return {i + rest.read, j + rest.written};
}

// The units from `i` on of short text, whose next eight, in `block`, are of
// the BMP with one of U+0800 or above: eight a block by the block of the BMP
// (the text is likely to keep to its script), from a block with a surrogate
// one character at a time. Apart from the loop below, so that the
// loop of the scripts of two-byte characters sets up nothing for them.
QX_KERNEL QX_UNWATCHED __attribute__((noinline)) Converted encodeShortBmp(const UChar* units, size_t count, char* dest,
                                                                          size_t i, size_t j, __m128i block)
{
    for (;;) {
        size_t written = 0;
        avx2EncodeBmpBlock(block, dest + j, written);
        if (count - i <= 8) {
            return {count, j + written - (8 - (count - i))};
        }
        i += 8;
        j += written;
        block = count - i > 8 ? loadUnits(units + i) : loadFewUnits(units + i, count - i);
        if (hasSurrogate(block)) {
            return encodeShortRest(units, count, dest, i, j);
        }
    }
}

// Short text, eight units a block, all of them from vectors: the last block
// is padded with zero units, which make one zero byte each behind the text.
// From a block with a surrogate the rest goes one character at a time.
QX_KERNEL QX_UNWATCHED Converted encodeShortUtf16Unchecked(const UChar* units, size_t count, char* dest)
{
    if (count == 0 || (reinterpret_cast<uintptr_t>(units) & 1) != 0) {
        return scalarEncodeUtf16Unchecked(units, count, dest);
    }
    size_t i = 0;
    size_t j = 0;
    for (;;) {
        const size_t left = count - i;
        const __m128i block = left > 8 ? loadUnits(units + i) : loadFewUnits(units + i, left);
        const size_t written = avx2EncodeTwoByteBlock(block, dest + j);
        if (written == 0) {
            if (hasSurrogate(block)) {
                return encodeShortRest(units, count, dest, i, j);
            }
            return encodeShortBmp(units, count, dest, i, j, block);
        }
        if (left <= 8) {
            return {count, j + written - (8 - left)};
        }
        i += 8;
        j += written;
    }
}

typedef short Avx2Lanes __attribute__((vector_size(32)));

QX_KERNEL size_t utf8LengthOfUtf16(const UChar* units, size_t count)
{
    return pairedLength(units, count, 16,
                        [](const UChar* at, size_t blocks) { return savingsOf<Avx2Lanes>(at, blocks); });
}

// Four vectors a step: two packs, two stores of 32 bytes.
QX_KERNEL void narrowAscii(const UChar* units, size_t count, char* dest)
{
    size_t i = 0;
    for (; count - i >= 64; i += 64) {
        const __m256i* at = reinterpret_cast<const __m256i*>(units + i);
        const __m256i low = _mm256_packus_epi16(_mm256_loadu_si256(at), _mm256_loadu_si256(at + 1));
        const __m256i high = _mm256_packus_epi16(_mm256_loadu_si256(at + 2), _mm256_loadu_si256(at + 3));
        // The packs interleave the vectors' halves; the permutations put them back in order.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i), _mm256_permute4x64_epi64(low, 0xD8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + i + 32), _mm256_permute4x64_epi64(high, 0xD8));
    }
    sse2NarrowAscii(units + i, count - i, dest + i);
}

// The UTF-8 lengths of eight code points, a 32-bit lane each: 1 to 4 bytes,
// and U+FFFD's 3 for a negative value or one above U+10FFFF (a surrogate,
// which U+FFFD replaces too, takes three bytes either way).
inline __m256i pointLengths(__m256i points)
{
    const __m256i beyond = _mm256_or_si256(_mm256_cmpgt_epi32(points, _mm256_set1_epi32(0x10FFFF)),
                                           _mm256_cmpgt_epi32(_mm256_setzero_si256(), points));
    // Each compare that holds is -1: one byte more.
    const __m256i lengths = _mm256_sub_epi32(
        _mm256_sub_epi32(_mm256_sub_epi32(_mm256_set1_epi32(1), _mm256_cmpgt_epi32(points, _mm256_set1_epi32(0x7F))),
                         _mm256_cmpgt_epi32(points, _mm256_set1_epi32(0x7FF))),
        _mm256_cmpgt_epi32(points, _mm256_set1_epi32(0xFFFF)));
    return _mm256_or_si256(_mm256_and_si256(beyond, _mm256_set1_epi32(3)), _mm256_andnot_si256(beyond, lengths));
}

inline __m256i loadPoints(const UChar32* points)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(points));
}

// Eight points a step: ASCII at once; points of the BMP packed into UTF-16
// units and made into bytes by the blocks of UTF-16; eight with a point
// outside the BMP or an invalid one, and the last points, as the SSE2 level
// takes them. A block stores up to 28 bytes, which the room of 32 points or
// more left covers.
QX_KERNEL __attribute__((noinline)) size_t encodeLongUtf32(const UChar32* points, size_t count, char* dest)
{
    const __m256i low = _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 4, 8, 12, -1,
                                         -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 1, 1, 1, 1, 1);
    size_t i = 0;
    size_t j = 0;
    for (; count - i >= 32; i += 8) {
        const __m256i block = loadPoints(points + i);
        if (_mm256_testz_si256(block, _mm256_set1_epi32(~0x7F))) {
            const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(block, low), order);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(dest + j), _mm256_castsi256_si128(bytes));
            j += 8;
            continue;
        }
        size_t written = 0;
        if (_mm256_testz_si256(block, _mm256_set1_epi32(~0xFFFF))) {
            // The pack keeps each 128-bit half apart; the permutation puts
            // the halves' units together.
            const __m128i units = _mm256_castsi256_si128(
                _mm256_permute4x64_epi64(_mm256_packus_epi32(block, block), 0x08));
            if ((written = avx2EncodeTwoByteBlock(units, dest + j)) != 0 ||
                avx2EncodeBmpBlock(units, dest + j, written)) {
                j += written;
                continue;
            }
        }
        j += encodeUtf32With(points + i, 8, dest + j, 4, sse2EncodeAsciiPoints);
    }
    return j + encodeUtf32With(points + i, count - i, dest + j, 4, sse2EncodeAsciiPoints);
}

// Eight lengths a step, summed in the lanes and across them once a while;
// ASCII adds 1 a lane.
QX_KERNEL __attribute__((noinline)) size_t lengthOfLongUtf32(const UChar32* points, size_t count)
{
    size_t length = 0;
    size_t i = 0;
    while (count - i >= 8) {
        // A lane gains at most 4 a block: summed well before it overflows.
        __m256i sums = _mm256_setzero_si256();
        for (size_t blocks = 0; blocks < 65536 && count - i >= 8; ++blocks, i += 8) {
            const __m256i block = loadPoints(points + i);
            if (_mm256_testz_si256(block, _mm256_set1_epi32(~0x7F))) {
                sums = _mm256_add_epi32(sums, _mm256_set1_epi32(1));
            } else {
                sums = _mm256_add_epi32(sums, pointLengths(block));
            }
        }
        const __m128i half = _mm_add_epi32(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
        const __m128i pairs = _mm_add_epi32(half, _mm_unpackhi_epi64(half, half));
        length += static_cast<size_t>(
            static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_add_epi32(pairs, _mm_srli_epi64(pairs, 32)))));
    }
    return length + lengthOfUtf32With(points + i, count - i, 4, sse2AsciiPoints);
}

// Short text goes as the SSE2 level takes it, without the set-up of the
// vector loops.
QX_KERNEL size_t encodeUtf32(const UChar32* points, size_t count, char* dest)
{
    return count < 32 ? encodeUtf32With(points, count, dest, 4, sse2EncodeAsciiPoints)
                      : encodeLongUtf32(points, count, dest);
}

QX_KERNEL size_t utf8LengthOfUtf32(const UChar32* points, size_t count)
{
    return count < 32 ? lengthOfUtf32With(points, count, 4, sse2AsciiPoints) : lengthOfLongUtf32(points, count);
}

}  // namespace
}  // namespace avx2

extern const Kernels kAvx2Kernels;
const Kernels kAvx2Kernels = {
    SimdLevel::Avx2,
    "avx2",
    avx2::asciiRunOfString,
    avx2::countLeadBytes,
    avx2::validUtf8Prefix,
    avx2::widen<false, UChar>,
    avx2::widen<false, UChar32>,
    avx2::widen<true, UChar>,
    avx2::widenUtf8Unchecked,
    avx2::utf16Length,
    avx2::utf16Extent,
    avx2::encodeUtf16<false>,
    avx2::encodeUtf16<true>,
    avx2::encodeUtf16Unchecked,
    avx2::encodeShortUtf16Unchecked,
    avx2::utf8LengthOfUtf16,
    avx2::narrowAscii,
    avx2::encodeUtf32,
    avx2::utf8LengthOfUtf32,
};

}  // namespace qx

#endif
