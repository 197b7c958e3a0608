// Win32_NetworkAdapter, Win32_NetworkAdapterConfiguration and
// Win32_IP4RouteTable on Linux: the network interfaces of /sys/class/net
// and the routes of /proc/net/route, in Windows's forms.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::linux_backend::wmi {

// "02:FC:00:00:00:01": a hardware address as Windows writes it, in capitals;
// nullopt for one that is not six bytes, or all zero.
std::optional<std::string> WindowsMacAddress(std::string_view linuxAddress);

struct RouteEntry {
  std::string interface;
  std::string destination;  // dotted, "0.0.0.0"
  std::string gateway;
  std::string mask;
  std::uint32_t flags = 0;
  std::int64_t metric = 0;
};

// The routes of /proc/net/route after its heading. The kernel writes each
// address as the number its bytes make in the machine's order, which on
// every little-endian machine puts the first byte last ("010200C0" is
// 192.0.2.1). A line that is not a route is left out.
std::vector<RouteEntry> ParseRoutes(std::string_view text);

}  // namespace platform::linux_backend::wmi
