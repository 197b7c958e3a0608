/*
 * Builds the one Win32_OperatingSystem instance from files under a root directory and from
 * SystemCalls. os-release gives the caption and the mounts give the root device. uname gives the
 * version, build and architecture, /proc/meminfo the memory and swap, /proc/stat the boot time,
 * and /proc the process count. OsCaption, OsName, KernelBuildNumber and LocalCimTime stand alone,
 * and OperatingSystemSource rereads everything on each Instances call, passing anything it cannot
 * read to the builder as nullopt.
 */
#include "platform/linux/wmi/operating_system_class.h"

#include <memory>
#include <utility>

#include "platform/linux/wmi/cim_datetime.h"
#include "platform/linux/wmi/instance_builder.h"
#include "platform/linux/wmi/linux_classes.h"
#include "platform/linux/wmi/machine_kind.h"
#include "platform/linux/wmi/sys_files.h"

namespace platform::linux_backend::wmi {

namespace fs = std::filesystem;

namespace {

// CIM's number for Linux among the operating-system types (Windows is 18).
constexpr std::uint64_t kCimOsTypeLinux = 36;

// An absent key and a key with an empty value both count as missing, so an empty PRETTY_NAME falls
// through to NAME and VERSION in OsCaption.
std::optional<std::string> Field(const std::map<std::string, std::string>& values, const std::string& name) {
  const auto found = values.find(name);
  if (found == values.end() || found->second.empty()) return std::nullopt;
  return found->second;
}

// nullopt when either count is unknown or when the sum would pass UINT64_MAX, so a total is never
// reported from only one of its parts.
std::optional<std::uint64_t> Sum(std::optional<std::uint64_t> a, std::optional<std::uint64_t> b) {
  if (!a || !b || *a > UINT64_MAX - *b) return std::nullopt;
  return *a + *b;
}

// Counts the /proc entries whose names are all digits, one per process id; nullopt when the
// listing yields no names at all, so an unreadable /proc gives no count rather than zero.
std::optional<std::uint64_t> CountProcesses(const fs::path& root) {
  std::uint64_t count = 0;
  bool listed = false;
  for (const std::string& name : ListNames(UnderRoot(root, "/proc"))) {
    listed = true;
    if (name.find_first_not_of("0123456789") == std::string::npos) ++count;
  }
  if (!listed) return std::nullopt;
  return count;
}

}  // namespace

// nullopt when the moment or its offset is unknown; the offset is asked for at that moment itself,
// not at the present one.
std::optional<std::string> LocalCimTime(const SystemCalls& calls, std::optional<std::int64_t> utcSeconds) {
  if (!utcSeconds) return std::nullopt;
  const std::optional<int> offset = calls.UtcOffsetMinutes(*utcSeconds);
  if (!offset) return std::nullopt;
  return FormatCimDateTime(*utcSeconds, *offset);
}

std::string OsCaption(const std::map<std::string, std::string>& osRelease) {
  if (const std::optional<std::string> pretty = Field(osRelease, "PRETTY_NAME")) return *pretty;
  const std::optional<std::string> name = Field(osRelease, "NAME");
  const std::optional<std::string> version = Field(osRelease, "VERSION");
  if (name && version) return *name + " " + *version;
  return name.value_or("Linux");
}

// The loop does not stop at a match, so with "/" mounted by /dev/root and then /dev/sda2 the later
// line wins and the name ends in "|/|/dev/sda2".
std::string OsName(const std::string& caption, const std::vector<MountEntry>& mounts) {
  std::string device;
  for (const MountEntry& mount : mounts) {
    if (mount.mountPoint == "/") device = mount.device;
  }
  return caption + "|/|" + device;
}

// With "6.1.76-1-amd64" the first character outside digits and dots is the '-' at 6, leaving
// "6.1.76"; "5.15." gives "5.15", while ".5" or "rc1" give nullopt.
std::optional<std::string> KernelBuildNumber(const std::string& release) {
  const std::size_t end = release.find_first_not_of("0123456789.");
  std::string numbers = release.substr(0, end);
  while (!numbers.empty() && numbers.back() == '.') numbers.pop_back();
  if (numbers.empty() || numbers.front() == '.') return std::nullopt;
  return numbers;
}

namespace {

class OperatingSystemSource final : public InstanceSource {
 public:
  OperatingSystemSource(std::filesystem::path root, std::shared_ptr<const SystemCalls> calls);
  // Always one instance, as on Windows.
  std::vector<Instance> Instances() const override;

