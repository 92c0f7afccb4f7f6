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
 * iterator unchanged, and be shorter than 2^31 bytes. Allocates nothing, and no
 * member throws; copies are independent iterators over the same string.
 *
 * The members are defined here so that a loop over a string costs what ICU's
 * macros cost; the library exports each of them as well (QX_INLINE_EXPORT). */
class CQxUTF8CharIterator {
public:
    /** An iterator at the start of a string, measured now. Never throws.
     * \param utf8 NUL-terminated UTF-8, borrowed; null gives an iterator with
     *        nothing to return */
    QX_EXPORT explicit CQxUTF8CharIterator(const char* utf8);
    /** Releases nothing: the string is borrowed. Never throws. */
    QX_EXPORT ~CQxUTF8CharIterator();

/* ICU's UTF-8 macros cast and narrow in ways a strict build warns about; they
 * are exact, so the warnings are silenced for the two members that expand them. */
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#endif
    /** Decodes the code point at the current position and moves past it (past
     * the maximal ill-formed subpart for an ill-formed sequence). Never throws.
     * \return the code point; -1 for an ill-formed sequence; 0 at the end, where
     *         nothing moves */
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

    /** Moves back over the code point before the current position and decodes
     * it (over one ill-formed unit for an ill-formed sequence). Never throws.
     * \return the code point; -1 for an ill-formed sequence; 0 at the start,
     *         where nothing moves */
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

    /** Whether next() can move. Never throws.
     * \return true when next() has a code point to return */
    QX_INLINE_EXPORT bool hasNext() const
    {
        return m_current < m_length;
    }
    /** Whether previous() can move. Never throws.
     * \return true when previous() has a code point to return */
    QX_INLINE_EXPORT bool hasPrevious() const
    {
        return m_current > 0;
    }

