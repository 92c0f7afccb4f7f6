#include "grep/GrepExpression.h"

namespace qx::tool {

GrepExpression::GrepExpression(const std::vector<std::string>& parts) : m_found(parts.size())
{
    m_parts.reserve(parts.size());
    for (const std::string& part : parts) {
        m_parts.emplace_back(part.c_str());
        m_reuse = m_reuse && part.find("\\G") == std::string::npos;
    }
    m_reuse = m_reuse && parts.size() > 1;
}

bool GrepExpression::valid() const
{
    for (const CQxRegExp& part : m_parts) {
        if (!part.IsValid()) {
            return false;
        }
    }
    return !m_parts.empty();
}

int GrepExpression::findInParts(const char* text, size_t size, size_t from)
{
    m_failure = -1;
    m_best = kNone;
    int best = -1;
    for (size_t i = 0; i < m_parts.size(); ++i) {
        Found& found = m_found[i];
        // A part's first match from an earlier place of the same text is its
        // first match from any place up to it: a search that goes on through
        // a text (a block, a line's matches) asks each part once per match,
        // not once per match of any part. Every search of a new text starts
        // at 0, which is always searched anew.
        const bool known = m_reuse && from > 0 && found.text == text && found.size == size && found.from <= from &&
                           (found.at < 0 || static_cast<size_t>(found.at) >= from);
        if (!known) {
            CQxRegExp& part = m_parts[i];
            found = {text, size, from, part.RegFind(text, size, from), kUnknown};
            if (found.at < 0 && part.ParseErrorLocation() != -1) {
                m_failure = part.ParseErrorLocation();
                found.text = nullptr;
                m_best = kNone;
                return -1;
            }
        }
        if (found.at >= 0 && (best < 0 || found.at < best || (found.at == best && lengthOf(i) > lengthOf(m_best)))) {
            best = found.at;
            m_best = i;
        }
    }
    return best;
}

size_t GrepExpression::length()
{
    return m_best != kNone ? lengthOf(m_best) : 0;
}

size_t GrepExpression::lengthOf(size_t part)
{
    // The part's last search is the one its Found records.
    Found& found = m_found[part];
    if (found.length == kUnknown) {
        found.length = static_cast<size_t>(m_parts[part].GetFindLen());
    }
    return found.length;
}

}  // namespace qx::tool
