// Win32_TimeZone on Linux: the rule at the end of /etc/localtime, in
// Windows's terms; the zone's names are Windows's own and stay unknown.
#pragma once

#include <optional>
#include <string_view>

namespace platform::linux_backend::wmi {

// When a time zone changes to or from daylight saving time, as Windows
// states it: in the month, the week (1 to 5, 5 the last) and the day of the
// week (0 Sunday), at the hour.
struct ZoneTransition {
  int month = 0;
  int week = 0;
  int dayOfWeek = 0;
  int hour = 2;
};

// A time zone's rule as Windows gives it: the biases in minutes (Bias how
// far standard time is ahead of UTC; DaylightBias as Windows copies it from
// its own zone structure, what daylight saving time adds, negated: -60 in
// most zones), and the transitions.
struct ZoneRule {
  int bias = 0;
  std::optional<int> daylightBias;  // nullopt without daylight saving time
  std::optional<ZoneTransition> daylightStart;  // both or neither
  std::optional<ZoneTransition> standardStart;
};

// The POSIX TZ string that ends a TZif file of version 2 or later
// ("CET-1CEST,M3.5.0,M10.5.0/3"); nullopt when it is not one. Transitions
// Windows cannot state (by the day of the year, or at an hour outside the
// day) are left out.
std::optional<ZoneRule> ParsePosixTz(std::string_view tz);

// The rule of a TZif file: the TZ string on its last line.
std::optional<ZoneRule> ZoneRuleOfTzif(std::string_view bytes);

}  // namespace platform::linux_backend::wmi
