// What every fuzz target uses to report a disagreement with its oracle: a
// message naming the check, the values in hexadecimal where bytes matter, and
// abort(), which libFuzzer records as a crash together with the input.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace qxfuzz {

inline std::string hex(const void* bytes, size_t count)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < count; ++i) {
        if (i != 0) {
            text.push_back(' ');
        }
        text.push_back(digits[p[i] >> 4]);
        text.push_back(digits[p[i] & 15]);
    }
    return text;
}

inline std::string hex(const std::string& bytes)
{
    return hex(bytes.data(), bytes.size());
}

[[noreturn]] inline void mismatch(const char* what, const std::string& detail)
{
    fprintf(stderr, "oracle mismatch: %s\n%s\n", what, detail.c_str());
    fflush(stderr);
    abort();
}

// Aborts with `what` and the two byte strings when they differ.
inline void expectBytes(const char* what, const std::string& actual, const std::string& expected,
                        const std::string& context = std::string())
{
    if (actual != expected) {
        mismatch(what, context + "\n  library: " + hex(actual) + "\n  oracle:  " + hex(expected));
    }
}

template <class T>
inline void expectEqual(const char* what, const T& actual, const T& expected,
                        const std::string& context = std::string())
{
    if (!(actual == expected)) {
        mismatch(what, context + "\n  library: " + std::to_string(actual) + "\n  oracle:  " + std::to_string(expected));
    }
}

inline void expectTrue(const char* what, bool condition, const std::string& context = std::string())
{
    if (!condition) {
        mismatch(what, context);
    }
}

}  // namespace qxfuzz
