#include "grep/LongLineMatcher.h"

#include "grep/LeadingSettings.h"
#include "grep/WellFormedUtf8.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstring>
#include <initializer_list>

namespace qx::tool {

namespace {

// Characters before a place that \b, \B and a CR LF before it read.
constexpr size_t kAssertionReach = 2;
// What a partial match keeps is searched again with each piece up to this.
constexpr size_t kSearchedAtOnce = 1 << 20;

size_t countOf(const std::string& text, std::initializer_list<const char*> parts)
{
    size_t count = 0;
    for (const char* part : parts) {
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++count;
        }
    }
    return count;
}

// Whether the expression's only "(*" are the settings PCRE2 takes at its
// front (no verb, no named assertion).
bool onlyLeadingSettings(const std::string& expression)
{
    bool limits = false;
    const size_t at = leadingSettingsEnd(expression, limits);
    return expression.find("(*", at) == std::string::npos;
}

// The characters before a place that an attempt there may read (SIZE_MAX
// for no known bound): a lookbehind reads back at most the largest single
// one, a nested one from where the outer one went, so the sum over all of
// them bounds any chain, each with what an assertion at its start reads.
size_t reachOf(const pcre2_code* code, const std::string& expression)
{
    uint32_t largest = 0;
    pcre2_pattern_info(code, PCRE2_INFO_MAXLOOKBEHIND, &largest);
    const size_t lookbehinds = countOf(expression, {"(?<=", "(?<!", "lb:", "lookbehind:"});
    return kAssertionReach + lookbehinds * (largest + kAssertionReach);
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

}  // namespace

LongLineMatcher::LongLineMatcher(const std::string& expression) : m_expression(expression), m_regex(expression.c_str())
{
    // Constructs whose reach a piece does not show: \A and \G (which a
    // search from a later place would meet there), \C (which may cut a
    // character), \K (which moves a partial match's start), subroutine calls
    // (which may take a lookbehind anywhere), verbs and callouts.
    if (!m_regex.IsValid() || !onlyLeadingSettings(expression) ||
        countOf(expression, {"\\A", "\\G", "\\C", "\\K", "(?C", "(?R", "(?&", "(?P>", "\\g<", "\\g'"}) > 0) {
        return;
    }
    for (size_t at = expression.find("(?"); at != std::string::npos; at = expression.find("(?", at + 1)) {
        const char next = expression.c_str()[at + 2];
        const char after = next == '+' || next == '-' ? expression.c_str()[at + 3] : next;
        if (after >= '0' && after <= '9') {
            return;
        }
    }
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(expression.c_str()), expression.size(),
                                     PCRE2_UTF | PCRE2_UCP, &error, &offset, nullptr);
    if (code == nullptr) {
        return;
    }
    m_matchData = pcre2_match_data_create_from_pattern(code, nullptr);
    if (m_matchData == nullptr) {
        pcre2_code_free(code);
        return;
    }
    m_code = code;
    m_reach = reachOf(code, expression);
}

LongLineMatcher::~LongLineMatcher()
{
    if (m_matchData != nullptr) {
        pcre2_match_data_free(m_matchData);
    }
    if (m_code != nullptr) {
        pcre2_code_free(m_code);
    }
}

void LongLineMatcher::begin()
{
    m_text.clear();
    m_contextLength = 0;
    m_resume = 0;
    m_searched = 0;
    m_textStartsLine = true;
    m_pending.clear();
    m_matched = false;
    m_failed = 0;
}

