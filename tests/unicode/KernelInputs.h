// Inputs for the differential tests of the vector kernels: ASCII runs of every
// length around the vector widths mixed with characters of every UTF-8 length
// and with ill-formed bytes, placed at every alignment; and the UTF-16 and
// UTF-32 counterparts. A buffer with canary bytes around it shows any write
// outside the room a kernel was given.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace qxtest {

// Pieces that are not ASCII: well-formed characters and ill-formed bytes.
inline const std::vector<std::string>& nonAsciiPieces()
{
    static const std::vector<std::string> pieces = {
        "\xC3\xA9", "\xDF\xBF", "\xC2\x80", "\xE0\xA0\x80", "\xE2\x82\xAC", "\xEF\xBF\xBF", "\xED\x9F\xBF",
        "\xF0\x90\x80\x80", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF", "\xD0\x9F", "\xE6\x97\xA5",
        // ill-formed
        "\x80", "\xBF", "\xC0\xAF", "\xC1", "\xC3", "\xE2\x82", "\xE0\x80\x80", "\xED\xA0\x80", "\xF0\x8F\xBF\xBF",
        "\xF4\x90\x80\x80", "\xF5", "\xFF", "\xF0\x9F\x98", "\xE2\x82\xAC\x80"};
    return pieces;
}

// Text of ASCII runs (0 to maxRun bytes) and non-ASCII pieces, `length` bytes
// or a few more; `wellFormed` uses the first twelve pieces only.
inline std::string mixedText(std::mt19937& random, size_t length, size_t maxRun, bool wellFormed)
{
    const std::vector<std::string>& pieces = nonAsciiPieces();
    std::uniform_int_distribution<size_t> run(0, maxRun);
    std::uniform_int_distribution<size_t> piece(0, wellFormed ? 11 : pieces.size() - 1);
    std::uniform_int_distribution<int> letter(1, 127);
    std::string text;
    while (text.size() < length) {
        for (size_t n = run(random); n > 0; --n) {
            text += static_cast<char>(letter(random));
        }
        text += pieces[piece(random)];
    }
    return text;
}

// Well-formed and ill-formed mixes of every length up to 100 bytes, with
// short and long ASCII runs; pure ASCII of every length up to 100 with one
// non-ASCII piece at every position; some long texts.
inline std::vector<std::string> kernelTexts(uint32_t seed = 7)
{
    std::mt19937 random(seed);
    std::vector<std::string> texts;
    for (size_t length = 0; length <= 100; ++length) {
        for (size_t maxRun : {size_t(2), size_t(20), size_t(70)}) {
            for (bool wellFormed : {true, false}) {
                std::string text = mixedText(random, length, maxRun, wellFormed);
                text.resize(std::min(text.size(), length));
                texts.push_back(text);
            }
        }
        const std::string ascii(length, 'k');
        texts.push_back(ascii);
        for (size_t at = 0; at <= length; at += 1 + length / 16) {
            for (const std::string& piece : nonAsciiPieces()) {
                texts.push_back(ascii.substr(0, at) + piece + ascii.substr(at));
            }
        }
    }
    for (size_t length : {1000, 4095, 4096, 4097, 20000}) {
        texts.push_back(mixedText(random, length, 100, true));
        texts.push_back(mixedText(random, length, 300, false));
        texts.push_back(std::string(length, 'a'));
        texts.push_back(std::string(length - 1, 'a') + "\xC3");
    }
    return texts;
}

// UTF-16 counterparts: ASCII runs with BMP characters, pairs and unpaired
// surrogates at every position.
inline std::vector<std::u16string> kernelUnits(uint32_t seed = 11)
{
    static const char16_t kPieces[][3] = {{0xE9, 0, 0},   {0x7FF, 0, 0},       {0x800, 0, 0},       {0x20AC, 0, 0},
                                          {0xFFFF, 0, 0}, {0xD83D, 0xDE00, 0}, {0xDBFF, 0xDFFF, 0}, {0xD800, 0, 0},
                                          {0xDC00, 0, 0}, {0xDBFF, 0x41, 0},   {0xDC00, 0xD800, 0}, {0x80, 0, 0}};
    std::mt19937 random(seed);
    std::uniform_int_distribution<size_t> piece(0, sizeof kPieces / sizeof kPieces[0] - 1);
    std::uniform_int_distribution<int> letter(1, 127);
    std::vector<std::u16string> texts;
    for (size_t length = 0; length <= 80; ++length) {
        for (size_t maxRun : {size_t(1), size_t(12), size_t(40)}) {
            std::uniform_int_distribution<size_t> run(0, maxRun);
            std::u16string text;
            while (text.size() < length) {
                for (size_t n = run(random); n > 0; --n) {
                    text += static_cast<char16_t>(letter(random));
                }
                text += kPieces[piece(random)];
            }
            text.resize(length);
            texts.push_back(text);
        }
        const std::u16string ascii(length, u'k');
        texts.push_back(ascii);
        for (size_t at = 0; at <= length; at += 1 + length / 12) {
            for (const auto& p : kPieces) {
                texts.push_back(ascii.substr(0, at) + p + ascii.substr(at));
            }
        }
    }
    for (size_t length : {3000, 70000}) {
        std::u16string text(length, u'a');
        texts.push_back(text);
        text[length / 2] = 0xE9;
        texts.push_back(text);
        text[length - 1] = 0xD800;
        texts.push_back(text);
    }
    return texts;
}

// A buffer of `size` elements of T at element offset `offset` inside a larger
// one filled with a canary value: intact() tells whether anything outside the
// given room was written.
template <class T>
class Guarded {
public:
    Guarded(size_t size, size_t offset, T canary = static_cast<T>(0x5A))
        : m_storage(size + offset + 64, canary), m_size(size), m_offset(offset), m_canary(canary)
    {
    }

    T* data() { return m_storage.data() + m_offset; }

    bool intact() const
    {
        for (size_t i = 0; i < m_storage.size(); ++i) {
            if ((i < m_offset || i >= m_offset + m_size) && m_storage[i] != m_canary) {
                return false;
            }
        }
        return true;
    }

private:
    std::vector<T> m_storage;
    size_t m_size;
    size_t m_offset;
    T m_canary;
};

}  // namespace qxtest
