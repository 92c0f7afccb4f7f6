// The format engine written again from its rules, slowly and plainly, for the
// format-engine and formatter targets: directive grammar, argument model,
// substitution texts, the number renderer and the text renderer, with the
// older six-byte UTF-8 check of reference/UnicodeReference.h. Text fields are
// measured in bytes, or in the grapheme clusters of an en_US character break
// iterator run over the text's UTF-16 copy (ill-formed UTF-8 as one U+FFFD per
// unit of reference/Utf8Reference.h).
#pragma once

#include "reference/UnicodeReference.h"
#include "reference/Utf8Reference.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace qxfuzz {

// Character boundaries of a text as byte offsets (the first is 0).
class CharacterMeasure {
public:
    CharacterMeasure()
    {
        UErrorCode status = U_ZERO_ERROR;
        m_iterator.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getUS(), status));
    }

    // Works through a table from UTF-16 offset to byte offset, since ICU reports boundaries in
    // UTF-16 units. For a two-byte letter followed by a four-byte emoji the table is 0, 2, 2, 6;
    // ICU's boundaries 0, 1, 3 become the byte offsets 0, 2, 6. Empty text gives just 0.
    std::vector<size_t> boundaries(const std::string& text) const
    {
        // UTF-16 offset -> byte offset, at every code point of the copy.
        std::vector<size_t> byteAt;
        for (const qxref::Utf8Unit& u : qxref::decodeUnits(text)) {
            byteAt.push_back(u.start);
            // A code point above U+FFFF takes two UTF-16 units, so it needs two entries; with one,
            // every later offset would be looked up one place too early.
            if (u.codePoint > 0xFFFF) {
                byteAt.push_back(u.start);
            }
        }
        // The last boundary is the length of the copy, one past its last unit, and needs an entry
        // of its own.
        byteAt.push_back(text.size());
        const icu::UnicodeString copy = icu::UnicodeString::fromUTF8(text);
        std::vector<size_t> result;
        // The iterator reads from the copy without owning it, so the copy has to live until the
        // loop ends.
        m_iterator->setText(copy);
        for (int32_t b = m_iterator->first(); b != icu::BreakIterator::DONE; b = m_iterator->next()) {
            result.push_back(byteAt[static_cast<size_t>(b)]);
        }
        return result;
    }

private:
    // Its text is replaced on each call of boundaries(), even though that method is const, so
    // calls on one object must not overlap.
    std::unique_ptr<icu::BreakIterator> m_iterator;
};

enum : int { kZero = 0x01, kPlus = 0x02, kSpace = 0x04, kSigned = 0x08, kLeft = 0x10, kAlt = 0x20, kUpper = 0x40 };

// Returns false for a base outside 2..16 (nothing appended).
inline bool referenceNumber(std::string& out, long long value, int base, int width, int precision, int flags)
{
    if (base < 2 || base > 16) {
        return false;
    }
    const char* alphabet = (flags & kUpper) ? "0123456789ABCDEF" : "0123456789abcdef";
    // Wider than int so that the subtractions below cannot overflow. A width of -1, meaning none,
    // leaves this negative and so yields no padding.
    long long room = width;
    std::string sign;
    unsigned long long magnitude = static_cast<unsigned long long>(value);
    if (flags & kSigned) {
        if (value < 0) {
            sign = "-";
            // Unsigned negation is defined even for the smallest long long. Without kSigned a
            // negative value keeps its two's complement bits: -1 in base 16 prints sixteen f's.
            magnitude = 0 - magnitude;
        } else if (flags & kPlus) {
            sign = "+";
        } else if (flags & kSpace) {
            sign = " ";
        }
        room -= static_cast<long long>(sign.size());
    }
    std::string prefix;
    if (flags & kAlt) {
        // The prefix is added for zero too, and the octal "0" comes on top of any zeros the
        // precision asks for.
        prefix = base == 16 ? ((flags & kUpper) ? "0X" : "0x") : base == 2 ? "0b" : base == 8 ? "0" : "";
        room -= static_cast<long long>(prefix.size());
    }
    std::string digits;
    // Runs at least once, so zero gives the digit "0" even with precision 0.
    do {
        digits.insert(digits.begin(), alphabet[magnitude % static_cast<unsigned>(base)]);
        magnitude /= static_cast<unsigned>(base);
    } while (magnitude != 0);
    const long long total = precision > static_cast<long long>(digits.size()) ? precision : digits.size();
    // For -42 with width 8 and precision 4, room is 7 and total 4, so pad is 3: "   -0042", or
    // "-0000042" with kZero.
    const long long pad = room - total;
    const bool left = (flags & kLeft) != 0;
    // Left alignment overrides kZero, but a given precision does not.
    const bool zeros = !left && (flags & kZero) != 0;
    if (pad > 0 && !left && !zeros) {
        out.append(static_cast<size_t>(pad), ' ');
    }
    out += sign;
    out += prefix;
    if (pad > 0 && zeros) {
        out.append(static_cast<size_t>(pad), '0');
    }
    out.append(static_cast<size_t>(total - static_cast<long long>(digits.size())), '0');
    out += digits;
    if (pad > 0 && left) {
        out.append(static_cast<size_t>(pad), ' ');
    }
    return true;
}

