// The compiled expression of grep's patterns: one CQxRegExp, or, for more
// patterns than PCRE2 can hold in one compiled pattern, several, searched
// together as one.
#pragma once

#include <qxi18n/pattern.h>

#include <string>
#include <vector>

namespace qx::tool {

class GrepExpression {
public:
    GrepExpression() = default;
    // Compiles the parts (buildExpressions); an empty list holds nothing.
    explicit GrepExpression(const std::vector<std::string>& parts);

    bool empty() const { return m_parts.empty(); }
    // Every part compiled.
    bool valid() const;

    // The first match in the `size` bytes at `text` that starts at or after
    // `from`, as CQxRegExp::RegFind finds it; of the parts' matches the
    // leftmost, and of those that start there the longest (the earlier part
    // on a tie). Its offset, or -1 for none or a failure (failure() says).
    // A text is searched from 0 first, then from places further on.
    int find(const char* text, size_t size, size_t from)
    {
        if (m_parts.size() != 1) {
            return findInParts(text, size, from);
        }
        // One part: its match, whose length is asked for only when wanted.
        CQxRegExp& part = m_parts[0];
        const int at = part.RegFind(text, size, from);
        m_failure = at < 0 ? part.ParseErrorLocation() : -1;
        m_best = at >= 0 ? 0 : kNone;
        m_found[0].length = kUnknown;
        return at;
    }
    // The length of the match find() found.
    size_t length();
    // After find() found none: PCRE2's code when a part gave up (a resource
    // limit), else -1.
    int failure() const { return m_failure; }

private:
    // Each part's last search: where in which text it started, and what it found.
    struct Found {
        const char* text = nullptr;
        size_t size = 0;
        size_t from = 0;
        int at = -1;
        size_t length = 0;
    };

    static constexpr size_t kNone = static_cast<size_t>(-1);
    static constexpr size_t kUnknown = static_cast<size_t>(-1);  // a length not asked for yet

    int findInParts(const char* text, size_t size, size_t from);
    // The length of the match of the part's last search, asked for once.
    size_t lengthOf(size_t part);

    std::vector<CQxRegExp> m_parts;
    std::vector<Found> m_found;
    bool m_reuse = true;    // several parts, none with \G (whose match depends on where a search starts)
    size_t m_best = kNone;  // the part whose match find() found
    int m_failure = -1;
};

}  // namespace qx::tool
