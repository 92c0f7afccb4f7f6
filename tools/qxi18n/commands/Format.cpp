// qxi18n format: numbers, dates, times, date-times and intervals for a locale,
// one result per line.
#include "Command.h"

#include <qxi18n/localeformat.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

int runFormat(int argc, char** argv);

const QxCommand kFormat = {
    "format", "number|date|time|datetime|interval VALUE... [--locale L] [--short]",
    "format values for a locale; dates are YYYY-MM-DD[THH:MM:SS] or epoch seconds, intervals FROM TO pairs",
    runFormat};
const QxCommandRegistration registration(kFormat);

enum class Kind { Number, Date, Time, DateTime, Interval };

struct KindName {
    const char* name;
    Kind kind;
};

const KindName kKinds[] = {{"number", Kind::Number},
                           {"date", Kind::Date},
                           {"time", Kind::Time},
                           {"datetime", Kind::DateTime},
                           {"interval", Kind::Interval}};

int cannotRead(const char* value, const char* what)
{
    fprintf(stderr, "qxi18n format: cannot read '%s' as %s\n", value, what);
    return 2;
}

// A decimal integer: optional '-', then digits only, within long long.
bool readInteger(const char* text, long long& value)
{
    const char* digits = *text == '-' ? text + 1 : text;
    if (*digits == '\0') {
        return false;
    }
    for (const char* p = digits; *p != '\0'; ++p) {
        if (!isdigit(static_cast<unsigned char>(*p))) {
            return false;
        }
    }
    errno = 0;
    value = strtoll(text, nullptr, 10);
    return errno == 0;
}

// A finite or infinite double in the C syntax strtod reads, taking the whole text.
bool readDouble(const char* text, double& value)
{
    if (*text == '\0' || isspace(static_cast<unsigned char>(*text))) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    value = strtod(text, &end);
    return *end == '\0' && !(errno == ERANGE && std::isinf(value));
}

bool readDigits(const char*& p, int count, int& value)
{
    value = 0;
    for (int i = 0; i < count; ++i, ++p) {
        if (!isdigit(static_cast<unsigned char>(*p))) {
            return false;
        }
        value = value * 10 + (*p - '0');
    }
    return true;
}

int daysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// YYYY-MM-DD[THH:MM:SS], every field within its calendar range.
bool readIsoDate(const char* text, tm& fields)
{
    const char* p = text;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!readDigits(p, 4, year) || *p++ != '-' || !readDigits(p, 2, month) || *p++ != '-' ||
        !readDigits(p, 2, day)) {
        return false;
    }
    if (*p == 'T') {
        ++p;
        if (!readDigits(p, 2, hour) || *p++ != ':' || !readDigits(p, 2, minute) || *p++ != ':' ||
            !readDigits(p, 2, second)) {
            return false;
        }
    }
    if (*p != '\0' || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59) {
        return false;
    }
    fields = tm();
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    fields.tm_isdst = -1;
    return true;
}

// Seconds since the epoch, or an ISO date read as local time.
bool readInstant(const char* text, long& seconds)
{
    long long integer = 0;
    if (readInteger(text, integer)) {
        if (integer < LONG_MIN || integer > LONG_MAX) {
            return false;
        }
        seconds = static_cast<long>(integer);
        return true;
    }
    tm fields;
    if (!readIsoDate(text, fields)) {
        return false;
    }
    errno = 0;
    const time_t instant = mktime(&fields);
    if (instant == static_cast<time_t>(-1) && errno != 0) {
        return false;
    }
    seconds = static_cast<long>(instant);
    return true;
}

// The broken-down local date: ISO fields as written, or seconds through localtime.
bool readDate(const char* text, tm& fields)
{
    if (readIsoDate(text, fields)) {
        return true;
    }
    long long integer = 0;
    if (!readInteger(text, integer) || integer < LONG_MIN || integer > LONG_MAX) {
        return false;
    }
    const time_t instant = static_cast<time_t>(integer);
    return localtime_r(&instant, &fields) != nullptr;
}

int print(const CQxFormattedResult& result, const char* value, const char* locale)
{
    if (result.size() == 0) {
        fprintf(stderr, "qxi18n format: cannot format '%s' for locale '%s'\n", value, locale);
        return 2;
    }
    printf("%s\n", result.c_str());
    if (result.size() > static_cast<int>(strlen(result.c_str()))) {
        fprintf(stderr, "qxi18n format: result for '%s' cut to %zu of %d bytes\n", value, strlen(result.c_str()),
                result.size());
    }
    return 0;
}

