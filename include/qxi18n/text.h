/** \file
 * qxi18n UTF-8 string operations: code-point iteration and counting, collation
 * and normalised comparison, trimming and character classification. Strings
 * are NUL-terminated UTF-8; code points are ICU's UChar32 (a signed 32-bit
 * value, -1 for an ill-formed sequence). */
#ifndef QXI18N_TEXT_H
#define QXI18N_TEXT_H

#include <qxi18n/export.h>

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus

#include <unicode/utf8.h>

/** Walks a NUL-terminated UTF-8 string in place, forwards and backwards, one code
 * point at a time, decoding exactly as ICU's U8_NEXT and U8_PREV. next() and
 * previous() return the code point, -1 for an ill-formed unit, or 0 when there
 * is nothing to return (no state change). The bytes of the character just
 * passed are [GetPrevious(), GetCurrent()) after next() and [GetCurrent(),
 * GetPrevious()) after previous(). The string is borrowed: it must outlive the
 * iterator unchanged, and be shorter than 2^31 bytes. Allocates nothing.
 *
 * The members are defined here so that a loop over a string costs what ICU's
 * macros cost; the library exports each of them as well (QX_INLINE_EXPORT). */
class CQxUTF8CharIterator {
public:
    /** An iterator at the start of `utf8` (borrowed; null gives an iterator with
     * nothing to return). */
    QX_EXPORT explicit CQxUTF8CharIterator(const char* utf8);
    /** Releases nothing: the string is borrowed. */
    QX_EXPORT ~CQxUTF8CharIterator();

/* ICU's UTF-8 macros cast and narrow in ways a strict build warns about; they
 * are exact, so the warnings are silenced for the two members that expand them. */
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#endif
    /** Decodes the code point at the current position and moves past it: the code
     * point, -1 for an ill-formed sequence, 0 at the end. */
    QX_INLINE_EXPORT int32_t next()
    {
        if (m_current >= m_length) {
            return 0;
        }
        m_previous = m_current;
        UChar32 c;
        U8_NEXT(m_text, m_current, m_length, c);
        return c;
    }

    /** Moves back over the code point before the current position and decodes it:
     * the code point, -1 for an ill-formed sequence, 0 at the start. */
    QX_INLINE_EXPORT int32_t previous()
    {
        if (m_current <= 0) {
            return 0;
        }
        m_previous = m_current;
        UChar32 c;
        U8_PREV(m_text, 0, m_current, c);
        return c;
    }
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

    /** True when next() has a code point to return. */
    QX_INLINE_EXPORT bool hasNext() const { return m_current < m_length; }
    /** True when previous() has a code point to return. */
    QX_INLINE_EXPORT bool hasPrevious() const { return m_current > 0; }

    /** The current position in the string; null for a null string. */
    QX_INLINE_EXPORT const char* GetCurrent() const { return m_text != nullptr ? m_text + m_current : nullptr; }
    /** The current position as a byte offset. */
    QX_INLINE_EXPORT size_t GetCurrentIndex() const { return static_cast<size_t>(m_current); }
    /** The position before the last move; null for a null string. */
    QX_INLINE_EXPORT const char* GetPrevious() const { return m_text != nullptr ? m_text + m_previous : nullptr; }
    /** The position before the last move as a byte offset. */
    QX_INLINE_EXPORT size_t GetPreviousIndex() const { return static_cast<size_t>(m_previous); }
    /** The bytes the last next() passed over; 0 when the last move went back. */
    QX_INLINE_EXPORT size_t GetNumBytesMovedForward() const
    {
        return m_previous < m_current ? static_cast<size_t>(m_current - m_previous) : 0;
    }
    /** The bytes the last previous() passed over; 0 when the last move went
     * forward. */
    QX_INLINE_EXPORT size_t GetNumBytesMovedBackward() const
    {
        return m_current < m_previous ? static_cast<size_t>(m_previous - m_current) : 0;
    }

private:
    int32_t m_current;
    int32_t m_previous;
    int32_t m_length;
    const char* m_text;
};

#endif /* __cplusplus */

QX_EXTERN_C_BEGIN

/** \name Counting */
/** @{ */

/** The number of code points of `utf8` as its UTF-16 copy counts them: each
 * supplementary character and each ill-formed unit counts once. A null string
 * gives 0. `status` (not null) receives 0 on success, -1 on failure (count 0). */
QX_EXPORT size_t QxUTF8GetCharCount(const char* utf8, int* status);

/** @} */

/** \name Comparison
 * Results are -1, 0 or 1 (first before, equal to, after the second). A null
 * string reads as "". The collator is the calling thread's collator of ICU's
 * default locale as it was at the thread's first comparison. `status` (not null) receives 0 on success, -1 on failure,
 * and the result is then 0. The forms without a status give 0 on failure. */
/** @{ */