    /** The current position. Never throws.
     * \return the current position in the string; null for a null string */
    QX_INLINE_EXPORT const char* GetCurrent() const
    {
        return m_text != nullptr ? m_text + m_current : nullptr;
    }
    /** The current byte offset. Never throws.
     * \return the current position as a byte offset */
    QX_INLINE_EXPORT size_t GetCurrentIndex() const
    {
        return static_cast<size_t>(m_current);
    }
    /** The position before the last move. Never throws.
     * \return the position before the last move (the start before any); null
     *         for a null string */
    QX_INLINE_EXPORT const char* GetPrevious() const
    {
        return m_text != nullptr ? m_text + m_previous : nullptr;
    }
    /** The byte offset before the last move. Never throws.
     * \return the position before the last move as a byte offset */
    QX_INLINE_EXPORT size_t GetPreviousIndex() const
    {
        return static_cast<size_t>(m_previous);
    }
    /** The length of the character next() passed. Never throws.
     * \return the bytes the last next() that moved passed over; 0 when the
     *         last move went back */
    QX_INLINE_EXPORT size_t GetNumBytesMovedForward() const
    {
        return m_previous < m_current ? static_cast<size_t>(m_current - m_previous) : 0;
    }
    /** The length of the character previous() passed. Never throws.
     * \return the bytes the last previous() that moved passed over; 0 when the
     *         last move went forward */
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

/** The number of code points of a string, as its UTF-16 copy counts them: each
 * supplementary character and each ill-formed unit counts once. The count is
 * taken on the bytes themselves and cannot fail. Never throws.
 * \param utf8 NUL-terminated UTF-8, or null
 * \param status not null; receives 0
 * \return the count; 0 for null and "" */
QX_EXPORT size_t QxUTF8GetCharCount(const char* utf8, int* status);

/** @} */

/** \name Comparison
 * Results are -1, 0 or 1 (first before, equal to, after the second). A null
 * string reads as "". The collator is the calling thread's collator of ICU's
 * default locale as it was at the thread's first comparison (US English for C
 * and en_US_POSIX), made on first use. Failures (no collator, an ICU error)
 * give status -1 and result 0; the forms without a status give 0, as for
 * equal strings. None throws. */
/** @{ */

/** Collation order at the collator's default strength. Never throws.
 * \param first UTF-8, or null
 * \param second UTF-8, or null
 * \param status not null; receives 0 on success, -1 on failure
 * \return -1, 0 or 1; 0 on failure */
QX_EXPORT int QxUTF8StrCompare(const char* first, const char* second, int* status);
/** Collation order at primary strength: case and accents are ignored. Never
 * throws.
 * \param first UTF-8, or null
 * \param second UTF-8, or null
 * \param status not null; receives 0 on success, -1 on failure
 * \return -1, 0 or 1; 0 on failure */
QX_EXPORT int QxUTF8StrICompare(const char* first, const char* second, int* status);
/** As QxUTF8StrCompare() over the first `count` UTF-16 code units of each
 * string (all of a shorter one). Never throws.
 * \param first UTF-8, or null
 * \param second UTF-8, or null
 * \param count UTF-16 code units; a negative count fails
 * \param status not null; receives 0 on success, -1 on failure
 * \return -1, 0 or 1; 0 on failure */
QX_EXPORT int QxUTF8StrNCompare(const char* first, const char* second, int count, int* status);
/** As QxUTF8StrICompare() over the first `count` UTF-16 code units of each
 * string (all of a shorter one). Never throws.
 * \param first UTF-8, or null
 * \param second UTF-8, or null
 * \param count UTF-16 code units; a negative count fails
 * \param status not null; receives 0 on success, -1 on failure
 * \return -1, 0 or 1; 0 on failure */
QX_EXPORT int QxUTF8StrNICompare(const char* first, const char* second, int count, int* status);

/** QxUTF8StrCompare() without a status. Never throws.
 * \param first UTF-8, or null
 * \param second UTF-8, or null
 * \return -1, 0 or 1; 0 on failure */
QX_EXPORT int QxUTF8StrCmp(const char* first, const char* second);
/** QxUTF8StrICompare() without a status. Never throws.
 * \param first UTF-8, or null
 * \param second UTF-8, or null
 * \return -1, 0 or 1; 0 on failure */
QX_EXPORT int QxUTF8StrICmp(const char* first, const char* second);
/** QxUTF8StrNCompare() without a status. Never throws.
 * \param first UTF-8, or null
 * \param second UTF-8, or null
 * \param count UTF-16 code units; a negative count fails
 * \return -1, 0 or 1; 0 on failure */
QX_EXPORT int QxUTF8StrNCmp(const char* first, const char* second, int count);
/** QxUTF8StrNICompare() without a status. Never throws.
 * \param first UTF-8, or null
 * \param second UTF-8, or null
 * \param count UTF-16 code units; a negative count fails
 * \return -1, 0 or 1; 0 on failure */
QX_EXPORT int QxUTF8StrNICmp(const char* first, const char* second, int count);

/** Equivalence of the NFKC forms of two strings, with a deterministic order as
 * tie-break. Uses no collator. Never throws.
 * \param first UTF-8, or null
 * \param second UTF-8, or null
 * \param status not null; receives 0 on success, -1 on failure (an ICU error,
 *        memory running out)
 * \param foldCase compare after full case folding (ß matches ss)
 * \param substring also equivalent when the non-empty second occurs in the
 *        first, before or after normalisation
 * \return 0 when equivalent; otherwise -1 or 1 by UTF-16 code-unit order of
 *         the NFKC forms; 0 on failure */
QX_EXPORT int QxUTF8NormalizedCompare(const char* first, const char* second, int* status, bool foldCase,
                                      bool substring);

/** @} */

/** \name Trimming */
/** @{ */

#define QX_TRIM_LEADING 1u  /**< the run of trim characters at the start */
#define QX_TRIM_TRAILING 2u /**< the run of trim characters at the end */
#define QX_TRIM_INNER 4u    /**< every trim character between the first and last other character */

/** Removes trim characters from a string in place, whole code points only: the
 * trailing run, then the leading run, then the inner ones. Never grows the
 * string, never fails and never throws.
 * \param utf8 NUL-terminated UTF-8 to change, or null
 * \param flags QX_TRIM_LEADING, QX_TRIM_TRAILING and QX_TRIM_INNER, or'd
 *        (other bits are ignored)
 * \param set the trim characters, or null for Unicode White_Space; -1 in it
 *        matches an ill-formed unit
 * \param count the number of code points in `set` (ignored without one)
 * \return `utf8` itself; null for null */
QX_EXPORT char* QxUTF8Trim(char* utf8, unsigned int flags, const int32_t* set, size_t count);

/** @} */

/** \name Classification of one code point
 * Each takes a code point `c` and is false for -1 (an ill-formed sequence) and
 * other values that are not code points. None throws. */
/** @{ */

/** Unicode Lowercase property. Never throws.
 * \param c a code point \return whether `c` has it */
QX_EXPORT bool QxIsLowerCase(int32_t c);
/** Unicode Uppercase property. Never throws.
 * \param c a code point \return whether `c` has it */
QX_EXPORT bool QxIsUpperCase(int32_t c);
/** Decimal digit, general category Nd (any script). Never throws.
 * \param c a code point \return whether `c` is one */
QX_EXPORT bool QxIsDigit(int32_t c);
/** Punctuation, general categories P*. Never throws.
 * \param c a code point \return whether `c` is one */
QX_EXPORT bool QxIsPunct(int32_t c);
/** Symbol, general categories Sm, Sc, Sk and So. Never throws.
 * \param c a code point \return whether `c` is one */
QX_EXPORT bool QxIsSymbol(int32_t c);
/** Letter, general categories L*. Never throws.
 * \param c a code point \return whether `c` is one */
QX_EXPORT bool QxIsAlpha(int32_t c);
/** Letter or decimal digit, L* or Nd. Never throws.
 * \param c a code point \return whether `c` is one */
QX_EXPORT bool QxIsAlphaNum(int32_t c);
/** Unicode White_Space property. Never throws.
 * \param c a code point \return whether `c` has it */
QX_EXPORT bool QxIsWhiteSpace(int32_t c);
/** Printable, as ICU's u_isprint. Never throws.
 * \param c a code point \return whether `c` is */
QX_EXPORT bool QxIsPrintable(int32_t c);

/** @} */

/** \name Classification of a whole string
 * Each takes NUL-terminated UTF-8 `utf8` (or null) and is true when every code
 * point passes the single-code-point test of the same name; an ill-formed
 * sequence fails every test; null and "" give true. None throws. */
/** @{ */

/** Whether every code point of a string is lower case (QxIsLowerCase()). Never throws.
 * \param utf8 NUL-terminated UTF-8, or null
 * \return the answer; false at an ill-formed sequence; true for null and "" */
QX_EXPORT bool QxIsAllLowerCase(const char* utf8);
/** Whether every code point of a string is upper case (QxIsUpperCase()). Never throws.
 * \param utf8 NUL-terminated UTF-8, or null
 * \return the answer; false at an ill-formed sequence; true for null and "" */
QX_EXPORT bool QxIsAllUpperCase(const char* utf8);
/** Whether every code point of a string is a decimal digit (QxIsDigit()). Never throws.
 * \param utf8 NUL-terminated UTF-8, or null
 * \return the answer; false at an ill-formed sequence; true for null and "" */
QX_EXPORT bool QxIsAllDigit(const char* utf8);
/** Whether every code point of a string is a letter (QxIsAlpha()). Never throws.
 * \param utf8 NUL-terminated UTF-8, or null
 * \return the answer; false at an ill-formed sequence; true for null and "" */
QX_EXPORT bool QxIsAllAlpha(const char* utf8);
/** Whether every code point of a string is a letter or decimal digit (QxIsAlphaNum()). Never throws.
 * \param utf8 NUL-terminated UTF-8, or null
 * \return the answer; false at an ill-formed sequence; true for null and "" */
QX_EXPORT bool QxIsAllAlphaNum(const char* utf8);
/** Whether every code point of a string is white space (QxIsWhiteSpace()). Never throws.
 * \param utf8 NUL-terminated UTF-8, or null
 * \return the answer; false at an ill-formed sequence; true for null and "" */
QX_EXPORT bool QxIsAllWhiteSpace(const char* utf8);
/** Whether every code point of a string is printable (QxIsPrintable()). Never throws.
 * \param utf8 NUL-terminated UTF-8, or null
 * \return the answer; false at an ill-formed sequence; true for null and "" */
QX_EXPORT bool QxIsAllPrintable(const char* utf8);

/** Whether a string is an identifier: a letter (any script) followed only by
 * letters, decimal digits and '_'. Never throws.
 * \param utf8 NUL-terminated UTF-8, or null
 * \return the answer; true for null and "" */
QX_EXPORT bool QxIsValidIdentifier(const char* utf8);

/** Whether XML 1.0 allows a character: U+0009, U+000A, U+000D, U+0020..U+D7FF,
 * U+E000..U+FFFD, U+10000..U+10FFFF. Never throws.
 * \param c a code point (negative values are never allowed)
 * \return 0 when allowed, 1 otherwise: an error indicator */
QX_EXPORT int QxVerifyUTF8XML10Char(int32_t c);
/** @} */

QX_EXTERN_C_END

#endif
