// Win32_PhysicalMemory on Linux: one instance per filled memory slot, from
// the SMBIOS entries of /sys/firmware/dmi/entries (readable by root only).
#include <algorithm>
#include <memory>
#include <utility>

#include "platform/linux/wmi/instance_builder.h"
#include "platform/linux/wmi/linux_classes.h"
#include "platform/linux/wmi/proc_parsers.h"
#include "platform/linux/wmi/smbios_memory.h"
#include "platform/linux/wmi/sys_files.h"
#include "platform/linux/wmi/udev_db.h"

namespace platform::linux_backend::wmi {

namespace fs = std::filesystem;

namespace {

// The memory type in CIM's numbering, which names fewer types than SMBIOS
// and numbers them otherwise: SMBIOS's DDR (0x12) is CIM's 20, DDR4 (0x1A)
// is 26; a type CIM has no number for (DDR5, LPDDR) is 0, unknown.
std::optional<std::uint64_t> CimMemoryType(std::optional<std::uint8_t> smbios) {
  if (!smbios) return std::nullopt;
  switch (*smbios) {
    case 0x0F: return 17;  // SDRAM
    case 0x10: return 18;  // SGRAM
    case 0x11: return 19;  // RDRAM
    case 0x12: return 20;  // DDR
    case 0x13: return 21;  // DDR2
    case 0x14: return 22;  // DDR2 FB-DIMM
    case 0x18: return 24;  // DDR3
    case 0x19: return 25;  // FBD2
    case 0x1A: return 26;  // DDR4
    default: return 0;
  }
}

class PhysicalMemorySource final : public InstanceSource {
 public:
  explicit PhysicalMemorySource(std::filesystem::path root);
  std::vector<Instance> Instances() const override;

 private:
  std::filesystem::path root_;
};

}  // namespace

PhysicalMemorySource::PhysicalMemorySource(fs::path root) : root_(std::move(root)) {}

std::vector<Instance> PhysicalMemorySource::Instances() const {
  // Entries are named "17-<n>" after their type and their place among the
  // structures of that type; the slots are listed in that order.
  std::vector<std::pair<std::uint64_t, std::string>> entries;
  const fs::path dir = UnderRoot(root_, "/sys/firmware/dmi/entries");
  for (const std::string& name : ListNames(dir)) {
    if (name.rfind("17-", 0) != 0) continue;
    if (const std::optional<std::uint64_t> number = ParseNumber(std::string_view(name).substr(3))) {
      entries.emplace_back(*number, name);
    }
  }
  std::sort(entries.begin(), entries.end());
  // Only root reads the firmware's tables themselves (their files are mode
  // 0400); Windows gives the slots to every user, and so does udev's record
  // of them.
  std::vector<MemoryDevice> devices;
  for (const auto& [number, name] : entries) {
    const std::optional<std::string> raw = ReadFileText(dir / name / "raw", 1u << 16);
    if (std::optional<MemoryDevice> device = raw ? ParseMemoryDevice(*raw) : std::nullopt) {
      devices.push_back(std::move(*device));
    }
  }
  if (devices.empty()) devices = MemoryDevicesFromUdev(ReadUdevRecord(root_, "+dmi:id"));
  std::vector<Instance> instances;
  for (const MemoryDevice& device : devices) {
    if (!device.installed) continue;
    InstanceBuilder instance(L"Win32_PhysicalMemory");
    instance.Text(L"Tag", "Physical Memory " + std::to_string(instances.size()))
        .Text(L"Name", std::string("Physical Memory"))
        .Text(L"Caption", std::string("Physical Memory"))
        .Text(L"Description", std::string("Physical Memory"))
        .Number(L"MemoryType", CimMemoryType(device.memoryType))
        .Number(L"Capacity", device.capacityBytes)
        .Number(L"Speed", device.speed)
        .Number(L"ConfiguredClockSpeed", device.configuredSpeed)
        .Text(L"Manufacturer", device.manufacturer)
        .Text(L"PartNumber", device.partNumber)
        .Text(L"SerialNumber", device.serialNumber)
        .Text(L"BankLabel", device.bankLocator)
        .Text(L"DeviceLocator", device.deviceLocator)
        .Number(L"FormFactor", device.formFactor)
        .Number(L"SMBIOSMemoryType", device.memoryType)
        .Number(L"DataWidth", device.dataWidth)
        .Number(L"TotalWidth", device.totalWidth);
    instances.push_back(instance.Take());
  }
  return instances;
}

std::unique_ptr<InstanceSource> MakePhysicalMemorySource(std::filesystem::path root) {
  return std::make_unique<PhysicalMemorySource>(std::move(root));
}

}  // namespace platform::linux_backend::wmi
