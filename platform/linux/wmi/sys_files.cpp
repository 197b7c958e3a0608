/*
 * Wraps file reads, directory listings and symlink lookups under sysfs and procfs, turning each
 * failure into nullopt or an empty result instead of an exception. ReadValue builds on
 * ReadFileText, and ReadNumber builds on ReadValue, so a number is parsed from the trimmed first
 * line of a file.
 */
#include "platform/linux/file_descriptor.h"
#include "platform/linux/wmi/sys_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "base/text.h"
#include "platform/linux/wmi/proc_parsers.h"

namespace platform::linux_backend::wmi {

namespace fs = std::filesystem;

std::optional<std::string> ReadFileText(const fs::path& path, std::size_t limit) {
  return ReadRegularFile(path, limit);
}

std::optional<std::string> ReadValue(const fs::path& path) {
  const std::optional<std::string> text = ReadFileText(path, 1u << 16);
  if (!text) return std::nullopt;
  const std::string_view all(*text);
  // When there is no newline, find returns npos and std::min turns it into the text's size, so the
  // whole text becomes the line before it is trimmed.
  const std::string_view line = text::Trim(all.substr(0, std::min(all.find('\n'), all.size())), text::kLineBlanks);
  if (line.empty()) return std::nullopt;
  return std::string(line);
}

std::optional<std::uint64_t> ReadNumber(const fs::path& path) {
  const std::optional<std::string> value = ReadValue(path);
  if (!value) return std::nullopt;
  return ParseNumber(*value);
}

std::vector<std::string> ListNames(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code error;
  // The error_code overloads end the loop at the first failure instead of throwing; names read
  // before the failure are kept.
  for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    names.push_back(it->path().filename().string());
  }
  // directory_iterator's order is unspecified, so sorting gives callers a stable order.
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<std::string> LinkTarget(const fs::path& link) {
  std::error_code error;
  const fs::path target = fs::read_symlink(link, error);
  if (error) return std::nullopt;
  return target.string();
}

std::optional<std::string> LinkTargetName(const fs::path& link) {
  const std::optional<std::string> target = LinkTarget(link);
  if (!target) return std::nullopt;
  const std::string name = fs::path(*target).filename().string();
  if (name.empty()) return std::nullopt;
  return name;
}

fs::path UnderRoot(const fs::path& root, std::string_view absolute) {
  while (!absolute.empty() && absolute.front() == '/') absolute.remove_prefix(1);
  // Leading slashes were stripped because appending an absolute path with / would replace root;
  // root "/tmp/cap" with "/proc/cpuinfo" gives "/tmp/cap/proc/cpuinfo".
  return root / fs::path(absolute);
}

bool KernelNameLess(const std::string& a, const std::string& b) {
  // Length decides first: "sdz" (3) comes before "sdaa" (4); names of equal length fall back to
  // plain string comparison.
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

bool IsDisplayAdapter(const std::filesystem::path& device) {
  constexpr std::uint64_t kDisplayClass = 0x03;
  const std::optional<std::uint64_t> pciClass = ReadNumber(device / "class");
  // The PCI class value keeps its base class in the top byte of 24 bits, so 0x030000 >> 16 is
  // 0x03.
  return pciClass && *pciClass >> 16 == kDisplayClass;
}

}  // namespace platform::linux_backend::wmi