// Returns the width of the whole text (0 for null, which appends nothing).
inline int referenceText(std::string& out, const CharacterMeasure* measure, const char* text, int width, int precision,
                         int flags)
{
    if (text == nullptr) {
        return 0;
    }
    const std::string s(text);
    std::vector<size_t> cuts;  // byte offset after each character
    if (measure == nullptr) {
        for (size_t i = 1; i <= s.size(); ++i) {
            cuts.push_back(i);
        }
    } else if (!s.empty()) {
        cuts = measure->boundaries(s);
        // Drops the leading boundary 0, so that cuts[i] is the end of character i and the size is
        // the character count.
        cuts.erase(cuts.begin());
    }
    const int whole = static_cast<int>(cuts.size());
    const int shown = precision < 0 || precision >= whole ? whole : precision;
    // Zero characters are handled apart because the index would fall below 0. With a measure, a
    // two-byte letter followed by "a" has cuts 2 and 3, so precision 1 keeps 2 bytes.
    const size_t bytes = shown == whole ? s.size() : (shown == 0 ? 0 : cuts[static_cast<size_t>(shown) - 1]);
    const long long pad = static_cast<long long>(width) - shown;
    if (!(flags & kLeft) && pad > 0) {
        out.append(static_cast<size_t>(pad), ' ');
    }
    out.append(s, 0, bytes);
    if ((flags & kLeft) && pad > 0) {
        out.append(static_cast<size_t>(pad), ' ');
    }
    return whole;
}

