// Formats in a fresh process the steps named on its command line, in order,
// one line of output each, for tests of answers that must not depend on what
// the process did before:
//   date:NAME      CQxFormatDate of 9192-06-60 (rolled over to 30 July), long
//                  style, for the locale NAME ("bogus": a 203-byte name ICU
//                  reads as a bogus locale)
//   thread:STEP    STEP on a new thread
//   icu-bogus      the same date formatted through ICU directly for the bogus
//                  locale, as an application might
//   default:NAME   ICU's default locale becomes NAME (prints it)
#include <qxi18n/localeformat.h>

#include <unicode/datefmt.h>
#include <unicode/fieldpos.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <thread>

namespace {

const std::string kBogus = std::string(200, 'a') + "_DE";

std::string localeName(const std::string& name)
{
    return name == "bogus" ? kBogus : name;
}

std::string run(const std::string& step)
{
    tm fields = tm();
    fields.tm_year = 7292;
    fields.tm_mon = 5;
    fields.tm_mday = 60;
    if (step.compare(0, 7, "thread:") == 0) {
        std::string text;
        std::thread([&] { text = run(step.substr(7)); }).join();
        return text;
    }
    if (step.compare(0, 5, "date:") == 0) {
        return CQxFormatDate(&fields, localeName(step.substr(5)).c_str(), false).c_str();
    }
    if (step == "icu-bogus") {
        const icu::Locale bogus = icu::Locale::createCanonical(kBogus.c_str());
        UErrorCode status = U_ZERO_ERROR;
        icu::GregorianCalendar calendar(bogus, status);
        std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateInstance(icu::DateFormat::kLong, bogus));
        calendar.set(fields.tm_year + 1900, fields.tm_mon, fields.tm_mday);
        icu::UnicodeString text;
        icu::FieldPosition position(0);
        format->format(calendar, text, position);
        std::string utf8;
        return text.toUTF8String(utf8);
    }
    if (step.compare(0, 8, "default:") == 0) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(step.substr(8).c_str()), status);
        return icu::Locale::getDefault().getName();
    }
    return "unknown step " + step;
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        printf("%s\n", run(argv[i]).c_str());
    }
    return 0;
}
