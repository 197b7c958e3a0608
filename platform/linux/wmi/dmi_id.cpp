/*
 * Reads one DMI identity field, or the SMBIOS version from the entry point, from sysfs below a
 * given root. The parsing of the entry point is kept apart from the file read, so the byte layout
 * can be checked on its own bytes.
 */
#include "platform/linux/wmi/dmi_id.h"

#include "platform/linux/wmi/sys_files.h"

namespace platform::linux_backend::wmi {

std::optional<std::string> ReadDmiField(const std::filesystem::path& root, std::string_view field) {
  return ReadValue(UnderRoot(root, "/sys/class/dmi/id") / std::string(field));
}

std::optional<SmbiosVersion> ParseSmbiosEntryPoint(std::string_view bytes) {
  // `at` reads a byte as unsigned, so a version byte above 127 does not turn negative; both checks
  // below test the size before any byte is read.
  const auto at = [&](std::size_t offset) { return static_cast<std::uint8_t>(bytes[offset]); };
  if (bytes.size() >= 0x18 && bytes.substr(0, 5) == "_SM3_") return SmbiosVersion{at(7), at(8)};
  if (bytes.size() >= 0x1F && bytes.substr(0, 4) == "_SM_") return SmbiosVersion{at(6), at(7)};
  return std::nullopt;
}

std::optional<SmbiosVersion> ReadSmbiosVersion(const std::filesystem::path& root) {
  const std::optional<std::string> bytes =
      ReadFileText(UnderRoot(root, "/sys/firmware/dmi/tables/smbios_entry_point"), 64);
  if (!bytes) return std::nullopt;
  return ParseSmbiosEntryPoint(*bytes);
}

}  // namespace platform::linux_backend::wmi
