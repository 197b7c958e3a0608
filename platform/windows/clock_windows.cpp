/*
 * Reads the local calendar date and the current UTC time, in whole seconds since 1970, from the
 * Windows clock.
 */
#include "platform/windows/clock_windows.h"

#include <windows.h>

namespace platform::windows_backend {

LocalDate Win32Clock::Today() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return LocalDate{now.wYear, now.wMonth, now.wDay};
}

std::int64_t Win32Clock::UtcSeconds() {
  // A FILETIME counts 100-nanosecond steps since 1601-01-01 UTC.
  constexpr std::int64_t kStepsPerSecond = 10000000;
  constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  // The high half is shifted as unsigned, so the low half's top bit cannot spread into it.
  const auto steps = static_cast<std::int64_t>((static_cast<std::uint64_t>(now.dwHighDateTime) << 32) |
                                               now.dwLowDateTime);
  // Division truncates, so 1970-01-01 00:00:01.5 UTC, 116444736015000000 steps, gives 11644473601
  // and then 1.
  return steps / kStepsPerSecond - kSecondsFrom1601To1970;
}

}  // namespace platform::windows_backend
