// The memory device structure of SMBIOS (type 17) as the firmware tables
// hold it, one per memory slot, read from /sys/firmware/dmi/entries/17-*/raw.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/wmi/udev_db.h"

namespace platform::linux_backend::wmi {

struct MemoryDevice {
  bool installed = false;                      // false for an empty slot
  std::optional<std::uint64_t> capacityBytes;  // nullopt when the firmware does not know it
  std::optional<std::uint32_t> speed;          // MT/s
  std::optional<std::uint32_t> configuredSpeed;
  std::optional<std::uint16_t> totalWidth;
  std::optional<std::uint16_t> dataWidth;
  std::optional<std::uint16_t> formFactor;  // in the numbering WMI uses, not SMBIOS's
  std::optional<std::uint8_t> memoryType;   // SMBIOS's numbering, as WMI gives it
  std::optional<std::string> deviceLocator;
  std::optional<std::string> bankLocator;
  std::optional<std::string> manufacturer;
  std::optional<std::string> serialNumber;
  std::optional<std::string> partNumber;
};

// nullopt when the bytes are not a whole type 17 structure: too short for
// its header, another type, or a formatted part longer than the bytes.
std::optional<MemoryDevice> ParseMemoryDevice(std::string_view raw);

// The same slots as systemd's udev exports them for every user from the
// firmware's tables, in the "+dmi:id" record: MEMORY_DEVICE_<n>_SIZE in
// bytes, _SPEED_MTS, _FORM_FACTOR and _TYPE in words ("DIMM", "DDR4"), the
// strings as they are, and _PRESENT=0 for an empty slot. In slot order.
std::vector<MemoryDevice> MemoryDevicesFromUdev(const UdevProperties& dmi);

}  // namespace platform::linux_backend::wmi
