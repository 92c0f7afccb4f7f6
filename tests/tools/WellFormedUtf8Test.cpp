// The check of the lines grep prints answers as the library's UTF-8 iterator
// does, in each of its forms, for every short sequence around the edges of
// well-formed UTF-8 (overlong forms, surrogates, beyond U+10FFFF, cut
// characters) at every offset of the word-at-a-time steps and of the vector
// form's 32-byte blocks, and for random lines.
#include "grep/WellFormedUtf8.h"

#include "grep/NeedleScan.h"

#include <qxi18n/text.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

using qx::tool::NeedleScan;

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

using Form = bool (*)(const char*, size_t);

// The forms this processor runs, by name.
std::vector<std::pair<const char*, Form>> forms()
{
    std::vector<std::pair<const char*, Form>> all = {{"scalar", qx::tool::isWellFormedUtf8Scalar},
                                                     {"chosen", qx::tool::isWellFormedUtf8}};
    if (NeedleScan::levelAvailable(NeedleScan::Level::Avx2)) {
        all.emplace_back("avx2", qx::tool::isWellFormedUtf8Avx2);
    }
    return all;
}

TEST(WellFormedUtf8, EdgeSequencesAtEveryBlockOffset)
{
    const unsigned char edges[] = {0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF,
                                   0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};
    // Prefixes that put the sequence across the scalar form's words and the
    // vector form's blocks; one of them ends in a whole character of three
    // bytes, so that the byte two back of the sequence is no ASCII.
    std::vector<std::string> prefixes;
    for (const size_t length : {0, 8, 11, 29, 30, 31, 32, 33, 61, 63}) {
        prefixes.push_back(std::string(length, 'a'));
    }
    prefixes.push_back(std::string(28, 'a') + "\xE2\x82\xAC");
    for (const auto& [name, form] : forms()) {
        for (const unsigned char a : edges) {
            for (const unsigned char b : edges) {
                for (const unsigned char c : edges) {
                    for (const std::string& prefix : prefixes) {
                        const std::string bytes = prefix + std::string{char(a), char(b), char(c)};
                        for (size_t cut = prefix.size(); cut <= bytes.size(); ++cut) {
                            const std::string part = bytes.substr(0, cut);
                            ASSERT_EQ(form(part.data(), part.size()), iteratorSaysWellFormed(part))
                                << name << ": " << testing::PrintToString(part);
                        }
                    }
                }
            }
        }
    }
}

TEST(WellFormedUtf8, RandomLinesOfWellAndIllFormedPieces)
{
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
                                  "\xE0\x9F\xBF",
                                  "\xF0\x8F\xBF\xBF",
                                  "\xE6\x97\xA5\xE6\x9C\xAC"};
    for (const auto& [name, form] : forms()) {
        std::mt19937 random(5);
        for (int round = 0; round < 40000; ++round) {
            std::string line;
            for (size_t k = random() % 40; k > 0; --k) {
                line += pieces[random() % (sizeof pieces / sizeof pieces[0])];
            }
            ASSERT_EQ(form(line.data(), line.size()), iteratorSaysWellFormed(line))
                << name << ": " << testing::PrintToString(line);
        }
    }
}

}  // namespace
