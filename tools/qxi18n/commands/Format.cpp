// qxi18n format: numbers, dates, times, date-times and intervals for a locale,
// one result per line.
#include "Command.h"
#include "Locale.h"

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

namespace qx::tool {
namespace {

// Turns command-line values into text formatted for a locale. runFormat shields negative numbers
// from option parsing, puts them back, and checks the kind and the number of values before
// anything is printed. Intervals then go in pairs to formatInterval and other values singly to
// formatOne; both parse with the strict read functions and hand the library's result to print.
// Each step returns an exit status, and the first one that is not zero ends the run, leaving
// earlier lines printed.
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
    error("cannot read '%s' as %s", value, what);
    return kTrouble;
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
    // strtoll leaves errno alone on success, so it is cleared first to make overflow visible. With
    // a 64-bit long long, 9223372036854775808 is one too large and fails, and formatOne then tries
    // it as a double.
    errno = 0;
    value = strtoll(text, nullptr, 10);
    return errno == 0;
}

// A finite or infinite double in the C syntax strtod reads, taking the whole text.
bool readDouble(const char* text, double& value)
{
    // strtod would skip leading white space, and on empty text it would stop at the terminator and
    // look like a complete read, so both are refused beforehand.
    if (*text == '\0' || isspace(static_cast<unsigned char>(*text))) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    value = strtod(text, &end);
    // 1e999 overflows to infinity with ERANGE and is refused, while a written "inf" sets no ERANGE
    // and passes. An underflow such as 1e-400 passes too, as its result is not infinite.
    return *end == '\0' && !(errno == ERANGE && std::isinf(value));
}

// Takes exactly `count` digits and leaves `p` just after them, so calls can be chained along one
// text. The terminator is not a digit, so a short text fails without being read past its end.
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

// `month` must be 1 to 12, as it indexes the table. Century years are leap only when divisible by
// 400: February has 29 days in 2000 but 28 in 1900.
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
    if (!readDigits(p, 4, year) || *p++ != '-' || !readDigits(p, 2, month) || *p++ != '-' || !readDigits(p, 2, day)) {
        return false;
    }
    if (*p == 'T') {
        ++p;
        if (!readDigits(p, 2, hour) || *p++ != ':' || !readDigits(p, 2, minute) || *p++ != ':' ||
            !readDigits(p, 2, second)) {
            return false;
        }
    }
    // The month is tested before daysInMonth uses it as an index. 2023-02-29 fails here, and so
    // does a second of 60.
    if (*p != '\0' || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59) {
        return false;
    }
    fields = tm();
    // tm counts years from 1900 and months from 0, so 2024-03-01 is stored as 124 and 2.
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // A negative value leaves it to mktime to work out whether daylight saving time applies.
    fields.tm_isdst = -1;
    return true;
}

// Seconds since the epoch, or an ISO date read as local time.
bool readInstant(const char* text, long& seconds)
{
    long long integer = 0;
    // The hyphens inside an ISO date keep it from passing as an integer. A bare 20240301 does
    // pass, and means seconds.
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
    // -1 is also the valid result for one second before the epoch, so it counts as a failure only
    // when errno was set as well.
    if (instant == static_cast<time_t>(-1) && errno != 0) {
        return false;
    }
    seconds = static_cast<long>(instant);
    return true;
}

// The broken-down local date: ISO fields as written, or seconds through localtime.
bool readDate(const char* text, tm& fields)
{
    // ISO fields bypass mktime and localtime_r, so the written date holds in every time zone,
    // whereas a number of seconds can fall on different dates in different zones.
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
        error("cannot format '%s' for locale '%s'", value, locale);
        return kTrouble;
    }
    printf("%s\n", result.c_str());
    // The size a result reports can exceed the text it holds. The shortened text has been printed
    // by then, and the message does not change the status, so the run goes on.
    if (result.size() > static_cast<int>(strlen(result.c_str()))) {
        error("result for '%s' cut to %zu of %d bytes", value, strlen(result.c_str()), result.size());
    }
    return kSuccess;
}

