/*
 * Gives live answers for kernel names, file-system sizes, the clock and time zone, CPUID and GPU
 * memory. statvfs on a mount and the GPU management library can hang, so both run through
 * CallWithin with a time bound. A time-out is remembered under mutex_ (the path in unanswered_, or
 * nvidiaHung_) and reported to incidents_, so the call is not repeated. With a captured root,
 * Uname and StatVfs answer from files the capture left instead of from the live system.
 */
#include "platform/linux/wmi/system_calls.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif
#include <dlfcn.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>

#include <chrono>
#include <ctime>

#include "base/utf.h"
#include "platform/linux/bounded_call.h"
#include "platform/linux/wmi/proc_parsers.h"
#include "platform/linux/wmi/sys_files.h"
#include "platform/time_bounds.h"

namespace platform::linux_backend::wmi {

std::optional<KernelNames> LinuxSystemCalls::Uname() const {
  struct utsname names {};
  if (::uname(&names) != 0) return std::nullopt;
  // The live uname answer is filled in first, so any field the capture lacks keeps this machine's
  // value.
  KernelNames kernel{names.sysname, names.nodename, names.release, names.machine};
  if (!capturedRoot_.empty()) {
    const std::filesystem::path files = UnderRoot(capturedRoot_, "/proc/sys/kernel");
    // A missing or blank captured file gives nullopt from ReadValue, which leaves the field as
    // uname set it.
    const auto captured = [&](const char* name, std::string& into) {
      if (std::optional<std::string> value = ReadValue(files / name)) into = *value;
    };
    captured("ostype", kernel.sysname);
    captured("hostname", kernel.nodename);
    captured("osrelease", kernel.release);
    captured("arch", kernel.machine);
  }
  return kernel;
}

namespace {

std::optional<VolumeSpace> AskStatVfs(const std::filesystem::path& path) {
  struct statvfs status {};
  if (::statvfs(path.c_str(), &status) != 0) return std::nullopt;
  VolumeSpace space;
  // Sizes count in fragments of f_frsize, with f_bsize used when that is 0; for example, 1000
  // blocks of 4096 bytes give 4096000 bytes.
  const std::uint64_t fragment = status.f_frsize != 0 ? status.f_frsize : status.f_bsize;
  // An overflowing product fails the whole answer instead of reporting a wrapped size.
  if (__builtin_mul_overflow(std::uint64_t{status.f_blocks}, fragment, &space.sizeBytes) ||
      __builtin_mul_overflow(std::uint64_t{status.f_bavail}, fragment, &space.availableBytes)) {
    return std::nullopt;
  }
  return space;
}

}  // namespace

std::map<std::string, VolumeSpace> ParseCapturedSpaces(std::string_view text) {
  std::map<std::string, VolumeSpace> spaces;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // With no newline left, end is npos, the rest of the text is the last line, and the loop ends.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    const std::size_t first = line.find(' ');
    const std::size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    // A line needs two spaces and at least one character after the second; "1000 400 /home" gives
    // size 1000 and available 400 for /home.
    if (second == std::string_view::npos || second + 1 >= line.size()) continue;
    const std::optional<std::uint64_t> size = ParseNumber(line.substr(0, first));
    const std::optional<std::uint64_t> available = ParseNumber(line.substr(first + 1, second - first - 1));
    if (!size || !available) continue;
    // A later line for the same mount point replaces an earlier one.
    spaces[DecodeMountField(line.substr(second + 1))] = VolumeSpace{*size, *available};
  }
  return spaces;
}

std::optional<VolumeSpace> LinuxSystemCalls::StatVfs(const std::filesystem::path& path) const {
  // A captured machine's file systems are not here to ask; the capture
  // recorded their figures.
  if (!capturedRoot_.empty()) {
    const std::lock_guard<std::mutex> lock(mutex_);
    // The capture file is parsed once, on the first call, under the lock; a missing file gives an
    // empty map, so every lookup then returns nullopt.
    if (!capturedSpaces_) {
      capturedSpaces_ = ParseCapturedSpaces(ReadFileText(capturedRoot_ / "capture" / "volume-space").value_or(""));
    }
    // The relative part of the path becomes the mount point: root itself gives "." and maps to
    // "/", and root/home maps to "/home".
    const std::string relative = path.lexically_relative(capturedRoot_).generic_string();
    const std::string mountPoint = relative.empty() || relative == "." ? "/" : "/" + relative;
    const auto found = capturedSpaces_->find(mountPoint);
    if (found == capturedSpaces_->end()) return std::nullopt;
    return found->second;
  }
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // A path that timed out before gets nullopt at once instead of another bounded wait.
    if (unanswered_.count(path) != 0) return std::nullopt;
  }
  // An empty outer optional means a time-out; the inner one is AskStatVfs's own answer, which may
  // be nullopt when the call fails.
  const std::optional<std::optional<VolumeSpace>> answer =
      CallWithin<std::optional<VolumeSpace>>(bounds::kVolumeSize, [path] { return AskStatVfs(path); });
  if (answer) return *answer;
  const std::lock_guard<std::mutex> lock(mutex_);
  // insert(...).second is true only for the first time-out of a path, so each path adds at most
  // one incident.
  if (unanswered_.insert(path).second && incidents_ != nullptr) {
    incidents_->Add(L"volume", L"timed-out", L"the volume mounted at " + text::FromUtf8(path.native()) + L" did not answer within " +
                    std::to_wstring(std::chrono::duration_cast<std::chrono::seconds>(bounds::kVolumeSize).count()) +
                    L" s; its size and free space are left out");
  }
  return std::nullopt;
}

