// The UTF-8 check with AVX2, built with -mavx2 and run only where the
// processor has it (NeedleScan::bestLevel). Each byte is judged with the one
// before it: three 16-entry tables, looked up by the high and the low half of
// the byte before and the high half of the byte itself, give the faults the
// pair may show (bits below), and their AND the faults it shows. Only the
// "second continuation byte" bit needs more context: a continuation byte may
// follow one only as the third or fourth byte of a character, that is where
// the byte two back leads a character of three bytes or more, or the byte
// three back one of four.
#if defined(__x86_64__)

#include "grep/WellFormedUtf8.h"

#include <immintrin.h>

#include <cstdint>
#include <cstring>

namespace qx::tool {
namespace {

// The faults of a pair (the byte before, the byte): each table entry holds
// those that its half allows, so that a fault survives the AND only when all
// three halves allow it.
constexpr uint8_t kTooShort = 1 << 0;          // a lead, then no continuation byte
constexpr uint8_t kTooLong = 1 << 1;           // ASCII, then a continuation byte
constexpr uint8_t kOverlong3 = 1 << 2;         // E0 80..9F
constexpr uint8_t kTooLarge = 1 << 3;          // F4 90..BF, F5..FF
constexpr uint8_t kSurrogate = 1 << 4;         // ED A0..BF
constexpr uint8_t kOverlong2 = 1 << 5;         // C0 or C1, then a continuation byte
constexpr uint8_t kTooLarge1000 = 1 << 6;      // F5..FF 80..8F
constexpr uint8_t kOverlong4 = 1 << 6;         // F0 80..8F
constexpr uint8_t kTwoContinuations = 1 << 7;  // a continuation byte after one
constexpr uint8_t kAfterAny = kTooShort | kTooLong | kTwoContinuations;

// Bytes as signed chars, for _mm256_setr_epi8.
constexpr char b(unsigned value)
{
    return static_cast<char>(static_cast<uint8_t>(value));
}

__m256i table(char v0, char v1, char v2, char v3, char v4, char v5, char v6, char v7, char v8, char v9, char v10,
              char v11, char v12, char v13, char v14, char v15)
{
    return _mm256_setr_epi8(v0, v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14, v15, v0, v1, v2, v3, v4,
                            v5, v6, v7, v8, v9, v10, v11, v12, v13, v14, v15);
}

struct Checker {
    // By the high half of the byte before.
    const __m256i before_high = table(b(kTooLong), b(kTooLong), b(kTooLong), b(kTooLong), b(kTooLong), b(kTooLong),
                                      b(kTooLong), b(kTooLong), b(kTwoContinuations), b(kTwoContinuations),
                                      b(kTwoContinuations), b(kTwoContinuations), b(kTooShort | kOverlong2),
                                      b(kTooShort), b(kTooShort | kOverlong3 | kSurrogate),
                                      b(kTooShort | kTooLarge | kTooLarge1000 | kOverlong4));
    // By the low half of the byte before.
    const __m256i before_low = table(
        b(kAfterAny | kOverlong3 | kOverlong2 | kOverlong4), b(kAfterAny | kOverlong2), b(kAfterAny), b(kAfterAny),
        b(kAfterAny | kTooLarge), b(kAfterAny | kTooLarge | kTooLarge1000), b(kAfterAny | kTooLarge | kTooLarge1000),
        b(kAfterAny | kTooLarge | kTooLarge1000), b(kAfterAny | kTooLarge | kTooLarge1000),
        b(kAfterAny | kTooLarge | kTooLarge1000), b(kAfterAny | kTooLarge | kTooLarge1000),
        b(kAfterAny | kTooLarge | kTooLarge1000), b(kAfterAny | kTooLarge | kTooLarge1000),
        b(kAfterAny | kTooLarge | kTooLarge1000 | kSurrogate), b(kAfterAny | kTooLarge | kTooLarge1000),
        b(kAfterAny | kTooLarge | kTooLarge1000));
    // By the high half of the byte itself.
    const __m256i own_high = table(
        b(kTooShort), b(kTooShort), b(kTooShort), b(kTooShort), b(kTooShort), b(kTooShort), b(kTooShort), b(kTooShort),
        b(kTooLong | kOverlong2 | kTwoContinuations | kOverlong3 | kTooLarge1000 | kOverlong4),
        b(kTooLong | kOverlong2 | kTwoContinuations | kOverlong3 | kTooLarge),
        b(kTooLong | kOverlong2 | kTwoContinuations | kSurrogate | kTooLarge),
        b(kTooLong | kOverlong2 | kTwoContinuations | kSurrogate | kTooLarge), b(kTooShort), b(kTooShort), b(kTooShort),
        b(kTooShort));
    const __m256i low_half = _mm256_set1_epi8(0x0F);
    // A lead at one of the last three places wants bytes after the block.
    const __m256i last_leads = _mm256_setr_epi8(b(0xFF), b(0xFF), b(0xFF), b(0xFF), b(0xFF), b(0xFF), b(0xFF), b(0xFF),
                                                b(0xFF), b(0xFF), b(0xFF), b(0xFF), b(0xFF), b(0xFF), b(0xFF), b(0xFF),
                                                b(0xFF), b(0xFF), b(0xFF), b(0xFF), b(0xFF), b(0xFF), b(0xFF), b(0xFF),
                                                b(0xFF), b(0xFF), b(0xFF), b(0xFF), b(0xFF), b(0xEF), b(0xDF), b(0xBF));

