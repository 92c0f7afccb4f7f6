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

/** The calling thread's number formatter for `locale` (byte-exact name; null or
 * empty for ICU's default locale), created on first use. A name ICU reads as a
 * bogus locale (an overlong language, for one) gets ICU's answer for it, root's
 * rules. Null when ICU cannot create one; nothing is cached then. Owned by the
 * thread's cache: do not delete it or use it on another thread. */
QX_EXPORT U_ICU_NAMESPACE::NumberFormat* GetNumberFormatter(const char* locale);

/** The calling thread's date, time or date-time formatter for `locale`, in the
 * short or long style, created on first use. Null for a kind outside 0..2, a
 * time or date-time formatter for a bogus locale (ICU 72 cannot make one), or
 * when ICU cannot create it; a date formatter for a bogus locale has root's
 * patterns. Owned by the thread's cache. */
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
    /** The formatted text (at most 255 bytes); never null. */
    QX_INLINE_EXPORT const char* c_str() const { return m_text; }
    /** The byte length of the complete result, which may exceed what c_str() holds. */
    QX_INLINE_EXPORT int size() const { return m_length; }

protected:
    /** An empty result. */
    QX_INLINE_EXPORT CQxFormattedResult() : m_length(0) { m_text[0] = '\0'; }

private:
    friend struct qx::FormattedResultAccess;

    int m_length;
    char m_text[256];
};

/** A number in the locale's default decimal style. Empty when no formatter can
 * be had for the locale. */
class CQxFormatNumber : public CQxFormattedResult {
public:
    /** Formats `value` for `locale` (null or empty: ICU's default locale). */
    QX_EXPORT CQxFormatNumber(int value, const char* locale);
    /** Formats `value` for `locale` (null or empty: ICU's default locale). */
    QX_EXPORT CQxFormatNumber(long long value, const char* locale);
    /** Formats `value` for `locale` (null or empty: ICU's default locale). */
    QX_EXPORT CQxFormatNumber(long value, const char* locale);
    /** Formats `value` for `locale` (null or empty: ICU's default locale). */
    QX_EXPORT CQxFormatNumber(double value, const char* locale);
};

/** The date of a broken-down local time (Gregorian fields: tm_year + 1900,
 * tm_mon from 0; values out of range roll over into the next field), shown in
 * the locale's calendar, the long or short date style and ICU's default zone. Empty for a null `time`, a year beyond int, or a
 * locale that gives no calendar or formatter. */
class CQxFormatDate : public CQxFormattedResult {
public:
    /** Formats the date of `time` (not changed) for `locale`, in the short style
     * when `shortStyle`, else the long one. */
    QX_EXPORT CQxFormatDate(tm* time, const char* locale, bool shortStyle);
};

/** The time of day of an instant (seconds since 1970-01-01 00:00 UTC) in ICU's
 * default time zone. Empty when no formatter can be had or ICU cannot place the
 * instant. */
class CQxFormatTime : public CQxFormattedResult {
public:
    /** Formats the time of day of `seconds` for `locale`, short or long style. */
    QX_EXPORT CQxFormatTime(long seconds, const char* locale, bool shortStyle);
};

/** The date and time of an instant, both parts in the long or the short style.
 * Empty as for CQxFormatTime. Where long has 32 bits (i386, armhf), the seconds
 * of all these classes reach only 1901-12-13 20:45:52 to 2038-01-19 03:14:07 UTC. */
class CQxFormatDateTime : public CQxFormattedResult {
public:
    /** Formats the date and time of `seconds` for `locale`, short or long style. */
    QX_EXPORT CQxFormatDateTime(long seconds, const char* locale, bool shortStyle);
};

/** The span from the instant `from` to the instant `to` (seconds since the
 * epoch, in the caller's order) with year, month, day, hour, minute and second.
 * A new interval formatter serves each object. Empty when ICU cannot create or
 * use it, and for a bogus locale (ICU 72 cannot make one for it). */
class CQxFormatInterval : public CQxFormattedResult {
public:
    /** Formats the span from `from` to `to` for `locale`. */
    QX_EXPORT CQxFormatInterval(long from, long to, const char* locale);
};

#endif
