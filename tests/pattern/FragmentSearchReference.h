// The answer a search from an offset must give, found the slow and plain way:
// the subject is cut into its fragments of well-formed UTF-8 by a decoder of
// its own, and each fragment from the start's on is searched whole by PCRE2's
// interpreter as a subject of its own (not the start of the subject: no ^ or
// \A at its start; not the end: no $, \z or \Z at its end), until one
// matches. A match may begin at the subject's start and end and at every
// boundary of a well-formed character: a start inside a character moves to
// its end, a start inside an ill-formed sequence to the next character; \G
// holds only where the search begins at the start it was given. No window, no
// bound on the context, no JIT. Header-only, for the tests and the fuzz targets.
#pragma once

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qxtest {

class FragmentSearchReference {
public:
    explicit FragmentSearchReference(const std::string& pattern) : m_pattern(pattern)
    {
        int error = 0;
        PCRE2_SIZE offset = 0;
        m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.c_str()), PCRE2_ZERO_TERMINATED,
                               PCRE2_UTF | PCRE2_UCP | PCRE2_AUTO_CALLOUT, &error, &offset, nullptr);
        if (m_code != nullptr) {
            m_data = pcre2_match_data_create_from_pattern(m_code, nullptr);
            m_context = pcre2_match_context_create(nullptr);
            pcre2_set_callout(m_context, &FragmentSearchReference::callout, this);
        }
    }
    ~FragmentSearchReference()
    {
        pcre2_match_context_free(m_context);
        pcre2_match_data_free(m_data);
        pcre2_code_free(m_code);
    }
    FragmentSearchReference(const FragmentSearchReference&) = delete;
    FragmentSearchReference& operator=(const FragmentSearchReference&) = delete;

    bool valid() const { return m_code != nullptr; }

    struct Found {
        long start = -1;  // -1: no match; -2: PCRE2 gave up (a limit)
        long end = -1;
        std::vector<long> groups;  // start and end of every group, -1 when unset
    };

    Found find(const std::string& subject, size_t requested)
    {
        Found found;
        if (m_code == nullptr || requested > subject.size()) {
            return found;
        }
        const std::vector<Unit> units = segment(subject);
        const size_t length = subject.size();
        size_t position = firstPosition(units, requested);
        for (;;) {
            // The fragment that holds `position`, its ends included.
            size_t begin = position;
            while (begin > 0 && units[begin - 1] != Unit::IllFormed) {
                --begin;
            }
            size_t end = position;
            while (end < length && units[end] != Unit::IllFormed) {
                ++end;
            }
            m_failStart = begin > 0;
            m_failEnd = end < length;
            m_failSearchStart = position != requested;
            const uint32_t options = PCRE2_NO_UTF_CHECK | PCRE2_NO_JIT | (begin > 0 ? PCRE2_NOTBOL : 0) |
                                     (end < length ? PCRE2_NOTEOL : 0);
            const int rc = pcre2_match(m_code, reinterpret_cast<PCRE2_SPTR>(subject.data() + begin), end - begin,
                                       position - begin, options, m_data, m_context);
            if (rc >= 0) {
                const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(m_data);
                const uint32_t pairs = pcre2_get_ovector_count(m_data);
                for (uint32_t i = 0; i < 2 * pairs; ++i) {
                    const bool set = i < 2 * static_cast<uint32_t>(rc) && ovector[i] != PCRE2_UNSET;
                    found.groups.push_back(set ? static_cast<long>(ovector[i] + begin) : -1);
                }
                found.start = found.groups[0];
                found.end = found.groups[1];
                return found;
            }
            if (rc != PCRE2_ERROR_NOMATCH) {
                found.start = -2;
                return found;
            }
            if (end >= length) {
                return found;
            }
            position = end;
            while (position < length && units[position] != Unit::Lead) {
                ++position;
            }
        }
    }

private:
    enum class Unit { Lead, Continuation, IllFormed };

    // Each byte's part: the first byte of a well-formed character, a later
    // byte of one, or a byte of an ill-formed sequence.
    static std::vector<Unit> segment(const std::string& text)
    {
        std::vector<Unit> units(text.size(), Unit::IllFormed);
        size_t i = 0;
        while (i < text.size()) {
            const size_t length = characterLength(text, i);
            if (length == 0) {
                ++i;
                continue;
            }
            units[i] = Unit::Lead;
            for (size_t k = 1; k < length; ++k) {
                units[i + k] = Unit::Continuation;
            }
            i += length;
        }
        return units;
    }

    static size_t characterLength(const std::string& text, size_t at)
    {
        const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
        const unsigned lead = byte(at);
        size_t length = 0;
        uint32_t value = 0;
        if (lead < 0x80) {
            return 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            value = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            value = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            value = lead & 0x07;
        } else {
            return 0;
        }
        if (at + length > text.size()) {
            return 0;
        }
        for (size_t k = 1; k < length; ++k) {
            if ((byte(at + k) & 0xC0) != 0x80) {
                return 0;
            }
            value = (value << 6) | (byte(at + k) & 0x3F);
        }
        const bool shortest = (length == 2 && value >= 0x80) || (length == 3 && value >= 0x800) ||
                              (length == 4 && value >= 0x10000);
        const bool scalar = value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
        return shortest && scalar ? length : 0;
    }

    static size_t firstPosition(const std::vector<Unit>& units, size_t requested)
    {
        const size_t length = units.size();
        if (requested == 0 || requested == length) {
            return requested;
        }
        if (units[requested] == Unit::Continuation) {
            size_t end = requested;
            while (end < length && units[end] == Unit::Continuation) {
                ++end;
            }
            return end;
        }
        if (units[requested] == Unit::Lead || units[requested - 1] != Unit::IllFormed) {
            return requested;
        }
        size_t next = requested;
        while (next < length && units[next] != Unit::Lead) {
            ++next;
        }
        return next;
    }

    static int callout(pcre2_callout_block* block, void* data)
    {
        const auto* self = static_cast<const FragmentSearchReference*>(data);
        const std::string item = self->m_pattern.substr(block->pattern_position, block->next_item_length);
        if (item.size() < 2 || item[0] != '\\') {
            return 0;
        }
        const bool fail = (item[1] == 'A' && self->m_failStart) ||
                          ((item[1] == 'z' || item[1] == 'Z') && self->m_failEnd) ||
                          (item[1] == 'G' && self->m_failSearchStart);
        return fail ? 1 : 0;
    }

    std::string m_pattern;
    pcre2_code* m_code = nullptr;
    pcre2_match_data* m_data = nullptr;
    pcre2_match_context* m_context = nullptr;
    bool m_failStart = false;
    bool m_failEnd = false;
    bool m_failSearchStart = false;
};

}  // namespace qxtest
