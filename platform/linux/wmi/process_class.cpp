/*
 * Builds one Win32_Process instance for each numeric entry of /proc under the given root, sorted
 * by id. For each process it reads the stat line, parsed by ParseProcStat, then the exe link and
 * cmdline, and converts the kernel's units to Windows's. The boot time from /proc/stat and the
 * host's uname are read once per listing and shared by every instance. A process whose stat cannot
 * be read or parsed is left out, since it may have ended after the listing.
 */
#include "platform/linux/wmi/process_class.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "platform/linux/wmi/instance_builder.h"
#include "platform/linux/wmi/line_fields.h"
#include "platform/linux/wmi/linux_classes.h"
#include "platform/linux/wmi/operating_system_class.h"
#include "platform/linux/wmi/proc_parsers.h"
#include "platform/linux/wmi/sys_files.h"

namespace platform::linux_backend::wmi {

namespace fs = std::filesystem;

namespace {

// The kernel counts processor time in USER_HZ ticks, which are 100 a
// second on every architecture Linux runs on; Windows in 100 ns.
constexpr std::uint64_t kTicksPerSecond = 100;
// 10,000,000 / 100 gives 100,000 Windows units per tick, so 250 ticks (2.5 s) become 25,000,000.
constexpr std::uint64_t kWindowsUnitsPerTick = 10'000'000 / kTicksPerSecond;
constexpr std::uint64_t kPageBytes = 4096;

// The command line as Windows shows one: the arguments with blanks between.
std::optional<std::string> CommandLine(const fs::path& dir) {
  std::optional<std::string> raw = ReadFileText(dir / "cmdline", 1u << 20);
  // An empty file, as for kernel threads, gives no command line rather than an empty one.
  if (!raw || raw->empty()) return std::nullopt;
  while (!raw->empty() && raw->back() == '\0') raw->pop_back();
  std::replace(raw->begin(), raw->end(), '\0', ' ');
  return raw;
}

class ProcessSource final : public InstanceSource {
 public:
  ProcessSource(fs::path root, std::shared_ptr<const SystemCalls> calls)
      : root_(std::move(root)), calls_(std::move(calls)) {}

  std::vector<Instance> Instances() const override {
    const fs::path proc = UnderRoot(root_, "/proc");
    std::vector<std::uint64_t> ids;
    for (const std::string& name : ListNames(proc)) {
      // Only all-digit names are process ids; allowing at most 10 digits keeps the value within
      // std::stoull's range, so it cannot throw out_of_range.
      if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos || name.size() > 10) continue;
      ids.push_back(std::stoull(name));
    }
    // Sorting numerically puts 9 before 10, whatever order the directory listing has.
    std::sort(ids.begin(), ids.end());
    const std::optional<std::int64_t> boot = ParseBootTime(ReadFileText(proc / "stat").value_or(""));
    const std::optional<KernelNames> names = calls_->Uname();
    std::vector<Instance> instances;
    for (const std::uint64_t id : ids) {
      const fs::path dir = proc / std::to_string(id);
      // A process may end between the listing and the reading.
      const std::optional<ProcStat> stat = ParseProcStat(ReadFileText(dir / "stat").value_or(""));
      if (!stat) continue;
      // The program's file, which only its owner (or root) may look up;
      // else the kernel's name of the command, of at most 15 bytes.
      std::optional<std::string> path;
      if (const std::optional<std::string> target = LinkTarget(dir / "exe")) {
        // Only an absolute target is taken as the executable's path; any other result falls back
        // to the stat name.
        if (!target->empty() && target->front() == '/') path = *target;
      }
      const std::string name = path ? fs::path(*path).filename().string() : stat->comm;
      std::optional<std::int64_t> started;
      // startTicks counts from boot and is cut to whole seconds: a boot time of 1000 and 12345
      // ticks give 1123.
      if (boot) started = *boot + static_cast<std::int64_t>(stat->startTicks / kTicksPerSecond);
      InstanceBuilder instance(L"Win32_Process");
      instance.Text(L"Handle", std::to_string(id))
          .Number(L"ProcessId", id)
          .Number(L"ParentProcessId", stat->parent)
          .Text(L"Name", name)
          .Text(L"Caption", name)
          .Text(L"Description", name)
          .Text(L"ExecutablePath", path)
          .Text(L"CommandLine", CommandLine(dir))
          .Number(L"ThreadCount", stat->threads)
          .Number(L"WorkingSetSize", stat->residentPages * kPageBytes)
          .Number(L"VirtualSize", stat->virtualBytes)
          .Number(L"UserModeTime", stat->userTicks * kWindowsUnitsPerTick)
          .Number(L"KernelModeTime", stat->kernelTicks * kWindowsUnitsPerTick)
          .Text(L"CreationDate", LocalCimTime(*calls_, started))
          .Text(L"CSName", HostName(names));
      instances.push_back(instance.Take());
    }
    return instances;
  }

 private:
  fs::path root_;
  std::shared_ptr<const SystemCalls> calls_;
};

}  // namespace

// Parses one /proc/<pid>/stat line. The name runs from the first '(' to the last ')', so a name
// such as "a) (b" survives intact. Only the first line after the ')' is split into blank-separated
// fields. It returns nullopt if a parenthesis is missing, too few fields follow, or a needed field
// is not a number.
std::optional<ProcStat> ParseProcStat(std::string_view text) {
  const std::size_t open = text.find('(');
  const std::size_t close = text.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
  // After the name: state (3), ppid (4) ... utime (14), stime (15), ...
  // num_threads (20), itrealvalue (21), starttime (22), vsize (23), rss (24).
  std::string_view rest = text.substr(close + 1);
  const std::vector<std::string_view> fields = BlankSeparated(TakeLine(rest));
  // Fields 3 through 24 are needed, which is 22 fields after the name.
  if (fields.size() < 22) return std::nullopt;
  // Maps a field number of the stat format to an index after the name: state, field 3, is index 0.
  const auto number = [&](int field) { return ParseNumber(fields[static_cast<std::size_t>(field - 3)]); };
  const std::optional<std::uint64_t> parent = number(4);
  const std::optional<std::uint64_t> user = number(14);
  const std::optional<std::uint64_t> kernel = number(15);
  const std::optional<std::uint64_t> threads = number(20);
  const std::optional<std::uint64_t> start = number(22);
  const std::optional<std::uint64_t> virtualBytes = number(23);
  const std::optional<std::uint64_t> resident = number(24);
  if (!parent || !user || !kernel || !threads || !start || !virtualBytes || !resident) return std::nullopt;
  // Counts that could not be multiplied into Windows's units without
  // overflowing are no counts the kernel writes.
  if (*user > UINT64_MAX / kWindowsUnitsPerTick || *kernel > UINT64_MAX / kWindowsUnitsPerTick ||
      *resident > UINT64_MAX / kPageBytes) {
    return std::nullopt;
  }
  // The name is the text strictly between the parentheses.
  return ProcStat{std::string(text.substr(open + 1, close - open - 1)), *parent, *user, *kernel, *threads, *start,
                  *virtualBytes, *resident};
}

std::unique_ptr<InstanceSource> MakeProcessSource(std::filesystem::path root,
                                                  std::shared_ptr<const SystemCalls> calls) {
  return std::make_unique<ProcessSource>(std::move(root), std::move(calls));
}

}  // namespace platform::linux_backend::wmi
