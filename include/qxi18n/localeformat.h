/** \file
 * qxi18n locale-aware formatting of numbers, dates, times and intervals. */
#ifndef QXI18N_LOCALEFORMAT_H
#define QXI18N_LOCALEFORMAT_H

#include <qxi18n/export.h>

#include <time.h>

#include <unicode/datefmt.h>
#include <unicode/numfmt.h>

/** The per-thread, per-locale holder of date formatters: six owned formatters,
 * each created on its first request and kept until the thread ends. The kind
 * has int as its underlying type, so any int converts to it and a kind outside
 * 0..2 is a well-defined value that GetDateFormatter refuses. */
struct QxDateFormat {
    /** The kind of formatter GetDateFormatter hands out: 0 date, 1 time, 2 date and
     * time. */
    enum Type : int { Date = 0, Time = 1, DateTime = 2 };

    U_ICU_NAMESPACE::DateFormat* timeLong;      /**< time, long style; null until requested */
    U_ICU_NAMESPACE::DateFormat* timeShort;     /**< time, short style; null until requested */
    U_ICU_NAMESPACE::DateFormat* dateLong;      /**< date, long style; null until requested */
    U_ICU_NAMESPACE::DateFormat* dateShort;     /**< date, short style; null until requested */
    U_ICU_NAMESPACE::DateFormat* dateTimeLong;  /**< date and time, long style; null until requested */
    U_ICU_NAMESPACE::DateFormat* dateTimeShort; /**< date and time, short style; null until requested */
};

/** The calling thread's number formatter for a locale, in its default decimal
 * style, created once per thread and name (byte-exact). A name ICU reads as a
 * bogus locale (an overlong language, for one) gets ICU's answer for it, root's
 * rules.
 * \param locale an ICU locale name; null or "" for ICU's default locale as it
 *        was at the thread's first use of the name
 * \return the formatter, owned by the thread's cache: do not delete it or use
 *         it on another thread. Null when ICU cannot create one (memory running
 *         out included); nothing is cached then and the next call tries again.
 * \throws std::bad_alloc when memory for the thread's cache map or entry runs
 *         out */
QX_EXPORT U_ICU_NAMESPACE::NumberFormat* GetNumberFormatter(const char* locale);

/** The calling thread's date, time or date-time formatter for a locale, created
 * once per thread, name (byte-exact), kind and style. All formatters of one
 * name are made for the locale it meant at its first use on the thread. The
 * result classes give a formatter ICU's default zone as it is at each call
 * (unless the locale names its own zone) before they use it.
 * \param type the kind; a value outside 0..2 gives null
 * \param shortStyle the short style when true, else the long one
 * \param locale an ICU locale name; null or "" for ICU's default locale as it
 *        was at the thread's first date, time, date-time or interval for it
 * \return the formatter, owned by the thread's cache: do not delete it or use
 *         it on another thread. Null for a kind outside 0..2, a time or
 *         date-time formatter for a bogus locale (ICU 72 cannot make one), or
 *         when ICU cannot create it (memory running out included; the next
 *         call tries again); a date formatter for a bogus locale has root's
 *         patterns and symbols.
 * \throws std::bad_alloc when memory for the thread's cache map or entry runs
 *         out */
QX_EXPORT U_ICU_NAMESPACE::DateFormat* GetDateFormatter(QxDateFormat::Type type, bool shortStyle, const char* locale);

namespace qx {
struct FormattedResultAccess;
}

/** The formatted-result holder shared by the classes below: the byte count of
 * the complete UTF-8 result, then a 256-byte text array; never on the heap.
 *
 * c_str() is always a terminated string. At most 255 bytes are kept, cut at a
 * UTF-8 character boundary; size() still reports the complete length, so
 * size() > 255 tells a caller the text was cut. A failed result is the empty
 * string with size() 0. The caller owns the object (usually on its stack); it
 * holds no resource, and copies copy the bytes. */
class CQxFormattedResult {
public:
    /** The text. Never throws.
     * \return the formatted text, at most 255 bytes, NUL-terminated; "" for a
     *         failed result; never null */
    QX_INLINE_EXPORT const char* c_str() const { return m_text; }
    /** The complete length. Never throws.
     * \return the byte length of the complete result, which may exceed what
     *         c_str() holds; 0 for a failed result */
    QX_INLINE_EXPORT int size() const { return m_length; }

protected:
    /** An empty result. Never throws. */
    QX_INLINE_EXPORT CQxFormattedResult() : m_length(0) { m_text[0] = '\0'; }

private:
    friend struct qx::FormattedResultAccess;

    int m_length;
    char m_text[256];
};

/** A number in the locale's default decimal style, through the thread's
 * formatter (GetNumberFormatter()). Empty when no formatter can be had for the
 * locale, and when memory runs out inside ICU while it formats. */
