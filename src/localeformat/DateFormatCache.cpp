// The per-thread cache of date-formatter holders, by locale name.
#include "frame/QxI18n.h"
#include "frame/ThreadCache.h"

#include <qxi18n/localeformat.h>

#include <unicode/datefmt.h>

namespace {

void deleteHolder(QxDateFormat*& holder)
{
    if (holder == nullptr) {
        return;
    }
    delete holder->timeLong;
    delete holder->timeShort;
    delete holder->dateLong;
    delete holder->dateShort;
    delete holder->dateTimeLong;
    delete holder->dateTimeShort;
    delete holder;
}

using DateFormatCache = qx::ThreadMapCache<QxDateFormat*, deleteHolder>;

}  // namespace

extern "C" void FreeThreadLocalDateFormatMapData(void* value)
{
    DateFormatCache::destroy(value);
}
