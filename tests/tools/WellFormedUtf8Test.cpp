// The check of the lines grep prints answers as the library's UTF-8 iterator
// does, for every short sequence around the edges of well-formed UTF-8
// (overlong forms, surrogates, beyond U+10FFFF, cut characters) and for
// random lines, at every offset of the word-at-a-time steps.
#include "grep/WellFormedUtf8.h"

#include <qxi18n/text.h>

#include <gtest/gtest.h>

#include <random>
#include <string>

using qx::tool::isWellFormedUtf8;

namespace {

// The library's answer: no ill-formed sequence up to the end (the bytes hold
// no zero byte).
bool iteratorSaysWellFormed(const std::string& bytes)
{
    CQxUTF8CharIterator it(bytes.c_str());
    while (it.hasNext()) {
        if (it.next() < 0) {
            return false;
        }
    }
    return true;
}

TEST(WellFormedUtf8, AgreesWithTheLibrarysIterator)
{
    // Every sequence of up to three bytes from values at the edges.
    const unsigned char edges[] = {0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF,
                                   0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};
    for (const unsigned char a : edges) {
        for (const unsigned char b : edges) {
            for (const unsigned char c : edges) {
                for (const std::string prefix : {"", "abcdefgh", "abcdefghijk"}) {
                    const std::string bytes = prefix + std::string{char(a), char(b), char(c)};
                    for (size_t cut = prefix.size(); cut <= bytes.size(); ++cut) {
                        const std::string part = bytes.substr(0, cut);
                        ASSERT_EQ(isWellFormedUtf8(part.data(), part.size()), iteratorSaysWellFormed(part));
                    }
                }
            }
        }
    }
    std::mt19937 random(5);
    const std::string pieces[] = {"a",
                                  "xyzxyzxyz",
                                  "\xC3\xA9",
                                  "\xE2\x82\xAC",
                                  "\xF0\x9F\x98\x80",
                                  "\xED\x9F\xBF",
                                  "\xED\xA0\x80",
                                  "\xF4\x8F\xBF\xBF",
                                  "\xF4\x90\x80\x80",
                                  "\xC3",
                                  "\x80",
                                  "\xE0\x9F\xBF"};
    for (int round = 0; round < 20000; ++round) {
        std::string line;
        for (size_t k = random() % 12; k > 0; --k) {
            line += pieces[random() % (sizeof pieces / sizeof pieces[0])];
        }
        ASSERT_EQ(isWellFormedUtf8(line.data(), line.size()), iteratorSaysWellFormed(line)) << line;
    }
}

}  // namespace