class CQxFormatNumber : public CQxFormattedResult {
public:
    /** Formats a 32-bit integer.
     * \param value the number
     * \param locale an ICU locale name; null or "" for ICU's default locale as
     *        it was at the thread's first number for the name
     * \throws std::bad_alloc as GetNumberFormatter() does */
    QX_EXPORT CQxFormatNumber(int value, const char* locale);
    /** Formats a 64-bit integer.
     * \param value the number
     * \param locale an ICU locale name; null or "" for ICU's default locale as
     *        it was at the thread's first number for the name
     * \throws std::bad_alloc as GetNumberFormatter() does */
    QX_EXPORT CQxFormatNumber(long long value, const char* locale);
    /** Formats a long, as a 64-bit integer.
     * \param value the number
     * \param locale an ICU locale name; null or "" for ICU's default locale as
     *        it was at the thread's first number for the name
     * \throws std::bad_alloc as GetNumberFormatter() does */
    QX_EXPORT CQxFormatNumber(long value, const char* locale);
    /** Formats a floating-point number (ICU's default of at most three fraction
     * digits).
     * \param value the number
     * \param locale an ICU locale name; null or "" for ICU's default locale as
     *        it was at the thread's first number for the name
     * \throws std::bad_alloc as GetNumberFormatter() does */
    QX_EXPORT CQxFormatNumber(double value, const char* locale);
};

/** The date of a broken-down local time (Gregorian fields: tm_year + 1900,
 * tm_mon from 0; values out of range roll over into the next field), shown in
 * the locale's calendar, the long or short date style and ICU's default zone at
 * the call (or the zone the locale's "timezone" keyword names). A null or empty
 * `locale` is ICU's default locale at the thread's first date, time, date-time
 * or interval for that name; a bogus locale formats in root's rules. Empty for
 * a null `time`, a year beyond int, or a locale that gives no calendar or
 * formatter. */
class CQxFormatDate : public CQxFormattedResult {
public:
    /** Formats the date of a broken-down time.
     * \param time the fields, not changed; null gives an empty result
     * \param locale an ICU locale name; null or "" for ICU's default locale as
     *        it was at the thread's first date-family call for the name
     * \param shortStyle the short date style when true, else the long one
     * \throws std::bad_alloc when memory for the thread's cache map or entry runs
     *         out */
    QX_EXPORT CQxFormatDate(tm* time, const char* locale, bool shortStyle);
};

/** The time of day of an instant (seconds since 1970-01-01 00:00 UTC) in ICU's
 * default time zone at the call (or the zone the locale names), for the locale
 * as CQxFormatDate reads it. Empty when no formatter can be had or ICU cannot
 * place the instant. The instant is a long, as in CQxFormatDateTime and
 * CQxFormatInterval: where long has 32 bits (i386, armhf), these classes reach
 * only the instants from 1901-12-13 20:45:52 to 2038-01-19 03:14:07 UTC. */
class CQxFormatTime : public CQxFormattedResult {
public:
    /** Formats the time of day of an instant.
     * \param seconds the instant, in seconds since the epoch
     * \param locale an ICU locale name; null or "" for ICU's default locale as
     *        it was at the thread's first date-family call for the name
     * \param shortStyle the short time style when true, else the long one
     * \throws std::bad_alloc as GetDateFormatter() does */
    QX_EXPORT CQxFormatTime(long seconds, const char* locale, bool shortStyle);
};

/** The date and time of an instant, both parts in the long or the short style.
 * Empty as for CQxFormatTime; the same range of instants as there. */
class CQxFormatDateTime : public CQxFormattedResult {
public:
    /** Formats the date and time of an instant.
     * \param seconds the instant, in seconds since the epoch
     * \param locale an ICU locale name; null or "" for ICU's default locale as
     *        it was at the thread's first date-family call for the name
     * \param shortStyle the short style for both parts when true, else the long
     *        one
     * \throws std::bad_alloc as GetDateFormatter() does */
    QX_EXPORT CQxFormatDateTime(long seconds, const char* locale, bool shortStyle);
};

/** The span from the instant `from` to the instant `to` (seconds since the
 * epoch, in the caller's order) with year, month, day, hour, minute and second,
 * in ICU's default time zone at the call (or the zone the locale names), for
 * the locale as CQxFormatDate reads it. The thread's interval formatter for the
 * name serves every object. Empty when ICU cannot create or use it, and for a
 * bogus locale (ICU 72 cannot make one for it). The same range of instants as
 * for CQxFormatTime. */
class CQxFormatInterval : public CQxFormattedResult {
public:
    /** Formats the span between two instants.
     * \param from the first instant, in seconds since the epoch
     * \param to the second instant, which may come before `from`
     * \param locale an ICU locale name; null or "" for ICU's default locale as
     *        it was at the thread's first date-family call for the name
     * \throws std::bad_alloc when memory for the thread's cache map or entry runs
     *         out */
    QX_EXPORT CQxFormatInterval(long from, long to, const char* locale);
};

#endif
