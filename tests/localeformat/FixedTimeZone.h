// Every test program of this folder formats in America/New_York (UTC-5, EST in
// January): the zone becomes ICU's default before the first test runs, so
// before any calendar or formatter of the process exists.
#pragma once

namespace qxtest {

// 2024-01-05 15:04:05 in New York (20:04:05 UTC), a Friday.
constexpr long kInstant = 1704485045L;

}  // namespace qxtest