 private:
  std::filesystem::path root_;
  std::shared_ptr<const SystemCalls> calls_;
};

}  // namespace

OperatingSystemSource::OperatingSystemSource(fs::path root, std::shared_ptr<const SystemCalls> calls)
    : root_(std::move(root)), calls_(std::move(calls)) {}

std::vector<Instance> OperatingSystemSource::Instances() const {
  // os-release lives in /etc, or in /usr/lib where /etc has none.
  std::optional<std::string> osReleaseText = ReadFileText(UnderRoot(root_, "/etc/os-release"));
  if (!osReleaseText) osReleaseText = ReadFileText(UnderRoot(root_, "/usr/lib/os-release"));
  const std::map<std::string, std::string> osRelease = ParseOsRelease(osReleaseText.value_or(""));
  const std::optional<KernelNames> names = calls_->Uname();

  std::optional<std::string> caption;
  // Caption comes from os-release whenever either file was read, even one that names nothing
  // (OsCaption then gives "Linux"); only without both files does uname's sysname stand in.
  if (osReleaseText) {
    caption = OsCaption(osRelease);
  } else if (names && !names->sysname.empty()) {
    caption = names->sysname;
  }
  std::optional<std::string> name;
  // An unreadable mounts file still yields a name ending in "|/|".
  if (caption) {
    const std::optional<std::string> mounts = ReadFileText(UnderRoot(root_, "/proc/self/mounts"));
    name = OsName(*caption, ParseMounts(mounts.value_or("")));
  }

  const MemInfo memory = ParseMemInfo(ReadFileText(UnderRoot(root_, "/proc/meminfo")).value_or(""));
  // MemAvailable is what programs can still get; kernels before 3.14 lack
  // it, and MemFree is the nearest they have.
  const std::optional<std::uint64_t> freeKb = memory.availableKb ? memory.availableKb : memory.freeKb;
  const std::optional<std::int64_t> bootTime = ParseBootTime(ReadFileText(UnderRoot(root_, "/proc/stat")).value_or(""));

  InstanceBuilder instance(L"Win32_OperatingSystem");
  // Without uname, Version and BuildNumber stay nullopt and OSArchitecture is described from an
  // empty machine string.
  instance.Text(L"Caption", caption)
      .Text(L"Name", name)
      .Text(L"Version", names ? std::optional<std::string>(names->release) : std::nullopt)
      .Text(L"BuildNumber", names ? KernelBuildNumber(names->release) : std::nullopt)
      .Wide(L"OSArchitecture", DescribeMachine(names ? names->machine : std::string()).osArchitecture)
      .Number(L"OSType", kCimOsTypeLinux)
      .Text(L"Manufacturer", Field(osRelease, "VENDOR_NAME"))
      .Text(L"CSName", HostName(names))
      .Number(L"TotalVisibleMemorySize", memory.totalKb)
      .Number(L"FreePhysicalMemory", freeKb)
      .Number(L"TotalVirtualMemorySize", Sum(memory.totalKb, memory.swapTotalKb))
      .Number(L"FreeVirtualMemory", Sum(freeKb, memory.swapFreeKb))
      .Number(L"SizeStoredInPagingFiles", memory.swapTotalKb)
      .Number(L"FreeSpaceInPagingFiles", memory.swapFreeKb)
      .Text(L"LastBootUpTime", LocalCimTime(*calls_, bootTime))
      .Text(L"LocalDateTime", LocalCimTime(*calls_, calls_->Now()))
      .Signed(L"CurrentTimeZone", calls_->UtcOffsetMinutes(calls_->Now()))
      .Number(L"NumberOfProcesses", CountProcesses(root_));
  return {instance.Take()};
}

std::unique_ptr<InstanceSource> MakeOperatingSystemSource(std::filesystem::path root,
                                                          std::shared_ptr<const SystemCalls> calls) {
  return std::make_unique<OperatingSystemSource>(std::move(root), std::move(calls));
}

}  // namespace platform::linux_backend::wmi
