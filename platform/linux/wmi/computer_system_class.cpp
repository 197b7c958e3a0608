// Win32_ComputerSystem on Linux: the host name, the maker and model from
// the firmware tables, the processor counts and the physical memory.
#include <map>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/linux/wmi/cpu_packages.h"
#include "platform/linux/wmi/dmi_id.h"
#include "platform/linux/wmi/instance_builder.h"
#include "platform/linux/wmi/linux_classes.h"
#include "platform/linux/wmi/line_fields.h"
#include "platform/linux/wmi/machine_kind.h"
#include "platform/linux/wmi/proc_parsers.h"
#include "platform/linux/wmi/sys_files.h"

namespace platform::linux_backend::wmi {

namespace fs = std::filesystem;

namespace {

// The user at the machine's console, as Windows names a local account
// ("WS-042\anna"): the one whose session is active on systemd's first seat,
// by the name /etc/passwd gives the number. NULL when nobody sits there, as
// Windows leaves it when the only users come over the network.
std::optional<std::string> ConsoleUser(const fs::path& root, const std::optional<std::string>& host) {
  const std::optional<std::string> seat = ReadFileText(UnderRoot(root, "/run/systemd/seats/seat0"));
  if (!seat || !host) return std::nullopt;
  const std::map<std::string, std::string> fields = ParseOsRelease(*seat);
  const auto active = fields.find("ACTIVE_UID");
  if (active == fields.end() || active->second.empty()) return std::nullopt;
  const std::optional<std::string> passwd = ReadFileText(UnderRoot(root, "/etc/passwd"));
  std::string_view lines = passwd ? std::string_view(*passwd) : std::string_view();
  while (!lines.empty()) {
    const std::string_view line = TakeLine(lines);
    // name:password:uid:...
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
    const std::size_t third = second == std::string_view::npos ? second : line.find(':', second + 1);
    if (third == std::string_view::npos || first == 0) continue;
    if (line.substr(second + 1, third - second - 1) == active->second) {
      return *host + "\\" + std::string(line.substr(0, first));
    }
  }
  return std::nullopt;
}

class ComputerSystemSource final : public InstanceSource {
 public:
  ComputerSystemSource(std::filesystem::path root, std::shared_ptr<const SystemCalls> calls);
  // Always one instance, as on Windows.
  std::vector<Instance> Instances() const override;

 private:
  std::filesystem::path root_;
  std::shared_ptr<const SystemCalls> calls_;
};

}  // namespace

ComputerSystemSource::ComputerSystemSource(fs::path root, std::shared_ptr<const SystemCalls> calls)
    : root_(std::move(root)), calls_(std::move(calls)) {}

std::vector<Instance> ComputerSystemSource::Instances() const {
  const std::optional<KernelNames> names = calls_->Uname();
  const std::vector<CpuPackage> packages = ReadCpuPackages(root_);
  std::optional<std::uint64_t> logical;
  std::optional<bool> hypervisor;
  for (const CpuPackage& package : packages) {
    logical = logical.value_or(0) + package.logical.size();
    // Only x86 processors say whether they run under a hypervisor, by the
    // flag of CPUID that Linux lists; elsewhere it is not known.
    const CpuInfoEntry& cpu = package.logical.front();
    if (!cpu.vendorId.empty() && !cpu.flags.empty()) hypervisor = HasFlag(cpu.flags, "hypervisor");
  }
  std::optional<std::uint64_t> totalBytes;
  if (const std::optional<std::string> meminfo = ReadFileText(UnderRoot(root_, "/proc/meminfo"))) {
    const std::optional<std::uint64_t> totalKb = ParseMemInfo(*meminfo).totalKb;
    if (totalKb && *totalKb <= UINT64_MAX / 1024) totalBytes = *totalKb * 1024;
  }
  const std::optional<std::string> host = HostName(names);
  std::optional<std::wstring> systemType;
  if (names) systemType = DescribeMachine(names->machine).systemType;
  InstanceBuilder instance(L"Win32_ComputerSystem");
  instance.Text(L"Name", host)
      .Text(L"DNSHostName", host)
      .Text(L"Manufacturer", ReadDmiField(root_, "sys_vendor"))
      .Text(L"Model", ReadDmiField(root_, "product_name"))
      .Text(L"SystemFamily", ReadDmiField(root_, "product_family"))
      .Text(L"SystemSKUNumber", ReadDmiField(root_, "product_sku"))
      .Wide(L"SystemType", systemType)
      .Number(L"NumberOfProcessors", packages.empty() ? std::nullopt : std::optional<std::uint64_t>(packages.size()))
      .Number(L"NumberOfLogicalProcessors", logical)
      .Number(L"TotalPhysicalMemory", totalBytes)
      .Flag(L"HypervisorPresent", hypervisor)
      .Text(L"UserName", ConsoleUser(root_, host));
  return {instance.Take()};
}

std::unique_ptr<InstanceSource> MakeComputerSystemSource(std::filesystem::path root,
                                                         std::shared_ptr<const SystemCalls> calls) {
  return std::make_unique<ComputerSystemSource>(std::move(root), std::move(calls));
}

}  // namespace platform::linux_backend::wmi
