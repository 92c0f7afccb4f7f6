// CQxRegExp: a holder of one compiled-pattern record from the thread's matcher
// cache. Matching and the readers of the last-match state take no lock; only
// the reference count is safe to touch from several threads at once.
#include <qxi18n/pattern.h>
#include <qxi18n/text.h>

#include "pattern/MatcherCache.h"
#include "pattern/OffsetSearch.h"

#include <climits>
#include <cstring>

namespace {

qx::QXMatcher* recordFor(const char* pattern)
{
    return pattern != nullptr ? qx::GetQXMatcher(pattern) : nullptr;
}

// The offset pair of group `n` of the last match, or false when the last match
// failed, none has succeeded yet, or the pattern has no such group. An unset
// group reads as the empty pair.
bool groupOffsets(const qx::QXMatcher* record, unsigned n, size_t& start, size_t& end)
{
    if (record == nullptr || record->matchData == nullptr || !record->matched || record->lastStatus < 0) {
        return false;
    }
    if (n >= pcre2_get_ovector_count(record->matchData)) {
        return false;
    }
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(record->matchData);
    const size_t pair = 2 * static_cast<size_t>(n);
    start = ovector[pair];
    end = ovector[pair + 1];
    // Groups at or beyond the return code took no part in the match.
    if (n >= static_cast<unsigned>(record->lastStatus) && record->lastStatus > 0) {
        start = end = 0;
    }
    // The record keeps the subject from subjectBase on.
    const size_t base = record->subjectBase;
    if (start == PCRE2_UNSET || end == PCRE2_UNSET || end < start || start < base ||
        end - base > record->subject.size()) {
        start = end = 0;
    } else {
        start -= base;
        end -= base;
    }
    return true;
}

}  // namespace

CQxRegExp::CQxRegExp() : m_matcher(nullptr) {}

CQxRegExp::CQxRegExp(const char* pattern) : m_matcher(recordFor(pattern)) {}

CQxRegExp::CQxRegExp(const CQxRegExp& other) : m_matcher(other.m_matcher)
{
    if (m_matcher != nullptr) {
        qx::addReference(m_matcher);
    }
}

CQxRegExp& CQxRegExp::operator=(const CQxRegExp& other)
{
    if (this == &other) {
        return *this;
    }
    // The new reference is taken before the old one goes, so assigning between
    // two holders of one record never frees it on the way.
    if (other.m_matcher != nullptr) {
        qx::addReference(other.m_matcher);
    }
    if (m_matcher != nullptr) {
        qx::releaseReference(m_matcher);
    }
    m_matcher = other.m_matcher;
    return *this;
}

CQxRegExp::~CQxRegExp()
{
    if (m_matcher != nullptr) {
        qx::releaseReference(m_matcher);
    }
}

CQxRegExp& CQxRegExp::RegComp(const char* pattern)
{
    if (m_matcher != nullptr) {
        qx::releaseReference(m_matcher);
        m_matcher = nullptr;
    }
    m_matcher = recordFor(pattern);
    return *this;
}

int CQxRegExp::RegFind(const char* subject)
{
    if (m_matcher == nullptr || subject == nullptr) {
        return -1;
    }
    return qx::matchRecord(m_matcher, subject, strlen(subject));
}

int CQxRegExp::RegFind(const char* subject, size_t length, size_t start)
{
    if (m_matcher == nullptr || subject == nullptr || length > static_cast<size_t>(INT_MAX)) {
        return -1;
    }
    return qx::searchRecord(m_matcher, subject, length, start);
}

int CQxRegExp::GetFindLen()
{
    size_t start = 0;
    size_t end = 0;
    if (!groupOffsets(m_matcher, 0, start, end)) {
        return -1;
    }
    return static_cast<int>(end - start);
}

char* CQxRegExp::GetReplaceString(const char* reference)
{
    if (m_matcher == nullptr || reference == nullptr) {
        return nullptr;
    }
    CQxUTF8CharIterator it(reference);
    const int32_t backslash = it.next();
    const int32_t digit = it.next();
    if (backslash != '\\' || digit < '0' || digit > '9') {
        return nullptr;
    }
    size_t start = 0;
    size_t end = 0;
    if (!groupOffsets(m_matcher, static_cast<unsigned>(digit - '0'), start, end)) {
        return nullptr;
    }
    const size_t length = end - start;
    char* text = new char[length + 1];
    memcpy(text, m_matcher->subject.data() + start, length);
    text[length] = '\0';
    return text;
}

int CQxRegExp::Match(const char* subject) const
{
    if (m_matcher == nullptr || subject == nullptr) {
        return 0;
    }
    return qx::matchRecord(m_matcher, subject, strlen(subject)) >= 0 ? 1 : 5;
}

bool CQxRegExp::IsMatch(const char* subject) const
{
    return Match(subject) == 1;
}

bool CQxRegExp::IsValid() const
{
    return m_matcher != nullptr && m_matcher->valid;
}

CQxRegExp::PATTERN_ERROR CQxRegExp::ParseError() const
{
    return m_matcher != nullptr ? static_cast<PATTERN_ERROR>(m_matcher->parseError) : PATTERN_INVALID;
}

int CQxRegExp::ParseErrorLocation() const
{
    return m_matcher != nullptr ? m_matcher->lastStatus : -1;
}

bool CQxRegExp::IsPattern() const
{
    return m_matcher != nullptr && IsPattern(m_matcher->pattern.c_str());
}

bool CQxRegExp::IsPattern(const char* text)
{
    // The four pattern characters are ASCII, and the iterator yields every
    // ASCII byte as itself (it never takes one into another sequence), so a
    // byte search finds exactly the code points the iterator would.
    return text != nullptr && strpbrk(text, "*?[\\") != nullptr;
}

void CQxRegExp::lock()
{
    if (m_matcher != nullptr) {
        m_matcher->userLock.lock();
    }
}

void CQxRegExp::release()
{
    if (m_matcher != nullptr) {
        m_matcher->userLock.unlock();
    }
}