bool LongLineMatcher::add(const char* data, size_t size)
{
    if (m_matched || m_failed != 0) {
        return true;
    }
    // A character the last piece cut is completed from this one first.
    if (!m_pending.empty()) {
        const size_t taken = std::min(size, 4 - m_pending.size());
        const std::string joined = m_pending + std::string(data, taken);
        bool cut = false;
        const size_t length = wellFormedLength(reinterpret_cast<const unsigned char*>(joined.data()), 0, joined.size(),
                                               cut);
        if (cut) {
            m_pending = joined;
            return false;
        }
        const size_t fromPiece = length > 0 ? length - m_pending.size() : 0;
        if (length > 0) {
            m_pending.clear();
            if (addWellFormed(joined.data(), length)) {
                return true;
            }
        } else {
            // An ill-formed sequence: the fragment before it ends there.
            const std::string ill = m_pending;
            m_pending.clear();
            if (searchKept(ill)) {
                return true;
            }
            startFragment();
        }
        data += fromPiece;
        size -= fromPiece;
    }
    const unsigned char* text = reinterpret_cast<const unsigned char*>(data);
    size_t run = 0;  // where the well-formed run being read begins
    size_t at = 0;
    while (at < size) {
        if (size - at >= sizeof(uint64_t)) {
            uint64_t word;
            memcpy(&word, text + at, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                at += sizeof word;
                continue;
            }
        }
        bool cut = false;
        const size_t length = wellFormedLength(text, at, size, cut);
        if (length > 0) {
            at += length;
            continue;
        }
        if (run < at && addWellFormed(data + run, at - run)) {
            return true;
        }
        if (cut) {
            m_pending.assign(data + at, size - at);
            return false;
        }
        // The ill-formed bytes, up to where a well-formed character begins
        // (or the piece ends), end the fragment: no match crosses them.
        size_t next = at + 1;
        while (next < size && wellFormedLength(text, next, size, cut) == 0 && !cut) {
            ++next;
        }
        if (searchKept(std::string(data + at, next - at))) {
            return true;
        }
        startFragment();
        at = next;
        run = next;
    }
    return run < size && addWellFormed(data + run, size - run);
}

void LongLineMatcher::startFragment()
{
    // One byte that is never UTF-8 stands for the ill-formed sequence before
    // the fragment: what the library then sees of it.
    m_text.assign(1, '\xFF');
    m_contextLength = 1;
    m_resume = 0;
    m_searched = 0;
    m_textStartsLine = false;
}

bool LongLineMatcher::addWellFormed(const char* data, size_t size)
{
    m_text.append(data, size);
    const size_t length = m_text.size() - m_contextLength;
    // While a partial match goes on, what it keeps is searched again only
    // once as much has come again, so that a long one costs linear time.
    if (length - m_resume > kSearchedAtOnce && (length - m_searched) * 2 < length - m_resume) {
        return false;
    }
    m_searched = length;
    const uint32_t options = PCRE2_PARTIAL_HARD | PCRE2_NO_UTF_CHECK | (m_textStartsLine ? 0 : PCRE2_NOTBOL);
    const int rc = pcre2_match(m_code, reinterpret_cast<PCRE2_SPTR>(m_text.data() + m_contextLength), length, m_resume,
                               options, m_matchData, nullptr);
    if (rc >= 0) {
        // A complete match that never reached the end of what is kept: more
        // text would not change it.
        m_matched = true;
        return true;
    }
    if (rc == PCRE2_ERROR_PARTIAL) {
        keepFrom(pcre2_get_ovector_pointer(m_matchData)[0]);
    } else if (rc == PCRE2_ERROR_NOMATCH) {
        keepFrom(length);
    } else {
        m_failed = rc;
        return true;
    }
    return false;
}

void LongLineMatcher::keepFrom(size_t offset)
{
    // Attempts before `offset` (in the fragment's text) failed whatever
    // follows: what they may read back from there is kept.
    const char* text = m_text.data() + m_contextLength;
    size_t from = offset;
    for (size_t characters = 0; characters < m_reach && from > 0; ++characters) {
        --from;
        while (from > 0 && isContinuation(static_cast<unsigned char>(text[from]))) {
            --from;
        }
    }
    m_resume = offset - from;
    m_searched -= from;
    if (from > 0) {
        m_text.erase(0, m_contextLength + from);
        m_contextLength = 0;
        m_textStartsLine = false;
        // What a long partial match took is given back once it has ended.
        if (m_text.capacity() > kSearchedAtOnce && m_text.size() < m_text.capacity() / 4) {
            m_text.shrink_to_fit();
        }
    }
}

bool LongLineMatcher::searchKept(const std::string& after)
{
    const size_t size = m_text.size();
    m_text.append(after);
    const int at = m_regex.RegFind(m_text.data(), m_text.size(), m_contextLength + m_resume);
    m_text.resize(size);
    if (at >= 0) {
        m_matched = true;
        return true;
    }
    const int code = m_regex.ParseErrorLocation();
    if (code != -1) {
        m_failed = code;
        return true;
    }
    return false;
}

bool LongLineMatcher::finish()
{
    if (!m_matched && m_failed == 0) {
        const std::string after = m_pending;
        m_pending.clear();
        searchKept(after);
    }
    return m_matched;
}

}  // namespace qx::tool
