// Fuzzes the pure parsers behind the Linux WMI classes: every parser reads
// the same bytes as the text of its file, and what each returns must keep
// the promises its header makes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "base/text.h"
#include "platform/linux/wmi/cim_datetime.h"
#include "platform/linux/wmi/cpu_packages.h"
#include "platform/linux/wmi/disk_drive_class.h"
#include "platform/linux/wmi/machine_kind.h"
#include "platform/linux/wmi/network_classes.h"
#include "platform/linux/wmi/dmi_id.h"
#include "platform/linux/wmi/operating_system_class.h"
#include "platform/linux/wmi/page_file_class.h"
#include "platform/linux/wmi/pci_ids.h"
#include "platform/linux/wmi/printer_class.h"
#include "platform/linux/wmi/process_class.h"
#include "platform/linux/wmi/proc_parsers.h"
#include "platform/linux/wmi/smbios_memory.h"
#include "platform/linux/wmi/smbios_processor.h"
#include "platform/linux/wmi/system_calls.h"
#include "platform/linux/wmi/time_zone_class.h"
#include "platform/linux/wmi/udev_db.h"

namespace {

using namespace platform::linux_backend::wmi;

// Aborting makes the fuzzer report the current input as a crash.
void Require(bool condition) {
  if (!condition) std::abort();
}

// True only when trimming kLineBlanks from both ends leaves the text unchanged.
bool IsTrimmed(std::string_view text) { return text::Trim(text, text::kLineBlanks) == text; }

// An absent value passes; otherwise the shape is 14 digits, '.', 6 digits, a sign and 3 digits,
// for example "20261210093000.000000+060", 25 characters with '.' at index 14 and the sign at 21.
bool IsCimDateTime(const std::optional<std::string>& text) {
  return !text || (text->size() == 25 && (*text)[14] == '.' && ((*text)[21] == '+' || (*text)[21] == '-'));
}

}  // namespace