// The whole output of one engine run.
inline std::string referenceFormat(const CharacterMeasure* measure, const char* format, int count,
                                   const char* const* args)
{
    std::string out;
    // The next unused argument; "%%" and directives left without an argument do not advance it.
    int index = 0;
    const char* p = format;
    while (*p != '\0') {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        ++p;
        if (*p == '%') {
            out += '%';
            ++p;
            continue;
        }
        int flags = 0;
        for (;; ++p) {
            // strchr also finds the terminating zero of its string, so the end of the format is
            // tested separately; otherwise the index into bits would be 5, past its end.
            const char* at = strchr("-+ #0", *p);
            if (*p == '\0' || at == nullptr) {
                break;
            }
            const int bits[] = {kLeft, kPlus, kSpace, kAlt, kZero};
            flags |= bits[at - "-+ #0"];
        }
        if (*p == '\0') {
            break;
        }
        // -1 means not given, which the text branch below tells apart from 0.
        int width = -1;
        int precision = -1;
        bool explicitNumber = false;
        if (*p >= '0' && *p <= '9') {
            char* end = nullptr;
            width = static_cast<int>(strtol(p, &end, 10));
            p = end;
            explicitNumber = true;
        }
        if (*p == '.') {
            ++p;
            // A bare "." means precision 0 but leaves explicitNumber false: "%.d" still copies its
            // argument, while "%.s" shows none of it.
            precision = 0;
            if (*p >= '0' && *p <= '9') {
                char* end = nullptr;
                precision = static_cast<int>(strtol(p, &end, 10));
                p = end;
                explicitNumber = true;
            }
        }
        // Size modifiers are skipped without effect on the value; "h" and "l" may be doubled, "L"
        // may not.
        if (*p == 'L') {
            ++p;
        } else if (*p == 'l' || *p == 'h') {
            const char modifier = *p++;
            if (*p == modifier) {
                ++p;
            }
        }
        if (*p == '\0') {
            break;
        }
        const char letter = *p++;
        bool numeric = true;
        int parseBase = 10;
        int printBase = 10;
        switch (letter) {
        case 'd':
        case 'i':
            flags |= kSigned;
            break;
        case 'u':
        // "z" is a conversion letter here, not a modifier, so "%zu" prints a number followed by a
        // literal "u".
        case 'z':
            break;
        case 'x':
            printBase = 16;
            explicitNumber = true;
            break;
        case 'X':
            flags |= kUpper;
            printBase = 16;
            explicitNumber = true;
            break;
        case 'o':
            printBase = 8;
            explicitNumber = true;
            break;
        case 'b':
            printBase = 2;
            explicitNumber = true;
            break;
        case 'p':
            // The argument is read as hexadecimal but printed in decimal: "1f" gives 31.
            parseBase = 16;
            explicitNumber = true;
            break;
        default:
            numeric = false;
            break;
        }
        if (index >= count) {
            // With no argument left, only the percent sign and the letter are written: "%-5d"
            // comes out as "%d".
            out += '%';
            out += letter;
            continue;
        }
        const char* arg = args[index++];
        if (numeric) {
            if (arg == nullptr) {
                out += "<null>";
            } else if (explicitNumber || (!(flags & kSigned) && arg[0] == '-')) {
                char* end = nullptr;
                const long long value = strtoll(arg, &end, parseBase);
                // Trailing characters make the argument not a number; an empty argument passes and
                // counts as 0.
                if (*end != '\0') {
                    out += "<NAN>";
                } else {
                    referenceNumber(out, value, printBase, width, precision, flags);
                }
            } else {
                out += arg;
            }
            continue;
        }
        if (arg == nullptr) {
            // Replaced before the width and precision apply, so "%.3s" on null gives "<nu"; a
            // numeric directive writes the whole marker.
            arg = "<null>";
        }
        // A plain directive copies the bytes without the UTF-8 check; only measuring needs
        // well-formed text.
        if (width == -1 && precision == -1) {
            out += arg;
        } else if (arg[0] == '\0' || qxref::isOldUtf8(arg)) {
            referenceText(out, measure, arg, width, precision, flags);
        } else {
            out += "<Not a UTF-8 string>";
            out += arg;
        }
    }
    return out;
}

// Arguments of a run: texts, any of them null.
struct Arguments {
    // Runs parallel to isNull: both need an entry for each argument, and the text of a null one is
    // ignored.
    std::vector<std::string> texts;
    std::vector<bool> isNull;
    std::vector<const char*> pointers;

    // Call after the last change to texts or isNull: the pointers refer into the strings, and
    // growing the vector or editing a string can invalidate them.
    void finish()
    {
        pointers.clear();
        for (size_t i = 0; i < texts.size(); ++i) {
            pointers.push_back(isNull[i] ? nullptr : texts[i].c_str());
        }
    }
};

// True when `format` holds a run of more than `digits` decimal digits: such
// widths make outputs too large for a fuzzing run, and say nothing new.
inline bool hasLongNumber(const std::string& format, size_t digits)
{
    size_t run = 0;
    for (char c : format) {
        // Counts digits anywhere, not just in directives. With a limit of 3, "%100d" passes and
        // "%1000d" is reported.
        run = c >= '0' && c <= '9' ? run + 1 : 0;
        if (run > digits) {
            return true;
        }
    }
    return false;
}

}  // namespace qxfuzz
