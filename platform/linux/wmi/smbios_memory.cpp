/*
 * Produces MemoryDevice records for memory slots from two sources. One is a raw SMBIOS type 17
 * structure, read at its fixed offsets. The other is udev's MEMORY_DEVICE_<n>_<property> values,
 * whose systemd words are mapped back to SMBIOS codes through the word tables. Both routes pass
 * form factors through the same WMI mapping and leave unknown or zero values empty, so callers get
 * the same shape either way.
 */
#include "platform/linux/wmi/smbios_memory.h"

#include <limits>
#include <set>
#include <vector>

#include "base/text.h"
#include "platform/linux/wmi/proc_parsers.h"
#include "platform/linux/wmi/smbios_structure.h"

namespace platform::linux_backend::wmi {

namespace {

// The oldest memory device structure (SMBIOS 2.1) ends before the speed.
constexpr std::size_t kMinimumLength = 0x15;

// A speed word: 0 is unknown, 0xFFFF points to the double word that newer
// tables hold for speeds beyond it.
std::optional<std::uint32_t> Speed(const SmbiosStructure& s, std::size_t offset, std::size_t extendedOffset) {
  const std::optional<std::uint16_t> speed = s.Word(offset);
  // A missing word or 0 means the speed is unknown.
  if (!speed || *speed == 0) return std::nullopt;
  if (*speed != 0xFFFF) return *speed;
  const std::optional<std::uint32_t> extended = s.DoubleWord(extendedOffset);
  // An extended value of 0 is also unknown; otherwise the double word is the speed itself.
  if (!extended || *extended == 0) return std::nullopt;
  return *extended;
}

std::optional<std::uint16_t> Width(const SmbiosStructure& s, std::size_t offset) {
  const std::optional<std::uint16_t> width = s.Word(offset);
  // 0xFFFF marks an unknown width.
  if (!width || *width == 0xFFFF) return std::nullopt;
  return width;
}

// SMBIOS numbers form factors one way and WMI another; the firmware's
// "other" and "unknown" and the forms WMI has no number for give nothing.
std::optional<std::uint16_t> WmiFormFactor(std::optional<std::uint8_t> smbios) {
  if (!smbios) return std::nullopt;
  // Codes without a WMI number are left out: Chip (0x05), Row Of Chips (0x0B), FB-DIMM (0x0F) and
  // Die (0x10), as are other (0x01) and unknown (0x02).
  switch (*smbios) {
    case 0x03:
      return 7;  // SIMM
    case 0x04:
      return 2;  // SIP
    case 0x06:
      return 3;  // DIP
    case 0x07:
      return 4;  // ZIP
    case 0x08:
      return 6;  // proprietary card
    case 0x09:
      return 8;  // DIMM
    case 0x0A:
      return 9;  // TSOP
    case 0x0C:
      return 11;  // RIMM
    case 0x0D:
      return 12;  // SODIMM
    case 0x0E:
      return 13;  // SRIMM
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<MemoryDevice> ParseMemoryDevice(std::string_view raw) {
  // Byte 0 is the structure type, which must be 17 for a memory device; byte 1 is the formatted
  // length.
  if (raw.size() < 2 || static_cast<std::uint8_t>(raw[0]) != 17) return std::nullopt;
  const std::size_t length = static_cast<std::uint8_t>(raw[1]);
  // A length beyond the bytes given means the structure is truncated, and it is rejected.
  if (length < kMinimumLength || length > raw.size()) return std::nullopt;
  const SmbiosStructure s(raw);

  MemoryDevice device;
  // The checked length of at least 0x15 reaches past this word at 0x0C.
  const std::uint16_t size = *s.Word(0x0C);
  // A size of 0 means an empty slot; 0xFFFF means a module of unknown size, which counts as
  // installed but gets no capacity.
  device.installed = size != 0;
  if (size == 0x7FFF) {
    // Sizes of 32 GB and more are in megabytes in the extended size field.
    if (const std::optional<std::uint32_t> extended = s.DoubleWord(0x1C)) {
      // The top bit of the extended field is masked off: 0x8000 megabytes shift to 32 GiB.
      device.capacityBytes = std::uint64_t{*extended & 0x7FFFFFFFu} << 20;
    }
  } else if (size != 0xFFFF && size != 0) {
    // The top bit chooses kilobytes over megabytes.
    device.capacityBytes = (size & 0x8000) != 0 ? std::uint64_t{size & 0x7FFFu} << 10 : std::uint64_t{size} << 20;
  }
  device.totalWidth = Width(s, 0x08);
  device.dataWidth = Width(s, 0x0A);
  device.formFactor = WmiFormFactor(s.Byte(0x0E));
  device.deviceLocator = s.String(0x10);
  device.bankLocator = s.String(0x11);
  device.memoryType = s.Byte(0x12);
  // The speed is at 0x15, with its double word at 0x54; the configured speed is at 0x20, with its
  // double word at 0x58.
  device.speed = Speed(s, 0x15, 0x54);
  device.manufacturer = s.String(0x17);
  device.serialNumber = s.String(0x18);
  device.partNumber = s.String(0x1A);
  device.configuredSpeed = Speed(s, 0x20, 0x58);
  return device;
}

namespace {

// systemd's words for SMBIOS's form factors and memory types, from code 1 on.
constexpr std::string_view kFormFactorWords[] = {
    "Other", "Unknown", "SIMM", "SIP",   "Chip",  "DIP",   "ZIP",     "Proprietary Card",
    "DIMM",  "TSOP",    "Row Of Chips", "RIMM", "SODIMM", "SRIMM", "FB-DIMM", "Die"};
// A word's position plus one is its SMBIOS code: "DDR4" is at index 25, so its code is 0x1A. For
// the repeated "Reserved", CodeOf returns the first match, 0x15.
constexpr std::string_view kMemoryTypeWords[] = {
    "Other",    "Unknown", "DRAM",   "EDRAM",  "VRAM",  "SRAM",     "RAM",      "ROM",
    "Flash",    "EEPROM",  "FEPROM", "EPROM",  "CDRAM", "3DRAM",    "SDRAM",    "SGRAM",
    "RDRAM",    "DDR",     "DDR2",   "DDR2 FB-DIMM", "Reserved", "Reserved", "Reserved", "DDR3",
    "FBD2",     "DDR4",    "LPDDR",  "LPDDR2", "LPDDR3", "LPDDR4", "Logical non-volatile device", "HBM",
    "HBM2",     "DDR5",    "LPDDR5", "HBM3"};

template <std::size_t N>
std::optional<std::uint8_t> CodeOf(const std::optional<std::string>& word, const std::string_view (&words)[N]) {
  if (!word) return std::nullopt;
  for (std::size_t i = 0; i < N; ++i) {
    if (words[i] == *word) return static_cast<std::uint8_t>(i + 1);
  }
  return std::nullopt;
}

std::optional<std::string> Trimmed(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  // Blank-only text counts as absent.
  const std::string_view trimmed = text::Trim(*value, text::kLineBlanks);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

template <typename T>
std::optional<T> NumberAs(const std::optional<std::string>& value) {
  const std::optional<std::uint64_t> number = value ? ParseNumber(*value) : std::nullopt;
  // Zero and values too large for T give nothing: a TOTAL_WIDTH of "70000" is dropped for
  // std::uint16_t.
  if (!number || *number == 0 || *number > std::numeric_limits<T>::max()) return std::nullopt;
  return static_cast<T>(*number);
}

}  // namespace

std::vector<MemoryDevice> MemoryDevicesFromUdev(const UdevProperties& dmi) {
  // The slots' numbers, in order: each slot has at least one property.
  std::set<std::uint32_t> slots;
  constexpr std::string_view kPrefix = "MEMORY_DEVICE_";
  for (const auto& [name, value] : dmi) {
    // Each property name has the form MEMORY_DEVICE_<n>_<property>; "MEMORY_DEVICE_12_SIZE" yields
    // slot 12.
    if (name.rfind(kPrefix, 0) != 0) continue;
    const std::string_view rest = std::string_view(name).substr(kPrefix.size());
    const std::size_t underscore = rest.find('_');
    if (underscore == std::string_view::npos) continue;
    const std::optional<std::uint64_t> slot = ParseNumber(rest.substr(0, underscore));
    // The set drops slots seen more than once and keeps them in numeric order.
    if (slot && *slot <= UINT32_MAX) slots.insert(static_cast<std::uint32_t>(*slot));
  }
  std::vector<MemoryDevice> devices;
  for (const std::uint32_t slot : slots) {
    const std::string prefix = std::string(kPrefix) + std::to_string(slot) + "_";
    const auto value = [&](const char* property) { return UdevValue(dmi, prefix + property); };
    MemoryDevice device;
    const std::optional<std::uint64_t> size = NumberAs<std::uint64_t>(value("SIZE"));
    // A slot counts as installed when its size is known and nonzero and PRESENT is not "0"; a
    // missing PRESENT does not mark the slot absent.
    device.installed = value("PRESENT") != "0" && size.has_value();
    // SIZE is stored directly as the capacity in bytes.
    device.capacityBytes = size;
    device.speed = NumberAs<std::uint32_t>(value("SPEED_MTS"));
    device.configuredSpeed = NumberAs<std::uint32_t>(value("CONFIGURED_SPEED_MTS"));
    device.totalWidth = NumberAs<std::uint16_t>(value("TOTAL_WIDTH"));
    device.dataWidth = NumberAs<std::uint16_t>(value("DATA_WIDTH"));
    // Form factors go word to code to WMI number: "DIMM" is at index 8, so its code is 9, which
    // WmiFormFactor turns into 8.
    device.formFactor = WmiFormFactor(CodeOf(value("FORM_FACTOR"), kFormFactorWords));
    device.memoryType = CodeOf(value("TYPE"), kMemoryTypeWords);
    device.deviceLocator = Trimmed(value("LOCATOR"));
    device.bankLocator = Trimmed(value("BANK_LOCATOR"));
    device.manufacturer = Trimmed(value("MANUFACTURER"));
    device.serialNumber = Trimmed(value("SERIAL_NUMBER"));
    device.partNumber = Trimmed(value("PART_NUMBER"));
    devices.push_back(std::move(device));
  }
  return devices;
}

}  // namespace platform::linux_backend::wmi
