// What the Linux WMI classes ask besides the files below their root: uname,
// statvfs, the clock, the display server and the NVIDIA driver's management
// library. Tests put a fake in their place.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/incidents.h"

namespace platform::linux_backend::wmi {

struct KernelNames {
  std::string sysname;   // "Linux"
  std::string nodename;  // the host name
  std::string release;   // "6.1.0-18-amd64"
  std::string machine;   // "x86_64"
};

// The machine's name as the kernel gives it; nullopt when uname fails or
// the name is empty.
inline std::optional<std::string> HostName(const std::optional<KernelNames>& names) {
  if (!names || names->nodename.empty()) return std::nullopt;
  return names->nodename;
}

struct ScreenSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

struct CpuidRegisters {
  std::uint32_t eax = 0;
  std::uint32_t ebx = 0;
  std::uint32_t ecx = 0;
  std::uint32_t edx = 0;
};

struct VolumeSpace {
  std::uint64_t sizeBytes = 0;
  std::uint64_t availableBytes = 0;  // what an ordinary user may still write
};

// The sizes scripts/capture-machine recorded of a captured machine's file
// systems ("capture/volume-space" below its root), by mount point: a line
// "<size> <available> <mount point>" for each, in bytes, the mount point
// escaped as in the mount table. Lines that do not read so are left out.
std::map<std::string, VolumeSpace> ParseCapturedSpaces(std::string_view text);

class SystemCalls {
 public:
  virtual ~SystemCalls() = default;
  virtual std::optional<KernelNames> Uname() const = 0;
  virtual std::optional<VolumeSpace> StatVfs(const std::filesystem::path& path) const = 0;
  // Seconds since 1970 UTC.
  virtual std::int64_t Now() const = 0;
  // The local time zone's offset from UTC at that moment, in minutes east.
  virtual std::optional<int> UtcOffsetMinutes(std::int64_t utcSeconds) const = 0;
  // The current size of the primary monitor as the display server has it;
  // nullopt without one.
  virtual std::optional<ScreenSize> PrimaryMonitorSize() const = 0;
  // The memory of the NVIDIA GPU at this PCI address ("0000:01:00.0") as the
  // driver's management library counts it; nullopt without the library.
  virtual std::optional<std::uint64_t> NvidiaMemoryBytes(const std::string& pciAddress) const = 0;
  // The CPUID instruction on the processor this runs on; nullopt for a leaf
  // beyond its last, and on processors without the instruction.
  virtual std::optional<CpuidRegisters> Cpuid(std::uint32_t leaf, std::uint32_t subleaf) const = 0;
};

class LinuxSystemCalls final : public SystemCalls {
 public:
  // A mount or a driver that does not answer in time is noted in
  // `incidents`, when given. `primaryMonitor` asks the display server (none:
  // there is none to ask); `nvidiaLibrary` is the management library's file
  // name (empty: it is not asked, as for a captured machine). With a
  // `capturedRoot`, the kernel's names are those captured below it (the
  // processor's architecture stays this machine's where the capture lacks
  // it).
  explicit LinuxSystemCalls(Incidents* incidents = nullptr,
                            std::function<std::optional<ScreenSize>()> primaryMonitor = {},
                            std::string nvidiaLibrary = "libnvidia-ml.so.1",
                            std::filesystem::path capturedRoot = {})
      : incidents_(incidents),
        primaryMonitor_(std::move(primaryMonitor)),
        nvidiaLibrary_(std::move(nvidiaLibrary)),
        capturedRoot_(std::move(capturedRoot)) {}
  std::optional<KernelNames> Uname() const override;
  // Size is f_blocks and free space f_bavail, both in fragments of
  // f_frsize; nullopt when the call fails or the product overflows, or when
  // the file system does not answer within bounds::kVolumeSize. A mount that
  // did not answer is not asked again.
  std::optional<VolumeSpace> StatVfs(const std::filesystem::path& path) const override;
  std::int64_t Now() const override;
  std::optional<int> UtcOffsetMinutes(std::int64_t utcSeconds) const override;
  std::optional<ScreenSize> PrimaryMonitorSize() const override;
  // The library is loaded when first asked, on a thread of its own that is
  // waited for bounds::kDriverProbe (a driver in a bad state can hang in its
  // initialisation); each address is asked once, and after a time-out the
  // library is not asked again.
  std::optional<std::uint64_t> NvidiaMemoryBytes(const std::string& pciAddress) const override;
  std::optional<CpuidRegisters> Cpuid(std::uint32_t leaf, std::uint32_t subleaf) const override;

 private:
  Incidents* incidents_;
  std::function<std::optional<ScreenSize>()> primaryMonitor_;
  std::string nvidiaLibrary_;
  std::filesystem::path capturedRoot_;
  mutable std::mutex mutex_;
  mutable std::set<std::filesystem::path> unanswered_;
  mutable std::map<std::string, std::optional<std::uint64_t>> nvidiaMemory_;
  mutable bool nvidiaHung_ = false;
  mutable std::optional<std::map<std::string, VolumeSpace>> capturedSpaces_;
};

}  // namespace platform::linux_backend::wmi
