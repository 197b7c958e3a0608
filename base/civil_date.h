// Calendar dates from counts of days, for the texts of moments that the
// program writes (CIM datetimes, ISO 8601).
#pragma once

#include <cstdint>

namespace civil {

struct Day {
  std::int64_t year;
  unsigned month;  // 1 to 12
  unsigned day;    // 1 to 31
};

// The proleptic Gregorian day of a count of days since 1970-01-01, on both
// sides of it.
Day FromDays(std::int64_t days);

// A count of seconds since 1970-01-01 as days and the seconds of the last
// day, rounded towards the past.
struct DaysAndSeconds {
  std::int64_t days;
  std::int64_t seconds;  // 0 to 86399
};
DaysAndSeconds SplitSeconds(std::int64_t seconds);

}  // namespace civil
