// Win32_VideoController on Linux: one instance per PCI display device, named
// from the PCI id list as Windows' drivers name it, with the driver's own
// count of its memory, its driver module's version and its display's mode.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/linux/wmi/pci_ids.h"
#include "platform/linux/wmi/system_calls.h"
#include "platform/linux/wmi/wmi_class.h"

namespace platform::linux_backend::wmi {

struct PciIdentity {
  std::uint16_t vendor = 0;
  std::uint16_t device = 0;
  std::uint16_t subsystemVendor = 0;
  std::uint16_t subsystemDevice = 0;
  std::uint8_t revision = 0;
};

// The PCI id list where pciutils or hwdata put it below the root.
std::optional<std::string> ReadPciIds(const std::filesystem::path& root);

// The ids of a PCI device folder of sysfs; nullopt when it has none.
std::optional<PciIdentity> ReadPciIdentity(const std::filesystem::path& device);

// "PCI\VEN_10DE&DEV_2504&SUBSYS_397D1462&REV_A1\0000:01:00.0": the hardware
// id that Windows forms, and after it the PCI address in place of Windows's
// instance path so that two equal cards have two ids.
std::string FormatPnpDeviceId(const PciIdentity& id, const std::string& address);

// The name a GPU's Windows driver gives it: the vendor's brand and the id
// list's marketing name ("NVIDIA RTX A4000"); else the id list's vendor and
// device names; else, for a device the list does not know yet, the vendor
// and the device id as lspci gives them ("NVIDIA Corporation Device 27b2").
std::string WindowsAdapterName(const PciIdentity& id, const PciNames& names);

}  // namespace platform::linux_backend::wmi
