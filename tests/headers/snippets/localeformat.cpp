// localeformat.h alone: a formatted result and the formatter a caller may use.
#include <qxi18n/localeformat.h>

int main()
{
    const CQxFormatNumber number(1234, "en_US");
    const icu::NumberFormat* format = GetNumberFormatter("en_US");
    const icu::DateFormat* date = GetDateFormatter(QxDateFormat::Date, true, "en_US");
    const bool ok = number.size() == 5 && number.c_str()[1] == ',' && format != nullptr &&
                    format->getMaximumFractionDigits() >= 0 && date != nullptr;
    return ok ? 0 : 1;
}
