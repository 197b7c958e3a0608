/*
 * Groups the logical processors of /proc/cpuinfo into packages and counts each package's distinct
 * cores, and parses the two text forms sysfs uses for sets of CPUs. ReadCpuPackages takes each
 * entry's package and core from its sysfs topology directory, falling back to the cpuinfo ids. It
 * gathers entries in maps keyed by package id, so the list comes out in ascending id order, and
 * fills in the core counts only after every entry is placed. ParseCpuList and ParseCpuMask both
 * give ascending CPU numbers, or an empty vector when any part is malformed.
 */
#include "platform/linux/wmi/cpu_packages.h"

#include <map>
#include <set>
#include <string>

#include "base/text.h"
#include "platform/linux/wmi/sys_files.h"

namespace platform::linux_backend::wmi {

namespace fs = std::filesystem;

fs::path CpuDirectory(const fs::path& root, std::uint32_t processor) {
  return UnderRoot(root, "/sys/devices/system/cpu") / ("cpu" + std::to_string(processor));
}

std::vector<CpuPackage> ReadCpuPackages(const fs::path& root) {
  const std::optional<std::string> text = ReadFileText(UnderRoot(root, "/proc/cpuinfo"));
  if (!text) return {};
  std::map<std::uint64_t, CpuPackage> packages;
  std::map<std::uint64_t, std::set<std::string>> cores;
  for (CpuInfoEntry& entry : ParseCpuInfo(*text)) {
    const fs::path topology = CpuDirectory(root, entry.processor) / "topology";
    // Some ARM machines report -1 for a package they cannot tell, which is
    // no number here; they fall back to the cpuinfo figures like machines
    // without topology.
    std::optional<std::uint64_t> package = ReadNumber(topology / "physical_package_id");
    // Without a sysfs id the "physical id" line of /proc/cpuinfo serves.
    if (!package && entry.physicalId) package = *entry.physicalId;
    // The siblings list names a core by the logical processors sharing it,
    // which stays right where core ids repeat across the dies of a package.
    std::optional<std::string> core = ReadValue(topology / "thread_siblings_list");
    if (!core) {
      if (const std::optional<std::string> id = ReadValue(topology / "core_id")) core = "id " + *id;
    }
    // The "id " and "cpu " prefixes keep a core id or a processor number from matching a siblings
    // list written with the same digits.
    if (!core && entry.coreId) core = "id " + std::to_string(*entry.coreId);
    // As a last resort each logical processor counts as its own core.
    if (!core) core = "cpu " + std::to_string(entry.processor);
    // Entries with no package id from either source all go to package 0.
    CpuPackage& target = packages[package.value_or(0)];
    target.id = package.value_or(0);
    cores[target.id].insert(*core);
    target.logical.push_back(std::move(entry));
  }
  std::vector<CpuPackage> list;
  for (auto& [id, package] : packages) {
    package.cores = static_cast<std::uint32_t>(cores[id].size());
    list.push_back(std::move(package));
  }
  return list;
}

std::vector<std::uint32_t> ParseCpuList(std::string_view text) {
  text = text::Trim(text, text::kLineBlanks);
  std::vector<std::uint32_t> cpus;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view part = text.substr(0, comma);
    // Without a comma this part is the last one.
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    const std::size_t dash = part.find('-');
    const std::optional<std::uint64_t> first = ParseNumber(part.substr(0, dash));
    const std::optional<std::uint64_t> last =
        dash == std::string_view::npos ? first : ParseNumber(part.substr(dash + 1));
    // Each part must start above the last CPU already taken, so "0-3,8" gives 0,1,2,3,8 while
    // "0-3,2" or "3-1" gives an empty result.
    if (!first || !last || *first > *last || *last >= kMostCpus || (!cpus.empty() && *first <= cpus.back())) {
      return {};
    }
    for (std::uint64_t cpu = *first; cpu <= *last; ++cpu) cpus.push_back(static_cast<std::uint32_t>(cpu));
  }
  return cpus;
}

std::vector<std::uint32_t> ParseCpuMask(std::string_view text) {
  text = text::Trim(text, text::kLineBlanks);
  std::string digits;
  for (const char c : text) {
    // The commas only separate the 32-bit words, so dropping them joins the words into one hex
    // number.
    if (c == ',') continue;
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return {};
    digits.push_back(c);
  }
  if (digits.empty()) return {};
  std::vector<std::uint32_t> cpus;
  // The last digit holds CPUs 0 to 3.
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const char c = digits[digits.size() - 1 - i];
    // OR with 0x20 lowercases 'A' to 'F' before the letter is turned into its value.
    const unsigned value = c <= '9' ? static_cast<unsigned>(c - '0') : static_cast<unsigned>((c | 0x20) - 'a' + 10);
    for (unsigned bit = 0; bit < 4; ++bit) {
      if (!(value & (1u << bit))) continue;
      // Example: "f00f" gives CPUs 0 to 3 from the last digit and 12 to 15 from the first; taking
      // the lowest digits first keeps the list ascending.
      const std::uint64_t cpu = std::uint64_t{i} * 4 + bit;
      if (cpu >= kMostCpus) return {};
      cpus.push_back(static_cast<std::uint32_t>(cpu));
    }
  }
  return cpus;
}

}  // namespace platform::linux_backend::wmi
