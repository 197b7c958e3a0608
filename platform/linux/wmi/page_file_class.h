// Win32_PageFileUsage on Linux: the swap areas of /proc/swaps, in
// Windows's megabytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::linux_backend::wmi {

struct SwapArea {
  std::string name;  // the file or device, its octal escapes decoded
  std::uint64_t sizeKb = 0;
  std::uint64_t usedKb = 0;
};

// The areas of /proc/swaps, after its heading; a line without a name and
// two numbers is left out.
std::vector<SwapArea> ParseSwaps(std::string_view text);

}  // namespace platform::linux_backend::wmi
