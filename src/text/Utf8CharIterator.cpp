// The UTF-8 code-point iterator. Its stepping members are defined in the
// header, decoding with ICU's own U8_NEXT and U8_PREV (maximal-subpart rules)
// and the string's length as the limit, so the iterator never reads the
// terminating NUL; the library exports them as well (QX_INLINE_EXPORT).
#include <qxi18n/text.h>

#include <cstring>

CQxUTF8CharIterator::CQxUTF8CharIterator(const char* utf8)
    : m_current(0), m_previous(0), m_length(utf8 != nullptr ? static_cast<int32_t>(strlen(utf8)) : 0), m_text(utf8)
{
}

CQxUTF8CharIterator::~CQxUTF8CharIterator() = default;
