// Cached calendars and formatters follow ICU's default time zone: each use
// first gives its object the zone a new one would take now, so that a change
// of the default (TimeZone::adoptDefault, on any thread) reaches every class
// alike, whenever its formatter was made.
#pragma once

#include "frame/AllocationWatch.h"

#include <unicode/timezone.h>

namespace qx {

// Gives `target` (a Calendar, DateFormat or DateIntervalFormat) ICU's default
// zone as it is now, when its own zone differs; an equal zone is kept as it is.
// ICU offers the default zone only as a new copy, so this costs that copy's
// allocation and its release. False when memory ran out on the way: a calendar
// or date formatter then keeps its zone, but an interval formatter, which
// copies the zone into its two work calendars, may be left with part of the
// new one and must not be used again.
template <class Target>
bool followDefaultZone(Target& target)
{
    const AllocationWatch watch;
    icu::TimeZone* now = icu::TimeZone::createDefault();
    if (now == nullptr || watch.failed()) {
        delete now;
        return false;
    }
    if (*now == target.getTimeZone()) {
        delete now;
        return true;
    }
    target.adoptTimeZone(now);
    return !watch.failed();
}

}  // namespace qx
