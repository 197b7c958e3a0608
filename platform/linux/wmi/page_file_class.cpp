/*
 * Turns each swap area listed in /proc/swaps under the root into one Win32_PageFileUsage instance,
 * reading the file anew on every Instances call. ParseSwaps splits the text into areas, and
 * PageFileSource copies each area's name into Name, Caption and Description and converts its
 * sizes.
 */
#include "platform/linux/wmi/page_file_class.h"

#include <memory>
#include <utility>

#include "platform/linux/wmi/instance_builder.h"
#include "platform/linux/wmi/line_fields.h"
#include "platform/linux/wmi/linux_classes.h"
#include "platform/linux/wmi/proc_parsers.h"
#include "platform/linux/wmi/sys_files.h"

namespace platform::linux_backend::wmi {

namespace {

class PageFileSource final : public InstanceSource {
 public:
  explicit PageFileSource(std::filesystem::path root) : root_(std::move(root)) {}

  // Windows counts in megabytes; the kernel in kilobytes.
  std::vector<Instance> Instances() const override {
    std::vector<Instance> instances;
    // Integer division truncates, so 2097148 kB reports 2047 and an area under 1024 kB reports 0;
    // a missing /proc/swaps gives no instances.
    for (const SwapArea& area : ParseSwaps(ReadFileText(UnderRoot(root_, "/proc/swaps")).value_or(""))) {
      InstanceBuilder instance(L"Win32_PageFileUsage");
      instance.Text(L"Name", area.name)
          .Text(L"Caption", area.name)
          .Text(L"Description", area.name)
          .Number(L"AllocatedBaseSize", area.sizeKb / 1024)
          .Number(L"CurrentUsage", area.usedKb / 1024);
      instances.push_back(instance.Take());
    }
    return instances;
  }

 private:
  std::filesystem::path root_;
};

}  // namespace

std::vector<SwapArea> ParseSwaps(std::string_view text) {
  std::vector<SwapArea> areas;
  // The first line is dropped unread, whatever it holds.
  TakeLine(text);  // the heading
  while (!text.empty()) {
    const std::string_view line = TakeLine(text);
    const std::vector<std::string_view> fields = BlankSeparated(line);
    // Fields are name, type, size, used and priority; a line short of four, or whose size or used
    // is not a number, is skipped.
    if (fields.size() < 4) continue;
    const std::optional<std::uint64_t> size = ParseNumber(fields[2]);
    const std::optional<std::uint64_t> used = ParseNumber(fields[3]);
    if (!size || !used) continue;
    areas.push_back({DecodeMountField(fields[0]), *size, *used});
  }
  return areas;
}

std::unique_ptr<InstanceSource> MakePageFileUsageSource(std::filesystem::path root) {
  return std::make_unique<PageFileSource>(std::move(root));
}

}  // namespace platform::linux_backend::wmi
