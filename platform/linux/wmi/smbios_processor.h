// The processor information structure of SMBIOS (type 4), one per socket,
// as /sys/firmware/dmi/entries/4-*/raw holds it (readable by root only):
// what Windows reads for the processor's family, socket and upgrade.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::linux_backend::wmi {

struct ProcessorSocket {
  bool populated = false;                   // a processor sits in the socket
  std::optional<std::string> designation;   // "CPU0", "LGA1700"
  std::optional<std::uint16_t> family;      // SMBIOS's numbering, which WMI keeps
  std::optional<std::uint8_t> upgrade;      // the socket type, in SMBIOS's numbering
  std::optional<std::uint16_t> externalClockMhz;
  std::optional<std::uint8_t> cpuStatus;    // 1 enabled, 2 disabled by the user, ...
};

// nullopt when the bytes are not a whole type 4 structure of SMBIOS 2.0 or
// later.
std::optional<ProcessorSocket> ParseProcessorInformation(std::string_view raw);

// The populated sockets in the order of their entries; empty when the
// entries cannot be read.
std::vector<ProcessorSocket> ReadProcessorSockets(const std::filesystem::path& root);

}  // namespace platform::linux_backend::wmi
