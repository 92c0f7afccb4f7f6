// The UTF-8 code-point iterator. Its stepping members are defined in the
// header, decoding with ICU's own U8_NEXT and U8_PREV (maximal-subpart rules)
// and the string's length as the limit, so the iterator never reads the
// terminating NUL. Taking their addresses here emits them into the library,
// where they are exported for callers that bind them by name.
#include <qxi18n/text.h>

#include <cstring>

CQxUTF8CharIterator::CQxUTF8CharIterator(const char* utf8)
    : m_current(0), m_previous(0), m_length(utf8 != nullptr ? static_cast<int32_t>(strlen(utf8)) : 0), m_text(utf8)
{
}

CQxUTF8CharIterator::~CQxUTF8CharIterator() = default;

namespace {

struct InlineMembers {
    int32_t (CQxUTF8CharIterator::*step[2])();
    bool (CQxUTF8CharIterator::*test[2])() const;
    const char* (CQxUTF8CharIterator::*position[2])() const;
    size_t (CQxUTF8CharIterator::*count[4])() const;
};

[[gnu::used]] const InlineMembers kExported = {
    {&CQxUTF8CharIterator::next, &CQxUTF8CharIterator::previous},
    {&CQxUTF8CharIterator::hasNext, &CQxUTF8CharIterator::hasPrevious},
    {&CQxUTF8CharIterator::GetCurrent, &CQxUTF8CharIterator::GetPrevious},
    {&CQxUTF8CharIterator::GetCurrentIndex, &CQxUTF8CharIterator::GetPreviousIndex,
     &CQxUTF8CharIterator::GetNumBytesMovedForward, &CQxUTF8CharIterator::GetNumBytesMovedBackward},
};

}  // namespace
