// grep's needle search: every level this processor runs finds what a test at
// every byte finds, for needles of every kind of byte set (single bytes,
// both cases of a letter, ranges, sets no vector probe can test), one needle
// or several, at every start and end of texts placed against an unreadable
// page, so that no load reaches beyond the text.
#include "grep/NeedleScan.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <random>
#include <string>

using namespace qx::tool;

namespace {

const NeedleScan::Level kLevels[] = {NeedleScan::Level::Scalar, NeedleScan::Level::Sse2, NeedleScan::Level::Avx2,
                                     NeedleScan::Level::Neon};

const char* levelName(NeedleScan::Level level)
{
    return level == NeedleScan::Level::Scalar ? "scalar"
           : level == NeedleScan::Level::Sse2 ? "SSE2"
           : level == NeedleScan::Level::Avx2 ? "AVX2"
                                              : "NEON";
}

// A byte set of one of the kinds the planner tells apart, from `alphabet`.
ByteSet randomSet(std::mt19937& random, const std::string& alphabet)
{
    const unsigned char byte = static_cast<unsigned char>(alphabet[random() % alphabet.size()]);
    ByteSet set = ByteSet::of(byte);
    switch (random() % 6) {
    case 0:
    case 1:
        break;  // one byte
    case 2:
        set.add(static_cast<unsigned char>(byte ^ 0x20));  // a letter's two cases, or a look-alike pair
        break;
    case 3:
        set = ByteSet::range(byte, static_cast<unsigned char>(std::min(255, byte + int(random() % 4))));
        break;
    case 4:
        set.add(ByteSet::range(0x80, 0xBF));  // a byte or a continuation byte
        break;
    default:
        // Three scattered bytes: more than two ranges.
        set.add(static_cast<unsigned char>(alphabet[random() % alphabet.size()]));
        set.add(static_cast<unsigned char>(byte + 2));
        set.add(static_cast<unsigned char>(byte + 4));
        break;
    }
    return set;
}

// A page of text followed by a page that cannot be read.
class GuardedText {
public:
    GuardedText() : m_page(static_cast<size_t>(sysconf(_SC_PAGESIZE)))
    {
        void* memory = mmap(nullptr, 2 * m_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory != MAP_FAILED) {
            m_memory = static_cast<char*>(memory);
            mprotect(m_memory + m_page, m_page, PROT_NONE);
        }
    }
    ~GuardedText()
    {
        if (m_memory != nullptr) {
            munmap(m_memory, 2 * m_page);
        }
    }
    bool ready() const { return m_memory != nullptr; }
    // `text` placed so that it ends where the unreadable page begins.
    const char* place(const std::string& text)
    {
        char* at = m_memory + m_page - text.size();
        memcpy(at, text.data(), text.size());
        return at;
    }

private:
    size_t m_page;
    char* m_memory = nullptr;
};

TEST(NeedleScan, EveryLevelFindsWhatATestAtEveryByteFinds)
{
    GuardedText guarded;
    ASSERT_TRUE(guarded.ready());
    std::mt19937 random(20240104);
    const std::string alphabets[] = {"ab", "abcAB_-", std::string("xyz\xC3\xA9\x80\xFF\n", 9)};
    size_t found = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::string& alphabet = alphabets[round % 3];
        NeedleSet needles(1 + random() % (round % 4 == 0 ? NeedlePlan::kMaxNeedles : 2));
        for (Needle& needle : needles) {
            needle.resize(1 + random() % (round % 5 == 0 ? 40 : 5));
            for (ByteSet& set : needle) {
                set = randomSet(random, alphabet);
            }
        }
        std::string text(random() % 300, 'a');
        for (char& c : text) {
            c = alphabet[random() % alphabet.size()];
        }
        // Sometimes a needle itself, written into the text.
        if (!text.empty() && round % 2 == 0) {
            const Needle& needle = needles[random() % needles.size()];
            const size_t at = random() % text.size();
            for (size_t i = 0; i < needle.size() && at + i < text.size(); ++i) {
                unsigned byte = 0;
                while (!needle[i].has(static_cast<unsigned char>(byte))) {
                    ++byte;
                }
                text[at + i] = static_cast<char>(byte);
            }
        }
        const char* placed = guarded.place(text);
        const size_t start = text.empty() ? 0 : random() % (text.size() + 1);
        const char* begin = placed + start;
        const char* end = placed + text.size();
        const char* expected = findNeedlesByteByByte(needles, begin, end);
        found += expected != end;
        for (const NeedleScan::Level level : kLevels) {
            if (!NeedleScan::levelAvailable(level)) {
                continue;
            }
            const NeedleScan scan(needles, level);
            ASSERT_FALSE(scan.empty());
            ASSERT_EQ(scan.find(begin, end) - placed, expected - placed)
                << levelName(level) << " round " << round << ", " << needles.size() << " needles";
        }
    }
    // Both answers come up often.
    EXPECT_GT(found, 500u);
    EXPECT_LT(found, 2500u);
}

TEST(NeedleScan, FindsTheFirstPlaceInLongTexts)
{
    // A needle beyond the first vectors and the unrolled steps, at every
    // distance from the start, and a decoy that differs in its last byte.
    const NeedleSet needles = {{ByteSet::of('T'), ByteSet::of('O'), ByteSet::of('D'), ByteSet::of('O')}};
    for (const NeedleScan::Level level : kLevels) {
        if (!NeedleScan::levelAvailable(level)) {
            continue;
        }
        const NeedleScan scan(needles, level);
        for (size_t at = 0; at < 200; ++at) {
            std::string text(300, '.');
            text.replace(at / 2, 4, "TODX");
            text.replace(at, 4, "TODO");
            const char* found = scan.find(text.data(), text.data() + text.size());
            EXPECT_EQ(found - text.data(), static_cast<std::ptrdiff_t>(at)) << levelName(level);
        }
    }
}

TEST(NeedleScan, SetsItCannotTakeGiveAnEmptyScan)
{
    EXPECT_TRUE(NeedleScan(NeedleSet()).empty());
    EXPECT_TRUE(NeedleScan(NeedleSet{Needle()}).empty());
    EXPECT_TRUE(NeedleScan(NeedleSet(NeedlePlan::kMaxNeedles + 1, Needle{ByteSet::of('a')})).empty());
    EXPECT_TRUE(NeedleScan(NeedleSet{Needle(NeedlePlan::kMaxLength + 1, ByteSet::of('a'))}).empty());
    const NeedleScan empty;
    const char text[] = "abc";
    EXPECT_EQ(empty.find(text, text + 3), text + 3);
}

}  // namespace
