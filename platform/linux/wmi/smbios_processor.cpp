/*
 * Turns the raw bytes of SMBIOS type 4 structures into ProcessorSocket values and gathers them
 * from the firmware's entry folders below a root. ReadProcessorSockets lists the "4-<n>" entries,
 * sorts them by number, reads each raw file and hands it to ParseProcessorInformation. That
 * function checks the type and length before SmbiosStructure reads any field. Unreadable,
 * malformed or unpopulated entries are dropped.
 */
#include "platform/linux/wmi/smbios_processor.h"

#include <algorithm>
#include <utility>

#include "platform/linux/wmi/proc_parsers.h"
#include "platform/linux/wmi/smbios_structure.h"
#include "platform/linux/wmi/sys_files.h"

namespace platform::linux_backend::wmi {

namespace {

// SMBIOS 2.0's structure ends after the upgrade byte.
constexpr std::size_t kMinimumLength = 0x1A;
// The family byte that sends the reader to the family word of SMBIOS 2.6.
constexpr std::uint8_t kFamilyInWord = 0xFE;

}  // namespace

std::optional<ProcessorSocket> ParseProcessorInformation(std::string_view raw) {
  // Byte 0 is the structure type and byte 1 the formatted length, so both must exist before either
  // is read.
  if (raw.size() < 2 || static_cast<std::uint8_t>(raw[0]) != 4) return std::nullopt;
  const std::size_t length = static_cast<std::uint8_t>(raw[1]);
  // Rejecting lengths below 0x1A lets the dereferences of Byte(0x18) and Byte(0x06) below go
  // unchecked, since both offsets lie inside that minimum.
  if (length < kMinimumLength || length > raw.size()) return std::nullopt;
  const SmbiosStructure s(raw);
  ProcessorSocket socket;
  // In the status byte, bit 0x40 sets populated and the low three bits give cpuStatus.
  const std::uint8_t status = *s.Byte(0x18);
  socket.populated = (status & 0x40) != 0;
  socket.cpuStatus = static_cast<std::uint8_t>(status & 0x07);
  socket.designation = s.String(0x04);
  const std::uint8_t family = *s.Byte(0x06);
  // With family 0xFE the value is the word at 0x28; a structure too short to hold it leaves family
  // as nullopt.
  if (family != kFamilyInWord) {
    socket.family = family;
  } else if (const std::optional<std::uint16_t> word = s.Word(0x28)) {
    socket.family = *word;
  }
  socket.upgrade = s.Byte(0x19);
  // 0 is unknown.
  if (const std::optional<std::uint16_t> clock = s.Word(0x12); clock && *clock != 0) socket.externalClockMhz = clock;
  return socket;
}

std::vector<ProcessorSocket> ReadProcessorSockets(const std::filesystem::path& root) {
  const std::filesystem::path dir = UnderRoot(root, "/sys/firmware/dmi/entries");
  std::vector<std::pair<std::uint64_t, std::string>> entries;
  for (const std::string& name : ListNames(dir)) {
    if (name.rfind("4-", 0) != 0) continue;
    if (const std::optional<std::uint64_t> number = ParseNumber(std::string_view(name).substr(2))) {
      entries.emplace_back(*number, name);
    }
  }
  // Pairs sort by number first, so "4-2" comes before "4-10", which ListNames's text order would
  // reverse.
  std::sort(entries.begin(), entries.end());
  std::vector<ProcessorSocket> sockets;
  for (const auto& [number, name] : entries) {
    const std::optional<std::string> raw = ReadFileText(dir / name / "raw", 1u << 16);
    if (!raw) continue;
    const std::optional<ProcessorSocket> socket = ParseProcessorInformation(*raw);
    // Unpopulated sockets are left out.
    if (socket && socket->populated) sockets.push_back(*socket);
  }
  return sockets;
}

}  // namespace platform::linux_backend::wmi