// The same bytes go to every parser; the calls whose results are discarded are checked only for
// not crashing or hanging.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  for (const CpuInfoEntry& entry : ParseCpuInfo(text)) {
    Require(IsTrimmed(entry.modelName) && IsTrimmed(entry.vendorId));
    Require(!entry.mhz || *entry.mhz > 0);
  }
  ParseMemInfo(text);
  const auto osRelease = ParseOsRelease(text);
  // os-release names must be non-empty and hold no '=', so the split happens at the first '='.
  for (const auto& [name, value] : osRelease) Require(!name.empty() && name.find('=') == std::string::npos);
  const std::string caption = OsCaption(osRelease);
  const auto mounts = ParseMounts(text);
  for (const MountEntry& mount : mounts) Require(!mount.type.empty());
  // A prefix test, since rfind from position 0 only matches at the start: the name must begin with
  // the caption followed by "|/|".
  Require(OsName(caption, mounts).rfind(caption + "|/|", 0) == 0);
  ParseBootTime(text);
  ParseCacheSizeKb(text);
  const std::optional<std::uint64_t> clock = ParseNameClockMhz(text);
  Require(!clock || *clock > 0);
  // Both the list and the mask form must give strictly increasing CPU numbers below kMostCpus.
  for (const std::vector<std::uint32_t>& cpus : {ParseCpuList(text), ParseCpuMask(text)}) {
    Require(std::is_sorted(cpus.begin(), cpus.end()) && std::adjacent_find(cpus.begin(), cpus.end()) == cpus.end());
    Require(cpus.empty() || cpus.back() < kMostCpus);
  }
  const std::optional<DisplayMode> mode = ParseFirstMode(text);
  Require(!mode || (mode->width > 0 && mode->height > 0));
  Require(IsCimDateTime(ParseNvidiaDriverDate(text)));
  Require(DecodeUdevLabel(text).size() <= text.size());
  for (const auto& [mountPoint, space] : ParseCapturedSpaces(text)) Require(mountPoint.size() <= text.size());
  const UdevProperties udev = ParseUdevRecord(text);
  for (const auto& [name, value] : udev) Require(!name.empty() && name.find('\n') == std::string::npos);
  if (const std::optional<std::string> model = UdevText(udev, "ID_MODEL")) Require(!model->empty());
  for (const MemoryDevice& slot : MemoryDevicesFromUdev(udev)) Require(!slot.installed || slot.capacityBytes > 0u);
  ParseVpdSerial(text);
  Require(IsCimDateTime(ParseDmiDate(text)));
  KernelBuildNumber(std::string(text));
  DescribeMachine(text);
  DiskInterfaceType(text);
  for (const SwapArea& area : ParseSwaps(text)) Require(area.name.size() <= text.size());
  for (const PrintQueue& queue : ParsePrintcap(text)) Require(!queue.name.empty() && queue.name.find(':') == std::string::npos);
  if (const std::optional<std::string> queue = ParseDefaultQueue(text)) Require(!queue->empty());
  for (const RouteEntry& route : ParseRoutes(text)) {
    for (const std::string& address : {route.destination, route.gateway, route.mask}) {
      Require(address.size() >= 7 && address.size() <= 15);
    }
  }
  // Six two-digit hex groups and five separators make 17 characters.
  if (const std::optional<std::string> mac = WindowsMacAddress(text)) Require(mac->size() == 17);
  if (const std::optional<ProcStat> stat = ParseProcStat(text)) Require(stat->comm.size() < text.size());
  for (const std::optional<ZoneRule>& rule : {ParsePosixTz(text), ZoneRuleOfTzif(text)}) {
    if (!rule) continue;
    // Windows's ranges: biases within a week, days it can state.
    Require(rule->bias > -168 * 60 && rule->bias < 168 * 60);
    // A rule has both transitions or neither.
    Require(rule->daylightStart.has_value() == rule->standardStart.has_value());
    for (const std::optional<ZoneTransition>& at : {rule->daylightStart, rule->standardStart}) {
      Require(!at || (at->month >= 1 && at->month <= 12 && at->week >= 1 && at->week <= 5 && at->dayOfWeek <= 6 &&
                      at->hour >= 0 && at->hour < 24));
    }
  }
  // A version may only come from an input at least 0x18 bytes long.
  if (const std::optional<SmbiosVersion> version = ParseSmbiosEntryPoint(text)) Require(size >= 0x18);

  if (size >= 4) {
    // The first four bytes are read little-endian as vendor and device IDs, so bytes 34 12 give
    // vendor 0x1234; the whole input then serves as the ID database.
    const auto vendor = static_cast<std::uint16_t>(data[0] | data[1] << 8);
    const auto device = static_cast<std::uint16_t>(data[2] | data[3] << 8);
    const PciNames names = LookUpPciIds(text, vendor, device);
    // A device name is only found together with its vendor's name.
    Require(!names.device || names.vendor);
  }
  if (const std::optional<ProcessorSocket> socket = ParseProcessorInformation(text)) {
    // The processor status must stay within 0..7, and the designation must be shorter than the
    // input.
    Require(socket->cpuStatus <= 7 && (!socket->designation || socket->designation->size() < size));
  }
  if (const std::optional<MemoryDevice> memory = ParseMemoryDevice(text)) {
    // A capacity is only reported for an installed module.
    Require(!memory->capacityBytes || memory->installed);
  }
  if (size >= 10) {
    std::int64_t moment = 0;
    std::int16_t offset = 0;
    // The first eight bytes give the moment and the next two the offset, in host byte order, so
    // any pair of values is tried.
    std::memcpy(&moment, data, sizeof moment);
    std::memcpy(&offset, data + sizeof moment, sizeof offset);
    Require(IsCimDateTime(FormatCimDateTime(moment, offset)));
  }
  return 0;
}