int formatOne(Kind kind, const char* value, const char* locale, bool shortStyle)
{
    switch (kind) {
    case Kind::Number: {
        long long integer = 0;
        if (readInteger(value, integer)) {
            // The value's range picks the overload: with a 32-bit int, 2147483647 is formatted as
            // an int and 2147483648 as a long long.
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
    // Time and DateTime share this branch because both need an instant. Interval does not arrive
    // here, as runFormat handles it before calling formatOne.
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
    // FROM is read first, so it is the one named when both are unreadable. Their order in time is
    // not checked here.
    for (const auto& [text, seconds] : {std::make_pair(fromText, &from), std::make_pair(toText, &to)}) {
        if (!readInstant(text, *seconds)) {
            return cannotRead(text, "an instant (YYYY-MM-DD[THH:MM:SS] or seconds since the epoch)");
        }
    }
    const std::string value = std::string(fromText) + " " + toText;
    return print(CQxFormatInterval(from, to, locale), value.c_str(), locale);
}

// Whether an operand reads as a negative number ("-5", "-2.5", "-.5"): such
// operands are values, and getopt must not see them as options.
bool isNegativeNumber(const char* text)
{
    return text[0] == '-' && (isdigit(static_cast<unsigned char>(text[1])) ||
                              (text[1] == '.' && isdigit(static_cast<unsigned char>(text[2]))));
}

int runFormat(const CommandHelp& help, int argc, char** argv)
{
    // Negative numbers are handed to getopt as placeholders "\x01N" that name
    // their place, and put back among the operands afterwards.
    std::vector<char*> arguments(argv, argv + argc);
    std::vector<std::string> placeholders;
    // Both loops stop at "--", since getopt takes what follows it as operands and a "-5" there
    // needs no placeholder.
    for (int i = 1; i < argc && strcmp(argv[i], "--") != 0; ++i) {
        if (isNegativeNumber(argv[i])) {
            placeholders.push_back("\x01" + std::to_string(i));
        }
    }
    // Pointers into the placeholders are taken only once the vector is complete: growing it could
    // move the strings and leave `arguments` pointing at freed memory.
    size_t nextPlaceholder = 0;
    for (int i = 1; i < argc && strcmp(argv[i], "--") != 0; ++i) {
        if (isNegativeNumber(argv[i])) {
            arguments[i] = &placeholders[nextPlaceholder++][0];
        }
    }
    Options options(help, argc, arguments.data());
    const char* locale = "";
    bool shortStyle = false;
    int option = 0;
    while ((option = options.next()) >= 0) {
        switch (option) {
        case kLongOnly + 1:
            locale = options.value();
            if (!checkLocale(locale)) {
                return kTrouble;
            }
            break;
        case kLongOnly + 2:
            shortStyle = true;
            break;
        }
    }
    if (option == Options::kStop) {
        return options.status();
    }
    std::vector<const char*> operands;
    for (char* operand : options.operands()) {
        // The digits after \x01 are an index into argv. With -3600 at argv[2], the placeholder is
        // \x01 followed by "2", and strtoul turns that back into argv[2].
        operands.push_back(operand[0] == '\x01' ? argv[strtoul(operand + 1, nullptr, 10)] : operand);
    }
    if (operands.empty()) {
        return options.usage("missing KIND");
    }
    const KindName* kind = nullptr;
    for (const KindName& candidate : kKinds) {
        if (strcmp(operands[0], candidate.name) == 0) {
            kind = &candidate;
        }
    }
    if (kind == nullptr) {
        return options.usage("unknown kind '%s' (number, date, time, datetime or interval)", operands[0]);
    }
    const std::vector<const char*> values(operands.begin() + 1, operands.end());
    if (values.empty()) {
        return options.usage("missing VALUE");
    }
    if (shortStyle && (kind->kind == Kind::Number || kind->kind == Kind::Interval)) {
        return options.usage("--short applies to date, time and datetime only");
    }
    if (kind->kind == Kind::Interval) {
        // The loop below reads values[i + 1], so an odd count has to be refused before it starts.
        if (values.size() % 2 != 0) {
            return options.usage("an interval takes FROM TO pairs");
        }
        for (size_t i = 0; i < values.size(); i += 2) {
            if (const int status = formatInterval(values[i], values[i + 1], locale)) {
                return status;
            }
        }
        return kSuccess;
    }
    for (const char* value : values) {
        if (const int status = formatOne(kind->kind, value, locale, shortStyle)) {
            return status;
        }
    }
    return kSuccess;
}

const CommandRegistration registration(kFormatHelp, runFormat);

}  // namespace
}  // namespace qx::tool
