/* qxi18n locale-aware formatting of numbers, dates, times and intervals. */
#ifndef QXI18N_LOCALEFORMAT_H
#define QXI18N_LOCALEFORMAT_H

#include <qxi18n/export.h>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class DateFormat;
U_NAMESPACE_END

/* The per-thread, per-locale holder of date formatters: six owned formatters,
 * each created on its first request and kept until the thread ends. */
struct QxDateFormat {
    enum Type { Date = 0, Time = 1, DateTime = 2 };

    U_ICU_NAMESPACE::DateFormat* timeLong;
    U_ICU_NAMESPACE::DateFormat* timeShort;
    U_ICU_NAMESPACE::DateFormat* dateLong;
    U_ICU_NAMESPACE::DateFormat* dateShort;
    U_ICU_NAMESPACE::DateFormat* dateTimeLong;
    U_ICU_NAMESPACE::DateFormat* dateTimeShort;
};

#endif