    __m256i faults = _mm256_setzero_si256();
    __m256i previous = _mm256_setzero_si256();  // the block before, zero bytes at first
    __m256i unfinished = _mm256_setzero_si256();

    // The bytes `n` places before each of `block`'s.
    template <int n>
    __m256i back(__m256i block) const
    {
        return _mm256_alignr_epi8(block, _mm256_permute2x128_si256(previous, block, 0x21), 16 - n);
    }

    void check(__m256i block)
    {
        if (_mm256_movemask_epi8(block) == 0) {
            // ASCII: only a character cut off at the end of the block before
            // is wrong.
            faults = _mm256_or_si256(faults, unfinished);
        } else {
            const __m256i before = back<1>(block);
            const __m256i pair = _mm256_and_si256(
                _mm256_and_si256(
                    _mm256_shuffle_epi8(before_high, _mm256_and_si256(_mm256_srli_epi16(before, 4), low_half)),
                    _mm256_shuffle_epi8(before_low, _mm256_and_si256(before, low_half))),
                _mm256_shuffle_epi8(own_high, _mm256_and_si256(_mm256_srli_epi16(block, 4), low_half)));
            // Only E0..FF two back and F0..FF three back leave 80..FF here.
            const __m256i third = _mm256_subs_epu8(back<2>(block), _mm256_set1_epi8(b(0xE0 - 0x80)));
            const __m256i fourth = _mm256_subs_epu8(back<3>(block), _mm256_set1_epi8(b(0xF0 - 0x80)));
            const __m256i wanted = _mm256_and_si256(_mm256_or_si256(third, fourth),
                                                    _mm256_set1_epi8(b(kTwoContinuations)));
            faults = _mm256_or_si256(faults, _mm256_xor_si256(pair, wanted));
        }
        unfinished = _mm256_subs_epu8(block, last_leads);
        previous = block;
    }
};

}  // namespace

bool isWellFormedUtf8Avx2(const char* data, size_t size)
{
    Checker checker;
    size_t at = 0;
    for (; size - at >= 32; at += 32) {
        checker.check(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at)));
    }
    if (at < size) {
        // The rest, followed by zero bytes: a character cut off at the end is
        // then too short.
        alignas(32) char rest[32] = {};
        memcpy(rest, data + at, size - at);
        checker.check(_mm256_load_si256(reinterpret_cast<const __m256i*>(rest)));
    } else {
        checker.faults = _mm256_or_si256(checker.faults, checker.unfinished);
    }
    return _mm256_testz_si256(checker.faults, checker.faults) != 0;
}

}  // namespace qx::tool

#endif
