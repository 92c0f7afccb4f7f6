/* qxi18n UTF-8 string operations. */
#ifndef QXI18N_TEXT_H
#define QXI18N_TEXT_H

#include <qxi18n/export.h>

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus

/* Walks a NUL-terminated UTF-8 string in place, forwards and backwards, one code
 * point at a time, decoding exactly as ICU's U8_NEXT and U8_PREV. next() and
 * previous() return the code point, -1 for an ill-formed unit, or 0 when there
 * is nothing to return (no state change). The bytes of the character just
 * passed are [GetPrevious(), GetCurrent()) after next() and [GetCurrent(),
 * GetPrevious()) after previous(). The string is borrowed: it must outlive the
 * iterator unchanged, and be shorter than 2^31 bytes. Allocates nothing. */
class CQxUTF8CharIterator {
public:
    QX_EXPORT explicit CQxUTF8CharIterator(const char* utf8);
    QX_EXPORT ~CQxUTF8CharIterator();

    QX_EXPORT int32_t next();
    QX_EXPORT int32_t previous();
    QX_EXPORT bool hasNext() const;
    QX_EXPORT bool hasPrevious() const;

    QX_EXPORT const char* GetCurrent() const;     /* null for a null string */
    QX_EXPORT size_t GetCurrentIndex() const;
    QX_EXPORT const char* GetPrevious() const;
    QX_EXPORT size_t GetPreviousIndex() const;
    QX_EXPORT size_t GetNumBytesMovedForward() const;
    QX_EXPORT size_t GetNumBytesMovedBackward() const;

private:
    int32_t m_current;
    int32_t m_previous;
    int32_t m_length;
    const char* m_text;
};

#endif /* __cplusplus */

#endif
