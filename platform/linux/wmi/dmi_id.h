// The identity strings of the firmware tables (SMBIOS) that the kernel
// publishes in /sys/class/dmi/id; several of them only root can read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::linux_backend::wmi {

// One field, such as "bios_vendor"; nullopt when the machine has no such
// table, the field is empty or it cannot be read.
std::optional<std::string> ReadDmiField(const std::filesystem::path& root, std::string_view field);

struct SmbiosVersion {
  std::uint8_t major = 0;
  std::uint8_t minor = 0;
};

// The version of the tables as their entry point states it: "_SM_" (the
// 32-bit entry point) at bytes 6 and 7, "_SM3_" (the 64-bit one) at 7 and
// 8. nullopt for anything else, too short, or unreadable (only root reads
// /sys/firmware/dmi/tables/smbios_entry_point).
std::optional<SmbiosVersion> ParseSmbiosEntryPoint(std::string_view bytes);
std::optional<SmbiosVersion> ReadSmbiosVersion(const std::filesystem::path& root);

}  // namespace platform::linux_backend::wmi