/** Collation order at the collator's default strength. */
QX_EXPORT int QxUTF8StrCompare(const char* first, const char* second, int* status);
/** Collation order at primary strength: case and accents are ignored. */
QX_EXPORT int QxUTF8StrICompare(const char* first, const char* second, int* status);
/** As QxUTF8StrCompare over the first `count` UTF-16 code units of each string;
 * a negative count fails. */
QX_EXPORT int QxUTF8StrNCompare(const char* first, const char* second, int count, int* status);
/** As QxUTF8StrICompare over the first `count` UTF-16 code units of each string;
 * a negative count fails. */
QX_EXPORT int QxUTF8StrNICompare(const char* first, const char* second, int count, int* status);

/** QxUTF8StrCompare without a status: 0 on failure. */
QX_EXPORT int QxUTF8StrCmp(const char* first, const char* second);
/** QxUTF8StrICompare without a status: 0 on failure. */
QX_EXPORT int QxUTF8StrICmp(const char* first, const char* second);
/** QxUTF8StrNCompare without a status: 0 on failure. */
QX_EXPORT int QxUTF8StrNCmp(const char* first, const char* second, int count);
/** QxUTF8StrNICompare without a status: 0 on failure. */
QX_EXPORT int QxUTF8StrNICmp(const char* first, const char* second, int count);

/** 0 when the NFKC forms of the two strings are equal (after full case folding
 * when `foldCase`), or, when `substring`, when the non-empty second occurs in
 * the first (before or after normalisation); otherwise -1 or 1 by UTF-16
 * code-unit order of the NFKC forms. Failure: status -1, result 0. */
QX_EXPORT int QxUTF8NormalizedCompare(const char* first, const char* second, int* status, bool foldCase,
                                      bool substring);

/** @} */

/** \name Trimming */
/** @{ */

#define QX_TRIM_LEADING 1u  /**< the run of trim characters at the start */
#define QX_TRIM_TRAILING 2u /**< the run of trim characters at the end */
#define QX_TRIM_INNER 4u    /**< every trim character between the first and last other character */

/** Removes trim characters from `utf8` in place, whole code points only: the
 * trailing run, then the leading run, then the inner ones, as `flags` selects
 * (other bits are ignored). The trim characters are Unicode White_Space when
 * `set` is null, else exactly the `count` code points of `set` (-1 matches an
 * ill-formed unit). Never grows the string and never fails; returns `utf8`
 * itself (null for null). */
QX_EXPORT char* QxUTF8Trim(char* utf8, unsigned int flags, const int32_t* set, size_t count);

/** @} */

/** \name Classification of one code point
 * Each is false for -1 (an ill-formed sequence). */
/** @{ */

QX_EXPORT bool QxIsLowerCase(int32_t c);  /**< Unicode Lowercase property */
QX_EXPORT bool QxIsUpperCase(int32_t c);  /**< Unicode Uppercase property */
QX_EXPORT bool QxIsDigit(int32_t c);      /**< general category Nd */
QX_EXPORT bool QxIsPunct(int32_t c);      /**< general categories P* */
QX_EXPORT bool QxIsSymbol(int32_t c);     /**< general categories Sm, Sc, Sk, So */
QX_EXPORT bool QxIsAlpha(int32_t c);      /**< general categories L* */
QX_EXPORT bool QxIsAlphaNum(int32_t c);   /**< L* or Nd */
QX_EXPORT bool QxIsWhiteSpace(int32_t c); /**< Unicode White_Space property */
QX_EXPORT bool QxIsPrintable(int32_t c);  /**< ICU's u_isprint */

/** @} */

/** \name Classification of a whole string
 * True when every code point passes the single-code-point test of the same
 * name; an ill-formed sequence fails every test; null and "" give true. */
/** @{ */

QX_EXPORT bool QxIsAllLowerCase(const char* utf8);  /**< every code point QxIsLowerCase */
QX_EXPORT bool QxIsAllUpperCase(const char* utf8);  /**< every code point QxIsUpperCase */
QX_EXPORT bool QxIsAllDigit(const char* utf8);      /**< every code point QxIsDigit */
QX_EXPORT bool QxIsAllAlpha(const char* utf8);      /**< every code point QxIsAlpha */
QX_EXPORT bool QxIsAllAlphaNum(const char* utf8);   /**< every code point QxIsAlphaNum */
QX_EXPORT bool QxIsAllWhiteSpace(const char* utf8); /**< every code point QxIsWhiteSpace */
QX_EXPORT bool QxIsAllPrintable(const char* utf8);  /**< every code point QxIsPrintable */

/** True when `utf8` starts with a letter (any script) followed only by letters,
 * decimal digits and '_'; null and "" give true. */
QX_EXPORT bool QxIsValidIdentifier(const char* utf8);

/** 0 when `c` is a character XML 1.0 allows (U+0009, U+000A, U+000D,
 * U+0020..U+D7FF, U+E000..U+FFFD, U+10000..U+10FFFF), 1 otherwise. */
QX_EXPORT int QxVerifyUTF8XML10Char(int32_t c);
/** @} */

QX_EXTERN_C_END

#endif
