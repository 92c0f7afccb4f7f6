// A thread pool that churns must not grow: every thread fills each per-thread
// cache, exits, and leaves nothing behind. Leak checking comes from the run
// (LeakSanitizer in sanitized builds, valgrind in the plain build).
#include "frame/QxI18n.h"
#include "frame/ThreadCache.h"

#include <qxi18n/localeformat.h>

#include <gtest/gtest.h>

#include <unicode/coll.h>
#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/ucnv.h>

#include <thread>
#include <vector>

namespace {

// The map types below are the ones behind each cache's key. Their release
// functions here serve only an insertion that fails; at thread exit the
// library's clean-up functions release the entries.
void closeConverter(UConverter*& converter)
{
    ucnv_close(converter);
}
void deleteHolder(QxDateFormat*& holder)
{
    delete holder->dateShort;
    delete holder;
}

void fillEveryCache()
{
    for (const char* name : {"de_DE", "fr_FR", "ja_JP", "de_de"}) {
        GetICULocale(name);
    }
    ASSERT_NE(GetCaseMap(), nullptr);
    ASSERT_NE(GetCollator(), nullptr);
    for (const char* encoding : {"UTF-8", "ISO-8859-1", "Shift_JIS"}) {
        qx::ThreadMapCache<UConverter*, closeConverter>::findOrCreate(gTlsConverterData, encoding,
                                                                        [encoding](UConverter*& converter) {
                                                                            UErrorCode status = U_ZERO_ERROR;
                                                                            converter = ucnv_open(encoding, &status);
                                                                            return U_SUCCESS(status);
                                                                        });
    }
    qx::ThreadMapCache<icu::NumberFormat*, qx::deleteValue<icu::NumberFormat*>>::findOrCreate(
        gTlsNumFormatData, "de_DE", [](icu::NumberFormat*& format) {
            UErrorCode status = U_ZERO_ERROR;
            format = icu::NumberFormat::createInstance(GetICULocale("de_DE"), status);
            return U_SUCCESS(status);
        });
    qx::ThreadMapCache<QxDateFormat*, deleteHolder>::findOrCreate(
        gTlsDateFormatData, "de_DE", [](QxDateFormat*& holder) {
            holder = new QxDateFormat();
            holder->dateShort = icu::DateFormat::createDateInstance(icu::DateFormat::kShort, GetICULocale("de_DE"));
            return true;
        });
}

TEST(ThreadChurn, ThousandThreadsLeaveNothingBehind)
{
    constexpr int kThreads = 1000;
    constexpr int kAtOnce = 8;
    for (int started = 0; started < kThreads; started += kAtOnce) {
        std::vector<std::thread> batch;
        for (int i = 0; i < kAtOnce; ++i) {
            batch.emplace_back(fillEveryCache);
        }
        for (std::thread& thread : batch) {
            thread.join();
        }
    }
}

}  // namespace