std::int64_t LinuxSystemCalls::Now() const { return static_cast<std::int64_t>(std::time(nullptr)); }

std::optional<int> LinuxSystemCalls::UtcOffsetMinutes(std::int64_t utcSeconds) const {
  const auto moment = static_cast<std::time_t>(utcSeconds);
  struct tm local {};
  if (::localtime_r(&moment, &local) == nullptr) return std::nullopt;
  // tm_gmtoff holds seconds east of UTC; 7200 gives 120 minutes.
  return static_cast<int>(local.tm_gmtoff / 60);
}

std::optional<CpuidRegisters> LinuxSystemCalls::Cpuid(std::uint32_t leaf, std::uint32_t subleaf) const {
#if defined(__x86_64__) || defined(__i386__)
  // Passing the leaf's top bit asks for the highest basic leaf or, from 0x80000000 up, the highest
  // extended leaf; a leaf beyond that limit gives nullopt.
  if (static_cast<std::uint32_t>(__get_cpuid_max(leaf & 0x80000000u, nullptr)) < leaf) return std::nullopt;
  CpuidRegisters registers;
  __cpuid_count(leaf, subleaf, registers.eax, registers.ebx, registers.ecx, registers.edx);
  return registers;
#else
  (void)leaf;
  (void)subleaf;
  return std::nullopt;
#endif
}

std::optional<ScreenSize> LinuxSystemCalls::PrimaryMonitorSize() const {
  // Without a display-server callback there is no monitor to report.
  if (!primaryMonitor_) return std::nullopt;
  return primaryMonitor_();
}

namespace {

// The management library's own types and calls, as its header declares them.
struct NvmlMemory {
  unsigned long long total;
  unsigned long long free;
  unsigned long long used;
};
using NvmlDevice = void*;
using NvmlInit = int (*)();
using NvmlShutdown = int (*)();
using NvmlHandleByBusId = int (*)(const char*, NvmlDevice*);
using NvmlMemoryInfo = int (*)(NvmlDevice, NvmlMemory*);
constexpr int kNvmlSuccess = 0;

template <typename Function>
Function Symbol(void* library, const char* name) {
  // dlsym yields null for a missing symbol, and AskNvml checks that before making any call.
  return reinterpret_cast<Function>(::dlsym(library, name));
}

// The library stays loaded: a driver's library is not built to be unloaded,
// and the process asks it again at its next collection.
std::optional<std::uint64_t> AskNvml(const std::string& library, const std::string& pciAddress) {
  void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return std::nullopt;
  const auto init = Symbol<NvmlInit>(handle, "nvmlInit_v2");
  const auto shutdown = Symbol<NvmlShutdown>(handle, "nvmlShutdown");
  const auto byBusId = Symbol<NvmlHandleByBusId>(handle, "nvmlDeviceGetHandleByPciBusId_v2");
  const auto memoryInfo = Symbol<NvmlMemoryInfo>(handle, "nvmlDeviceGetMemoryInfo");
  // Every entry point must resolve and initialisation must succeed before a device is asked;
  // shutdown is called only after a successful init.
  if (!init || !shutdown || !byBusId || !memoryInfo || init() != kNvmlSuccess) return std::nullopt;
  std::optional<std::uint64_t> total;
  NvmlDevice device = nullptr;
  NvmlMemory memory{};
  // A failed lookup or query leaves total as nullopt but still shuts the library down.
  if (byBusId(pciAddress.c_str(), &device) == kNvmlSuccess && memoryInfo(device, &memory) == kNvmlSuccess) {
    total = memory.total;
  }
  shutdown();
  return total;
}

}  // namespace

std::optional<std::uint64_t> LinuxSystemCalls::NvidiaMemoryBytes(const std::string& pciAddress) const {
  if (nvidiaLibrary_.empty()) return std::nullopt;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // After one time-out, every later address gets nullopt at once, because the hung library is
    // never called again.
    if (nvidiaHung_) return std::nullopt;
    // A cached nullopt counts as known too, so an address whose query failed is not asked again.
    if (const auto known = nvidiaMemory_.find(pciAddress); known != nvidiaMemory_.end()) return known->second;
  }
  const std::optional<std::optional<std::uint64_t>> answer = CallWithin<std::optional<std::uint64_t>>(
      bounds::kDriverProbe, [library = nvidiaLibrary_, pciAddress] { return AskNvml(library, pciAddress); });
  const std::lock_guard<std::mutex> lock(mutex_);
  // An empty outer optional is the time-out, which is distinct from the library answering nullopt.
  if (!answer) {
    nvidiaHung_ = true;
    if (incidents_ != nullptr) {
      incidents_->Add(L"nvml", L"timed-out", L"the NVIDIA management library did not answer within " +
                      std::to_wstring(std::chrono::duration_cast<std::chrono::seconds>(bounds::kDriverProbe).count()) +
                      L" s; the video memory of NVIDIA GPUs is left out");
    }
    return std::nullopt;
  }
  // Both a size and a nullopt answer are cached for the address.
  nvidiaMemory_[pciAddress] = *answer;
  return *answer;
}

}  // namespace platform::linux_backend::wmi
