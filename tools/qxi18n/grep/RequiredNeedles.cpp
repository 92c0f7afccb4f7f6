#include "grep/RequiredNeedles.h"

#include "grep/LeadingSettings.h"
#include "grep/NeedleScan.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace qx::tool {

namespace {

constexpr size_t kMaxNeedles = NeedlePlan::kMaxNeedles;
constexpr size_t kMaxLength = RequiredNeedles::kMaxLength;
// Groups nested deeper than PCRE2 allows by default are not read.
constexpr int kMaxDepth = 250;

// A set of needles, or nothing known ("known" false).
struct Needles {
    bool known = false;
    NeedleSet items;
};

// What is known of the texts that a part of an expression matches:
//   exact     every match is one of these (an empty one: the empty text);
//   prefix    every match begins with one of these;
//   suffix    every match ends with one of these;
//   required  every match holds one of these.
// `required` holds no empty needle; in `prefix` and `suffix` an empty one
// stands for the empty match, of which nothing more is known ("x*" begins
// with x or is empty), so that an item after or before it is seen beside
// both. A set with an empty needle is never searched for. A needle may end with a byte set
// holding the bytes that end lines (lineEnds()), which there stand for the
// end of the line: needles are then looked for in the line with its end.
struct Facts {
    Needles exact, prefix, suffix, required;
    // An assertion (\b, $, a lookahead) that sees the text after it: that
    // text begins with one of `peek` (a line end byte for the line's end)
    // where the byte before it is in `peekAfter`.
    Needles peek;
    ByteSet peekAfter;
    // An item that matches one character: the ASCII characters it matches,
    // all of them (`oneCharacter` false: not known).
    bool oneCharacter = false;
    ByteSet asciiMatches;
    // A zero-width assertion, which matches the empty text only where it holds.
    bool condition = false;
    // Whether it holds a quantifier, or alternatives.
    bool repeats = false;
    bool branches = false;
    // Whether it holds an atomic group or a possessive quantifier, after
    // which PCRE2 tries no other way: some texts of `exact` may then match
    // nowhere ("(?>a|ab)c" never matches "abc").
    bool commits = false;
};

bool hasEmpty(const Needles& needles)
{
    for (const Needle& needle : needles.items) {
        if (needle.empty()) {
            return true;
        }
    }
    return false;
}

// Known, not empty, no needle empty: a set a search can look for.
bool usable(const Needles& needles)
{
    return needles.known && !needles.items.empty() && !hasEmpty(needles);
}

Needles orNothing(const Needles& needles)
{
    return usable(needles) ? needles : Needles();
}

// Known and not empty, though a needle may be: texts a match may begin or
// end with.
Needles textsOrNothing(const Needles& needles)
{
    return needles.known && !needles.items.empty() ? needles : Needles();
}

void addUnique(NeedleSet& set, const Needle& needle)
{
    if (std::find(set.begin(), set.end(), needle) == set.end()) {
        set.push_back(needle);
    }
}

Needles one(const Needle& needle)
{
    Needles needles;
    needles.known = true;
    needles.items.push_back(needle);
    return needles;
}

// How a needle longer than kMaxLength is cut: not at all (the set is then not
// known), to its front or to its back.
enum class Cut { Never, KeepFront, KeepBack };

// Every needle of `a` followed by every needle of `b`.
Needles cross(const Needles& a, const Needles& b, Cut cut)
{
    if (!a.known || !b.known || a.items.size() * b.items.size() > kMaxNeedles) {
        return Needles();
    }
    Needles result;
    result.known = true;
    for (const Needle& x : a.items) {
        for (const Needle& y : b.items) {
            Needle joined = x;
            joined.insert(joined.end(), y.begin(), y.end());
            if (joined.size() > kMaxLength) {
                if (cut == Cut::Never) {
                    return Needles();
                }
                if (cut == Cut::KeepFront) {
                    joined.resize(kMaxLength);
                } else {
                    joined.erase(joined.begin(), joined.end() - static_cast<std::ptrdiff_t>(kMaxLength));
                }
            }
            addUnique(result.items, joined);
        }
    }
    return result;
}

Needles unite(const Needles& a, const Needles& b);

// The prefixes (suffixes) of a match made of an item whose prefixes
// (suffixes) are `item`, and of `other` where the item is empty.
Needles orWhereEmpty(const Needles& item, const Needles& other)
{
    if (!hasEmpty(item)) {
        return item;
    }
    Needles nonEmpty;
    nonEmpty.known = true;
    for (const Needle& needle : item.items) {
        if (!needle.empty()) {
            nonEmpty.items.push_back(needle);
        }
    }
    return nonEmpty.items.empty() ? textsOrNothing(other) : unite(nonEmpty, textsOrNothing(other));
}

Needles unite(const Needles& a, const Needles& b)
{
    if (!a.known || !b.known) {
        return Needles();
    }
    Needles result = a;
    for (const Needle& needle : b.items) {
        addUnique(result.items, needle);
    }
    if (result.items.size() > kMaxNeedles) {
        return Needles();
    }
    return result;
}

// How rare a place where a needle of the set lies is, in bits. A needle
// counts mostly by its three rarest positions, as the words of text are not
// random letters, and a little by the others; every further needle costs the
// scan a little.
double rarity(const Needles& needles)
{
    double share = 0;
    for (const Needle& needle : needles.items) {
        std::vector<double> bits;
        for (const ByteSet& set : needle) {
            bits.push_back(byteSetBits(set));
        }
        std::sort(bits.begin(), bits.end(), std::greater<double>());
        double sum = 0;
        for (size_t i = 0; i < bits.size(); ++i) {
            sum += i < 3 ? bits[i] : bits[i] / 4;
        }
        share += std::exp2(-sum);
    }
    return -std::log2(share) - static_cast<double>(needles.items.size() - 1) * 0.5;
}

// Whether `inner` lies in `outer` at some place: where `outer` lies, so does
// `inner`.
bool holds(const Needle& outer, const Needle& inner)
{
    for (size_t at = 0; at + inner.size() <= outer.size(); ++at) {
        bool fits = true;
        for (size_t i = 0; i < inner.size() && fits; ++i) {
            for (unsigned word = 0; word < 4; ++word) {
                fits = fits && (outer[at + i].word(word) & ~inner[i].word(word)) == 0;
            }
        }
        if (fits) {
            return true;
        }
    }
    return false;
}

// A set of needles one of which a match holds, without those that hold
// another of the set: a text that holds one of them holds that other too.
Needles withoutHolders(const Needles& needles)
{
    Needles result;
    result.known = needles.known;
    for (size_t i = 0; i < needles.items.size(); ++i) {
        bool holder = false;
        for (size_t j = 0; j < needles.items.size() && !holder; ++j) {
            // Of two that hold each other (the same needle), the first stays.
            holder = j != i && holds(needles.items[i], needles.items[j]) &&
                     (j < i || !holds(needles.items[j], needles.items[i]));
        }
        if (!holder) {
            result.items.push_back(needles.items[i]);
        }
    }
    return result;
}

// The rarest of the sets as needles one of which every match holds.
Needles rarest(std::initializer_list<const Needles*> candidates)
{
    Needles best;
    double bestRarity = 0;
    for (const Needles* candidate : candidates) {
        if (!usable(*candidate)) {
            continue;
        }
        Needles needles = withoutHolders(*candidate);
        const double bits = rarity(needles);
        if (!best.known || bits > bestRarity) {
            best = std::move(needles);
            bestRarity = bits;
        }
    }
    return best;
}

// The exact set where known, else the prefixes (suffixes).
const Needles& prefixOrExact(const Facts& facts)
{
    return facts.exact.known ? facts.exact : facts.prefix;
}

const Needles& suffixOrExact(const Facts& facts)
{
    return facts.exact.known ? facts.exact : facts.suffix;
}

Facts anything()
{
    return Facts();
}

Facts emptyText()
{
    Facts facts;
    facts.exact = one(Needle());
    return facts;
}

Facts text(const Needle& needle)
{
    Facts facts;
    facts.exact = facts.prefix = facts.suffix = facts.required = one(needle);
    return facts;
}

// One character of the ASCII characters `set`.
Facts asciiCharacter(const ByteSet& set)
{
    Facts facts = text(Needle{set});
    facts.oneCharacter = true;
    facts.asciiMatches = set;
    return facts;
}

// A character of several possible lengths, which begins with a byte of
// `first` and ends with one of `last`; `ascii` the ASCII ones among them.
Facts anyLengthCharacter(const ByteSet& ascii, const ByteSet& first, const ByteSet& last)
{
    Facts facts;
    facts.prefix = facts.required = one(Needle{first});
    facts.suffix = one(Needle{last});
    facts.oneCharacter = true;
    facts.asciiMatches = ascii;
    return facts;
}

// A zero-width assertion after which the text begins with one of `peek`
// where the byte before it is in `after`.
Facts assertion(const Needles& peek, const ByteSet& after)
{
    Facts facts = emptyText();
    facts.peek = peek;
    facts.peekAfter = after;
    facts.condition = true;
    return facts;
}

// A zero-width assertion that says nothing of the text after it.
Facts condition()
{
    return assertion(Needles(), ByteSet());
}

// The bytes that may end a line: a line feed, or a zero byte (-z).
ByteSet lineEnds()
{
    ByteSet set = ByteSet::of('\n');
    set.add('\0');
    return set;
}

ByteSet allBytes()
{
    return ByteSet::range(0, 0xFF);
}

ByteSet complement(const ByteSet& set)
{
    ByteSet result;
    for (unsigned byte = 0; byte < 256; ++byte) {
        if (!set.has(static_cast<unsigned char>(byte))) {
            result.add(static_cast<unsigned char>(byte));
        }
    }
    return result;
}

bool within(const ByteSet& set, const ByteSet& outer)
{
    for (unsigned byte = 0; byte < 256; ++byte) {
        if (set.has(static_cast<unsigned char>(byte)) && !outer.has(static_cast<unsigned char>(byte))) {
            return false;
        }
    }
    return true;
}

// The needles that end every match of `a` followed by those that may come
// after the assertion `b`, when the byte before `b` is known to allow them.
Needles beforeAssertion(const Facts& a, const Facts& b)
{
    const Needles ends = orNothing(suffixOrExact(a));
    if (!b.peek.known || !ends.known) {
        return Needles();
    }
    for (const Needle& needle : ends.items) {
        if (!within(needle.back(), b.peekAfter)) {
            return Needles();
        }
    }
    return cross(ends, b.peek, Cut::KeepBack);
}

// The empty text and nothing else: no assertion.
bool isEmptyText(const Facts& facts)
{
    return facts.exact.known && facts.exact.items.size() == 1 && facts.exact.items[0].empty() && !facts.condition;
}

Facts concat(const Facts& a, const Facts& b)
{
    // The empty text keeps what is known of a lone item (a lookahead's one
    // character, an assertion's view).
    if (isEmptyText(a)) {
        return b;
    }
    if (isEmptyText(b)) {
        return a;
    }
    Facts result;
    result.exact = cross(a.exact, b.exact, Cut::Never);
    if (a.exact.known) {
        result.prefix = orNothing(cross(a.exact, prefixOrExact(b), Cut::KeepFront));
        if (!result.prefix.known) {
            result.prefix = orNothing(a.exact);
        }
    } else {
        result.prefix = orWhereEmpty(a.prefix, prefixOrExact(b));
    }
    if (b.exact.known) {
        result.suffix = orNothing(cross(suffixOrExact(a), b.exact, Cut::KeepBack));
        if (!result.suffix.known) {
            result.suffix = orNothing(b.exact);
        }
    } else {
        result.suffix = orWhereEmpty(b.suffix, suffixOrExact(a));
    }
    const Needles across = cross(suffixOrExact(a), prefixOrExact(b), Cut::KeepFront);
    const Needles peeked = beforeAssertion(a, b);
    result.required = rarest(
        {&a.required, &b.required, &across, &peeked, &result.exact, &result.prefix, &result.suffix});
    result.condition = a.condition || b.condition;
    result.repeats = a.repeats || b.repeats;
    result.branches = a.branches || b.branches;
    result.commits = a.commits || b.commits;
    return result;
}

Facts alternate(const Facts& a, const Facts& b)
{
    Facts result;
    result.exact = unite(a.exact, b.exact);
    result.prefix = textsOrNothing(unite(textsOrNothing(prefixOrExact(a)), textsOrNothing(prefixOrExact(b))));
    result.suffix = textsOrNothing(unite(textsOrNothing(suffixOrExact(a)), textsOrNothing(suffixOrExact(b))));
    const Needles both = unite(a.required, b.required);
    result.required = rarest({&both, &result.exact, &result.prefix, &result.suffix});
    result.condition = a.condition || b.condition;
    result.repeats = a.repeats || b.repeats;
    result.branches = true;
    result.commits = a.commits || b.commits;
    return result;
}

// What `repeat` knows of the texts.
Facts repeatedTexts(const Facts& facts, long min, long max)
{
    if (max == 0) {
        return emptyText();
    }
    if (min == 0) {
        Facts result;
        if (max == 1) {
            result.exact = unite(facts.exact, one(Needle()));
        }
        // Where it is not empty, it begins and ends as the item does.
        result.prefix = textsOrNothing(unite(textsOrNothing(prefixOrExact(facts)), one(Needle())));
        result.suffix = textsOrNothing(unite(textsOrNothing(suffixOrExact(facts)), one(Needle())));
        result.condition = facts.condition;
        return result;
    }
    Facts result;
    result.condition = facts.condition;
    if (min == max && facts.exact.known) {
        result.exact = facts.exact;
        // Needles grow with each copy, so that the set is soon unknown, unless
        // all are empty.
        for (long i = 1; i < min && i <= static_cast<long>(kMaxLength) && result.exact.known; ++i) {
            result.exact = cross(result.exact, facts.exact, Cut::Never);
        }
    }
    result.prefix = orNothing(prefixOrExact(facts));
    result.suffix = orNothing(suffixOrExact(facts));
    const Needles across = min >= 2 ? cross(suffixOrExact(facts), prefixOrExact(facts), Cut::KeepFront) : Needles();
    result.required = rarest({&facts.required, &result.exact, &result.prefix, &result.suffix, &across});
    return result;
}

// `facts` repeated at least `min` and at most `max` times (max < 0: no limit).
Facts repeat(const Facts& facts, long min, long max)
{
    Facts result = repeatedTexts(facts, min, max);
    result.repeats = true;
    result.branches = facts.branches;
    result.commits = facts.commits;
    return result;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

uint32_t hexValue(char digit)
{
    return static_cast<uint32_t>(isDigit(digit) ? digit - '0' : (digit | 0x20) - 'a' + 10);
}

bool isAsciiAlnum(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The bytes of the ASCII members of \d, \w, \s, \h and \v (`type`).
ByteSet asciiMembers(char type)
{
    ByteSet set;
    switch (type) {
    case 'd':
        set = ByteSet::range('0', '9');
        break;
    case 'w':
        set = ByteSet::range('0', '9');
        set.add(ByteSet::range('A', 'Z'));
        set.add(ByteSet::range('a', 'z'));
        set.add('_');
        break;
    case 's':
        set = ByteSet::range('\t', '\r');
        set.add(' ');
        break;
    case 'h':
        set.add('\t');
        set.add(' ');
        break;
    case 'v':
        set = ByteSet::range('\n', '\r');
        break;
    default:
        break;
    }
    return set;
}

ByteSet leadBytes()
{
    return ByteSet::range(0xC2, 0xF4);
}

ByteSet continuationBytes()
{
    return ByteSet::range(0x80, 0xBF);
}

Needle utf8(uint32_t c)
{
    Needle bytes;
    auto add = [&bytes](uint32_t byte) { bytes.push_back(ByteSet::of(static_cast<unsigned char>(byte))); };
    if (c < 0x80) {
        add(c);
    } else if (c < 0x800) {
        add(0xC0 | c >> 6);
        add(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        add(0xE0 | c >> 12);
        add(0x80 | (c >> 6 & 0x3F));
        add(0x80 | (c & 0x3F));
    } else {
        add(0xF0 | c >> 18);
        add(0x80 | (c >> 12 & 0x3F));
        add(0x80 | (c >> 6 & 0x3F));
        add(0x80 | (c & 0x3F));
    }
    return bytes;
}

bool isAsciiLetter(uint32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// ASCII letters whose caseless matches include a character beyond ASCII:
// k (U+212A KELVIN SIGN) and s (U+017F LATIN SMALL LETTER LONG S).
bool hasWideCaseVariant(uint32_t c)
{
    const uint32_t lower = c | 0x20;
    return isAsciiLetter(c) && (lower == 'k' || lower == 's');
}

// Reads an expression and states what its matches hold. Any construct it
// does not know sets `failed`: then nothing is known.
class Reader {
public:
    explicit Reader(const std::string& pattern) : m_pattern(pattern) {}

    // Whether the expression may backtrack without end (a repeated item that
    // holds a quantifier or alternatives), or sets PCRE2's limits itself.
    bool mayReachLimits() const { return m_mayReachLimits; }

    bool read(Facts& facts)
    {
        skipLeadingSettings();
        facts = alternatives(0);
        return !m_failed && m_at == m_pattern.size();
    }

private:
    char peek(size_t ahead = 0) const { return m_at + ahead < m_pattern.size() ? m_pattern[m_at + ahead] : '\0'; }
    bool atEnd() const { return m_at >= m_pattern.size(); }
    bool fail()
    {
        m_failed = true;
        return false;
    }

    void skipLeadingSettings()
    {
        bool limits = false;
        m_at = leadingSettingsEnd(m_pattern, limits);
        m_mayReachLimits = m_mayReachLimits || limits;
    }

    Facts alternatives(int depth)
    {
        if (depth > kMaxDepth) {
            fail();
            return anything();
        }
        Facts facts = sequence(depth);
        while (!m_failed && peek() == '|' && !atEnd()) {
            ++m_at;
            facts = alternate(facts, sequence(depth));
        }
        return facts;
    }

    Facts sequence(int depth)
    {
        Facts facts = emptyText();
        while (!m_failed && !atEnd() && peek() != '|' && peek() != ')') {
            Facts item;
            bool quantifiable = true;
            if (!atom(facts, item, quantifiable, depth)) {
                break;
            }
            if (quantifiable) {
                quantify(item);
            } else if (!atEnd() && strchr("*+?{", peek()) != nullptr) {
                // A quantifier after a comment, \E or an option setting
                // repeats the item before them: not followed here.
                fail();
                break;
            }
            facts = concat(facts, item);
        }
        return facts;
    }

    // A quantifier after an item, if any, applied to it.
    void quantify(Facts& item)
    {
        while (!atEnd()) {
            long min = 0;
            long max = -1;
            const char c = peek();
            if (c == '*') {
                ++m_at;
            } else if (c == '+') {
                min = 1;
                ++m_at;
            } else if (c == '?') {
                max = 1;
                ++m_at;
            } else if (c == '{') {
                if (!braces(min, max)) {
                    return;  // a literal brace, which the next item reads
                }
            } else {
                return;
            }
            // Lazy and possessive forms consume the same texts, but a
            // possessive one gives none of them back.
            bool possessive = false;
            if (peek() == '+' || peek() == '?') {
                possessive = peek() == '+';
                ++m_at;
            }
            if ((max < 0 || max > 1) && (item.repeats || item.branches)) {
                m_mayReachLimits = true;
            }
            item = repeat(item, min, max);
            item.commits = item.commits || possessive;
        }
    }

    // {n}, {n,}, {n,m}; a brace holding only digits, commas and spaces in
    // another form is taken as a repetition from 0 times (what later PCRE2
    // releases make of {,m}). False for a literal brace.
    bool braces(long& min, long& max)
    {
        const size_t close = m_pattern.find('}', m_at);
        if (close == std::string::npos) {
            return false;
        }
        const std::string inside = m_pattern.substr(m_at + 1, close - m_at - 1);
        if (inside.empty() || inside.find_first_not_of("0123456789, ") != std::string::npos) {
            return false;
        }
        m_at = close + 1;
        const size_t comma = inside.find(',');
        const std::string low = inside.substr(0, comma);
        const std::string high = comma == std::string::npos ? low : inside.substr(comma + 1);
        auto number = [](const std::string& digits) {
            return !digits.empty() && digits.size() <= 6 && digits.find_first_not_of("0123456789") == std::string::npos;
        };
        if (number(low) && (comma == std::string::npos || high.empty() || number(high))) {
            min = std::stol(low);
            max = comma != std::string::npos && high.empty() ? -1 : std::stol(high);
        } else {
            min = 0;
            max = -1;
        }
        return true;
    }

    Facts literal(uint32_t c) const
    {
        if (!m_caseless || c >= 0x80) {
            if (c < 0x80) {
                return asciiCharacter(ByteSet::of(static_cast<unsigned char>(c)));
            }
        }
        if (!m_caseless) {
            Facts facts = text(utf8(c));
            facts.oneCharacter = true;
            return facts;
        }
        if (c >= 0x80) {
            return anything();  // its case variants are not known here
        }
        if (hasWideCaseVariant(c)) {
            ByteSet first = ByteSet::of(static_cast<unsigned char>(c | 0x20));
            first.add(static_cast<unsigned char>(c & ~0x20u));
            const ByteSet ascii = first;
            ByteSet last = first;
            first.add((c | 0x20) == 'k' ? 0xE2 : 0xC5);
            last.add((c | 0x20) == 'k' ? 0xAA : 0xBF);
            return anyLengthCharacter(ascii, first, last);
        }
        ByteSet set = ByteSet::of(static_cast<unsigned char>(c));
        if (isAsciiLetter(c)) {
            set.add(static_cast<unsigned char>(c ^ 0x20));
        }
        return asciiCharacter(set);
    }

    // The UTF-8 character at the reading place (the pattern is valid UTF-8).
    uint32_t character()
    {
        const unsigned char lead = static_cast<unsigned char>(peek());
        const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        uint32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        for (size_t i = 1; i < length; ++i) {
            c = c << 6 | (static_cast<unsigned char>(peek(i)) & 0x3F);
        }
        m_at = std::min(m_pattern.size(), m_at + length);
        return c;
    }

    // \x{...} or \xhh after the "\x"; false for a form not understood.
    bool hexadecimal(uint32_t& c)
    {
        c = 0;
        if (peek() == '{') {
            const size_t close = m_pattern.find('}', m_at);
            if (close == std::string::npos || close == m_at + 1 || close - m_at > 9) {
                return fail();
            }
            for (size_t i = m_at + 1; i < close; ++i) {
                if (!isHexDigit(m_pattern[i])) {
                    return fail();
                }
                c = c * 16 + hexValue(m_pattern[i]);
            }
            m_at = close + 1;
        } else {
            if (!isHexDigit(peek())) {
                return fail();
            }
            for (int i = 0; i < 2 && isHexDigit(peek()); ++i) {
                c = c * 16 + hexValue(peek());
                ++m_at;
            }
        }
        return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF) ? true : fail();
    }

    // Passes over a {...} or <...> or '...' that follows (a name or a number).
    bool skipDelimited()
    {
        const char open = peek();
        const char close = open == '{' ? '}' : open == '<' ? '>' : open == '\'' ? '\'' : '\0';
        if (close == '\0') {
            return false;
        }
        const size_t end = m_pattern.find(close, m_at + 1);
        if (end == std::string::npos) {
            return fail();
        }
        m_at = end + 1;
        return true;
    }

    // One item of a sequence, after which a quantifier may follow. Text that
    // comes before a quantifier's item (the start of \Q...\E) goes straight
    // into `before`. False at a construct that is not followed.
    bool atom(Facts& before, Facts& item, bool& quantifiable, int depth)
    {
        const char c = peek();
        if (c == '\\') {
            return escape(before, item, quantifiable);
        }
        if (c == '[') {
            ++m_at;
            return characterClass(item);
        }
        if (c == '(') {
            return group(item, quantifiable, depth);
        }
        if (c == '*' || c == '+' || c == '?') {
            return fail();
        }
        if (c == '.') {
            ++m_at;
            item = anything();
            return true;
        }
        if (c == '^' || c == '$') {
            ++m_at;
            item = c == '$' ? lineEnd() : condition();
            return true;
        }
        item = literal(character());
        return true;
    }

    bool escape(Facts& before, Facts& item, bool& quantifiable)
    {
        m_at += 1;
        if (atEnd()) {
            return fail();
        }
        const char e = peek();
        ++m_at;
        switch (e) {
        case 'Q': {
            const size_t close = m_pattern.find("\\E", m_at);
            const size_t end = close == std::string::npos ? m_pattern.size() : close;
            std::vector<uint32_t> characters;
            while (m_at < end) {
                characters.push_back(character());
            }
            m_at = close == std::string::npos ? m_pattern.size() : close + 2;
            if (characters.empty()) {
                item = emptyText();
                quantifiable = false;
                return true;
            }
            // A quantifier repeats only the last character.
            for (size_t i = 0; i + 1 < characters.size(); ++i) {
                before = concat(before, literal(characters[i]));
            }
            item = literal(characters.back());
            return true;
        }
        case 'E':
            item = emptyText();
            quantifiable = false;
            return true;
        case 'x': {
            uint32_t c = 0;
            if (!hexadecimal(c)) {
                return false;
            }
            item = literal(c);
            return true;
        }
        case 'c':
            if (atEnd() || static_cast<unsigned char>(peek()) >= 0x80) {
                return fail();
            }
            item = literal(static_cast<uint32_t>(toupperAscii(peek()) ^ 0x40));
            ++m_at;
            return true;
        case 'o':
            if (!skipDelimited()) {
                return fail();
            }
            item = anything();
            return true;
        case 'g':
        case 'k':
            // A back reference, by number or name.
            if (!skipDelimited() && !m_failed) {
                if (peek() == '+' || peek() == '-') {
                    ++m_at;
                }
                if (!isDigit(peek())) {
                    return fail();
                }
                while (isDigit(peek())) {
                    ++m_at;
                }
            }
            item = anything();
            return !m_failed;
        case 'N':
            if (peek() == '{') {
                if (m_pattern.compare(m_at, 3, "{U+") != 0) {
                    return fail();
                }
                const size_t digits = m_at + 3;
                const size_t close = m_pattern.find('}', digits);
                if (close == std::string::npos || close == digits || close - digits > 8) {
                    return fail();
                }
                uint32_t c = 0;
                for (size_t i = digits; i < close; ++i) {
                    if (!isHexDigit(m_pattern[i])) {
                        return fail();
                    }
                    c = c * 16 + hexValue(m_pattern[i]);
                }
                m_at = close + 1;
                item = c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF) ? literal(c) : anything();
                return true;
            }
            item = anything();
            return true;
        case 'p':
        case 'P':
            if (peek() == '{') {
                if (!skipDelimited()) {
                    return fail();
                }
            } else if (!atEnd()) {
                ++m_at;
            }
            item = anything();
            return true;
        case 'd':
        case 'w':
        case 's':
        case 'h':
        case 'v': {
            ByteSet first = asciiMembers(e);
            ByteSet last = first;
            first.add(leadBytes());
            last.add(continuationBytes());
            item = anyLengthCharacter(asciiMembers(e), first, last);
            return true;
        }
        case 'D':
        case 'W':
        case 'S':
        case 'H':
        case 'V':
        case 'R':
        case 'X':
        case 'C':
            item = anything();
            return true;
        case 'b':
            // After a word character, a non-word character or the end.
            item = assertion(one(Needle{complement(asciiMembers('w'))}), asciiMembers('w'));
            return true;
        case 'B': {
            // After a word character, another.
            ByteSet word = asciiMembers('w');
            word.add(leadBytes());
            item = assertion(one(Needle{word}), asciiMembers('w'));
            return true;
        }
        case 'z':
        case 'Z':
            item = lineEnd();
            return true;
        case 'A':
        case 'G':
        case 'K':
            item = condition();
            return true;
        case 't':
            item = literal('\t');
            return true;
        case 'n':
            item = literal('\n');
            return true;
        case 'r':
            item = literal('\r');
            return true;
        case 'f':
            item = literal('\f');
            return true;
        case 'e':
            item = literal(0x1B);
            return true;
        case 'a':
            item = literal(0x07);
            return true;
        default:
            break;
        }
        if (isDigit(e)) {
            // A back reference or an octal character: all its digits.
            while (isDigit(peek())) {
                ++m_at;
            }
            item = anything();
            return true;
        }
        if (isAsciiAlnum(e)) {
            return fail();
        }
        --m_at;
        item = literal(character());
        return true;
    }

    static char toupperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

    // One member of a class: a character (`c`), or the ASCII members of a
    // type such as \d (`types`, with `wide` for its other members), or a
    // member not followed (`unknown`). False at the end of the class.
    enum class Member { Character, Type, Unknown, None };
    Member classMember(uint32_t& c, ByteSet& types)
    {
        if (atEnd()) {
            fail();
            return Member::None;
        }
        if (peek() == '[' && (peek(1) == ':' || peek(1) == '.' || peek(1) == '=')) {
            const char kind = peek(1);
            const size_t close = m_pattern.find(std::string(1, kind) + "]", m_at + 2);
            if (close == std::string::npos || kind != ':') {
                fail();
                return Member::None;
            }
            const std::string name = m_pattern.substr(m_at + 2, close - m_at - 2);
            if (name.empty() || name.find_first_not_of("^abcdefghijklmnopqrstuvwxyz") != std::string::npos) {
                fail();
                return Member::None;
            }
            m_at = close + 2;
            return Member::Unknown;
        }
        if (peek() != '\\') {
            c = character();
            return Member::Character;
        }
        m_at += 1;
        if (atEnd()) {
            fail();
            return Member::None;
        }
        const char e = peek();
        ++m_at;
        switch (e) {
        case 'd':
        case 'w':
        case 's':
        case 'h':
        case 'v':
            types = asciiMembers(e);
            return Member::Type;
        case 'D':
        case 'W':
        case 'S':
        case 'H':
        case 'V':
            return Member::Unknown;
        case 'p':
        case 'P':
            if (peek() == '{') {
                if (!skipDelimited()) {
                    return Member::None;
                }
            } else if (!atEnd()) {
                ++m_at;
            }
            return Member::Unknown;
        case 'x':
            if (!hexadecimal(c)) {
                return Member::None;
            }
            return Member::Character;
        case 'c':
            if (atEnd() || static_cast<unsigned char>(peek()) >= 0x80) {
                fail();
                return Member::None;
            }
            c = static_cast<uint32_t>(toupperAscii(peek()) ^ 0x40);
            ++m_at;
            return Member::Character;
        case 'b':
            c = 0x08;
            return Member::Character;
        case 't':
            c = '\t';
            return Member::Character;
        case 'n':
            c = '\n';
            return Member::Character;
        case 'r':
            c = '\r';
            return Member::Character;
        case 'f':
            c = '\f';
            return Member::Character;
        case 'e':
            c = 0x1B;
            return Member::Character;
        case 'a':
            c = 0x07;
            return Member::Character;
        default:
            break;
        }
        if (e >= '0' && e <= '7') {
            for (int i = 0; i < 2 && peek() >= '0' && peek() <= '7'; ++i) {
                ++m_at;
            }
            return Member::Unknown;
        }
        if (isAsciiAlnum(e)) {
            // Unknown escapes, and \Q and \E, which PCRE2 skips, so that a
            // "]" after them may be a member or the end.
            fail();
            return Member::None;
        }
        --m_at;
        c = character();
        return Member::Character;
    }

    // [...] after the "[": a set of ASCII bytes, or a character of several
    // lengths when members beyond ASCII may match.
    bool characterClass(Facts& item)
    {
        const bool negated = peek() == '^';
        if (negated) {
            ++m_at;
        }
        ByteSet ascii;
        bool wide = false;
        bool unknown = false;
        auto addRange = [&](uint32_t low, uint32_t high) {
            for (uint32_t c = low; c <= high && c < 0x80; ++c) {
                ascii.add(static_cast<unsigned char>(c));
                if (m_caseless && isAsciiLetter(c)) {
                    ascii.add(static_cast<unsigned char>(c ^ 0x20));
                    wide = wide || hasWideCaseVariant(c);
                }
            }
            if (high >= 0x80) {
                wide = true;
                // Beyond ASCII, a caseless member may match an ASCII letter
                // (LONG S matches s).
                unknown = unknown || m_caseless;
            }
        };
        bool first = true;
        for (;;) {
            if (atEnd()) {
                return fail();
            }
            if (peek() == ']' && !first) {
                ++m_at;
                break;
            }
            first = false;
            uint32_t c = 0;
            ByteSet types;
            const Member member = classMember(c, types);
            if (member == Member::None) {
                return fail();
            }
            if (member == Member::Unknown) {
                unknown = true;
                continue;
            }
            if (member == Member::Type) {
                ascii.add(types);
                wide = true;
                continue;
            }
            // A range, unless the "-" ends the class or its end is no character.
            if (peek() == '-' && peek(1) != ']' && m_at + 1 < m_pattern.size()) {
                const size_t dash = m_at;
                ++m_at;
                uint32_t high = 0;
                ByteSet ignored;
                const Member end = classMember(high, ignored);
                if (m_failed) {
                    return false;
                }
                if (end == Member::Character) {
                    if (high >= c) {
                        addRange(c, high);
                    }
                    continue;
                }
                m_at = dash;
            }
            addRange(c, c);
        }
        if (negated || unknown) {
            item = anything();
        } else if (!wide) {
            item = ascii.empty() ? anything() : asciiCharacter(ascii);
        } else {
            ByteSet firstBytes = ascii;
            ByteSet lastBytes = ascii;
            firstBytes.add(leadBytes());
            lastBytes.add(continuationBytes());
            item = anyLengthCharacter(ascii, firstBytes, lastBytes);
        }
        return true;
    }

    // Option letters after "(?" up to ")" or ":"; false for any not followed.
    bool options()
    {
        bool on = true;
        if (peek() == '^') {
            m_caseless = false;
            ++m_at;
        }
        while (!atEnd() && peek() != ')' && peek() != ':') {
            const char c = peek();
            if (c == '-') {
                on = false;
            } else if (c == 'i') {
                m_caseless = on;
            } else if (strchr("msnJU", c) == nullptr) {
                return fail();  // x (extended) among them
            }
            ++m_at;
        }
        return !atEnd() ? true : fail();
    }

    bool group(Facts& item, bool& quantifiable, int depth)
    {
        ++m_at;
        const bool outerCaseless = m_caseless;
        bool zeroWidth = false;
        bool atomic = false;
        char lookahead = '\0';  // '=' or '!' for a lookahead
        if (peek() == '*') {
            return fail();  // verbs and the named assertions
        }
        if (peek() == '?') {
            ++m_at;
            const char c = peek();
            if (c == '#') {
                const size_t close = m_pattern.find(')', m_at);
                if (close == std::string::npos) {
                    return fail();
                }
                m_at = close + 1;
                item = emptyText();
                quantifiable = false;
                return true;
            }
            if (c == ':' || c == '|' || c == '>') {
                atomic = c == '>';
                ++m_at;
            } else if (c == '=' || c == '!') {
                ++m_at;
                zeroWidth = true;
                lookahead = c;
            } else if (c == '<' && (peek(1) == '=' || peek(1) == '!')) {
                m_at += 2;
                zeroWidth = true;
            } else if (c == '<' || c == '\'' || (c == 'P' && peek(1) == '<')) {
                if (c == 'P') {
                    ++m_at;
                }
                const size_t close = m_pattern.find(peek() == '\'' ? '\'' : '>', m_at + 1);
                if (close == std::string::npos) {
                    return fail();
                }
                m_at = close + 1;
            } else if (c == 'R' || c == '&' || c == '+' || c == '-' || isDigit(c) ||
                       (c == 'P' && (peek(1) == '=' || peek(1) == '>'))) {
                if (c == '-' && !isDigit(peek(1))) {
                    // "(?-i)": options turned off.
                    if (!options()) {
                        return false;
                    }
                    return optionsEnd(item, quantifiable, outerCaseless, depth);
                }
                // A back reference by name, or recursion: any text.
                const size_t close = m_pattern.find(')', m_at);
                if (close == std::string::npos) {
                    return fail();
                }
                m_at = close + 1;
                item = anything();
                return true;
            } else if (c == '^' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
                if (!options()) {
                    return false;
                }
                return optionsEnd(item, quantifiable, outerCaseless, depth);
            } else {
                return fail();  // conditions, callouts, and forms not known here
            }
        }
        const Facts inside = alternatives(depth + 1);
        m_caseless = outerCaseless;
        if (m_failed || peek() != ')' || atEnd()) {
            return fail();
        }
        ++m_at;
        if (!zeroWidth) {
            item = inside;
            item.commits = item.commits || atomic;
        } else if (lookahead == '=') {
            item = assertion(orNothing(prefixOrExact(inside)), allBytes());
        } else if (lookahead == '!' && inside.oneCharacter) {
            // The next character is none of those, or the line ends.
            ByteSet next = complement(inside.asciiMatches);
            next.add(lineEnds());
            item = assertion(one(Needle{next}), allBytes());
        } else {
            item = condition();
        }
        return true;
    }

    // $, \z and \Z: the end of the line, or of the well-formed text before an
    // ill-formed sequence, where PCRE2 ends a match attempt as at the end.
    static Facts lineEnd()
    {
        ByteSet next = ByteSet::range(0x80, 0xFF);
        next.add(lineEnds());
        return assertion(one(Needle{next}), allBytes());
    }

    // After the option letters of "(?i)" (which go on to the end of the
    // enclosing group) or "(?i:" (a group of its own).
    bool optionsEnd(Facts& item, bool& quantifiable, bool outerCaseless, int depth)
    {
        if (peek() == ')') {
            ++m_at;
            item = emptyText();
            quantifiable = false;
            return true;
        }
        ++m_at;  // the ":"
        const Facts inside = alternatives(depth + 1);
        m_caseless = outerCaseless;
        if (m_failed || peek() != ')' || atEnd()) {
            return fail();
        }
        ++m_at;
        item = inside;
        return true;
    }

    const std::string& m_pattern;
    size_t m_at = 0;
    bool m_caseless = false;
    bool m_failed = false;
    bool m_mayReachLimits = false;
};

}  // namespace

RequiredNeedles requiredNeedles(const std::string& expression, char lineEnd)
{
    RequiredNeedles result;
    Facts facts;
    Reader reader(expression);
    // Where PCRE2 may give up on a line that holds no needle, it is asked all
    // the same, so that the error shows where it would.
    if (!reader.read(facts) || reader.mayReachLimits()) {
        return result;
    }
    // A line holds a match exactly where it holds one of the texts the
    // expression matches, when nothing asserts what lies around them and
    // every one of them matches: needles that hold no line end, which no
    // line holds.
    if (usable(facts.exact) && !facts.condition && !facts.commits) {
        bool inLines = true;
        for (const Needle& needle : facts.exact.items) {
            for (const ByteSet& position : needle) {
                inLines = inLines && !position.has(static_cast<unsigned char>(lineEnd));
            }
        }
        if (inLines) {
            const Needles needles = withoutHolders(facts.exact);
            result.needles = needles.items;
            result.bits = rarity(needles);
            result.decisive = true;
            return result;
        }
    }
    Needles best = rarest({&facts.required, &facts.exact, &facts.prefix, &facts.suffix});
    if (!best.known) {
        return result;
    }
    // No line holds its end: a needle that needs it before its own end is in
    // no line.
    for (Needle& needle : best.items) {
        bool possible = true;
        for (size_t i = 0; i + 1 < needle.size(); ++i) {
            needle[i].remove(static_cast<unsigned char>(lineEnd));
            possible = possible && !needle[i].empty();
        }
        if (possible) {
            addUnique(result.needles, needle);
        }
    }
    if (result.needles.empty()) {
        return result;
    }
    Needles kept;
    kept.known = true;
    kept.items = result.needles;
    result.bits = rarity(kept);
    return result;
}

RequiredNeedles requiredNeedlesOfParts(const std::vector<std::string>& parts, char lineEnd)
{
    // A line is selected when any part matches in it: it holds a needle of
    // that part. A part without needles leaves every line to the expressions.
    Needles all;
    all.known = true;
    bool decisive = true;
    for (const std::string& part : parts) {
        const RequiredNeedles ofPart = requiredNeedles(part, lineEnd);
        if (ofPart.needles.empty()) {
            return RequiredNeedles();
        }
        decisive = decisive && ofPart.decisive;
        for (const Needle& needle : ofPart.needles) {
            addUnique(all.items, needle);
        }
        if (all.items.size() > kMaxNeedles) {
            return RequiredNeedles();
        }
    }
    RequiredNeedles result;
    if (!all.items.empty()) {
        result.needles = all.items;
        result.bits = rarity(all);
        result.decisive = decisive;
    }
    return result;
}

}  // namespace qx::tool
