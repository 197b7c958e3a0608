// Win32_Process on Linux: one instance per process of /proc, in the order
// of their ids, with Windows's units (bytes of memory, 100-nanosecond
// ticks of processor time).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::linux_backend::wmi {

// The fields of /proc/<pid>/stat the class uses. The command's name stands
// in parentheses and may itself hold blanks and parentheses: it ends at the
// last ')' of the line.
struct ProcStat {
  std::string comm;
  std::uint64_t parent = 0;
  std::uint64_t userTicks = 0;    // utime, in clock ticks
  std::uint64_t kernelTicks = 0;  // stime
  std::uint64_t threads = 0;
  std::uint64_t startTicks = 0;  // after boot
  std::uint64_t virtualBytes = 0;
  std::uint64_t residentPages = 0;
};
std::optional<ProcStat> ParseProcStat(std::string_view text);

}  // namespace platform::linux_backend::wmi
