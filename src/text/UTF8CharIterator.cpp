// The UTF-8 code-point iterator. Decoding is ICU's own U8_NEXT and U8_PREV
// (maximal-subpart rules), with the string's length as the limit, so the
// iterator never reads the terminating NUL.
#include <qxi18n/text.h>

#include <unicode/utf8.h>

#include <cstring>

CQxUTF8CharIterator::CQxUTF8CharIterator(const char* utf8)
    : m_current(0), m_previous(0), m_length(utf8 != nullptr ? static_cast<int32_t>(strlen(utf8)) : 0), m_text(utf8)
{
}

CQxUTF8CharIterator::~CQxUTF8CharIterator() = default;

int32_t CQxUTF8CharIterator::next()
{
    if (m_current >= m_length) {
        return 0;
    }
    m_previous = m_current;
    UChar32 c;
    U8_NEXT(m_text, m_current, m_length, c);
    return c;
}

int32_t CQxUTF8CharIterator::previous()
{
    if (m_current <= 0) {
        return 0;
    }
    m_previous = m_current;
    UChar32 c;
    U8_PREV(m_text, 0, m_current, c);
    return c;
}

bool CQxUTF8CharIterator::hasNext() const
{
    return m_current < m_length;
}

bool CQxUTF8CharIterator::hasPrevious() const
{
    return m_current > 0;
}

const char* CQxUTF8CharIterator::GetCurrent() const
{
    return m_text != nullptr ? m_text + m_current : nullptr;
}

size_t CQxUTF8CharIterator::GetCurrentIndex() const
{
    return static_cast<size_t>(m_current);
}

const char* CQxUTF8CharIterator::GetPrevious() const
{
    return m_text != nullptr ? m_text + m_previous : nullptr;
}

size_t CQxUTF8CharIterator::GetPreviousIndex() const
{
    return static_cast<size_t>(m_previous);
}

size_t CQxUTF8CharIterator::GetNumBytesMovedForward() const
{
    return m_previous < m_current ? static_cast<size_t>(m_current - m_previous) : 0;
}

size_t CQxUTF8CharIterator::GetNumBytesMovedBackward() const
{
    return m_current < m_previous ? static_cast<size_t>(m_previous - m_current) : 0;
}
