// The local calendar date, which the summary report prints under its title,
// and the moment of a collection, which its JSON document keeps.
#pragma once

#include <cstdint>

namespace platform {

// A date of the Gregorian calendar: month 1 to 12, day 1 to 31.
struct LocalDate {
  int year;
  int month;
  int day;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Today's date in the machine's local time zone.
  virtual LocalDate Today() = 0;
  // Now, in seconds since 1970-01-01 00:00 UTC.
  virtual std::int64_t UtcSeconds() = 0;
};

}  // namespace platform