int formatOne(Kind kind, const char* value, const char* locale, bool shortStyle)
{
    switch (kind) {
    case Kind::Number: {
        long long integer = 0;
        if (readInteger(value, integer)) {
            if (integer >= INT_MIN && integer <= INT_MAX) {
                return print(CQxFormatNumber(static_cast<int>(integer), locale), value, locale);
            }
            return print(CQxFormatNumber(integer, locale), value, locale);
        }
        double number = 0;
        if (!readDouble(value, number)) {
            return cannotRead(value, "a number");
        }
        return print(CQxFormatNumber(number, locale), value, locale);
    }
    case Kind::Date: {
        tm fields;
        if (!readDate(value, fields)) {
            return cannotRead(value, "a date (YYYY-MM-DD[THH:MM:SS] or seconds since the epoch)");
        }
        return print(CQxFormatDate(&fields, locale, shortStyle), value, locale);
    }
    default: {
        long seconds = 0;
        if (!readInstant(value, seconds)) {
            return cannotRead(value, "an instant (YYYY-MM-DD[THH:MM:SS] or seconds since the epoch)");
        }
        if (kind == Kind::Time) {
            return print(CQxFormatTime(seconds, locale, shortStyle), value, locale);
        }
        return print(CQxFormatDateTime(seconds, locale, shortStyle), value, locale);
    }
    }
}

int formatInterval(const char* fromText, const char* toText, const char* locale)
{
    long from = 0;
    long to = 0;
    for (const auto& [text, seconds] : {std::make_pair(fromText, &from), std::make_pair(toText, &to)}) {
        if (!readInstant(text, *seconds)) {
            return cannotRead(text, "an instant (YYYY-MM-DD[THH:MM:SS] or seconds since the epoch)");
        }
    }
    const std::string value = std::string(fromText) + " " + toText;
    return print(CQxFormatInterval(from, to, locale), value.c_str(), locale);
}

int runFormat(int argc, char** argv)
{
    if (argc < 2) {
        return qxUsageError(kFormat);
    }
    const KindName* kind = nullptr;
    for (const KindName& candidate : kKinds) {
        if (strcmp(argv[1], candidate.name) == 0) {
            kind = &candidate;
        }
    }
    if (kind == nullptr) {
        fprintf(stderr, "qxi18n format: unknown kind '%s'\n", argv[1]);
        return qxUsageError(kFormat);
    }
    const char* locale = "";
    bool shortStyle = false;
    bool options = true;
    std::vector<const char*> values;
    for (int i = 2; i < argc; ++i) {
        const char* arg = argv[i];
        if (!options || strncmp(arg, "--", 2) != 0) {
            values.push_back(arg);
        } else if (strcmp(arg, "--") == 0) {
            options = false;
        } else if (strcmp(arg, "--short") == 0) {
            shortStyle = true;
        } else if (strcmp(arg, "--locale") == 0 && i + 1 < argc) {
            locale = argv[++i];
        } else if (strncmp(arg, "--locale=", 9) == 0) {
            locale = arg + 9;
        } else {
            fprintf(stderr, "qxi18n format: unknown option or missing value: '%s'\n", arg);
            return qxUsageError(kFormat);
        }
    }
    if (values.empty()) {
        return qxUsageError(kFormat);
    }
    if (shortStyle && (kind->kind == Kind::Number || kind->kind == Kind::Interval)) {
        fprintf(stderr, "qxi18n format: --short applies to date, time and datetime only\n");
        return qxUsageError(kFormat);
    }
    if (kind->kind == Kind::Interval) {
        if (values.size() % 2 != 0) {
            fprintf(stderr, "qxi18n format: an interval takes FROM TO pairs\n");
            return qxUsageError(kFormat);
        }
        for (size_t i = 0; i < values.size(); i += 2) {
            if (const int status = formatInterval(values[i], values[i + 1], locale)) {
                return status;
            }
        }
        return 0;
    }
    for (const char* value : values) {
        if (const int status = formatOne(kind->kind, value, locale, shortStyle)) {
            return status;
        }
    }
    return 0;
}

}  // namespace
