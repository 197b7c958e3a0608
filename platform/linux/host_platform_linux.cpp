// The host bundle of the Linux build. The Windows installations it inspects
// live in a Wine prefix: its registry files and its drives. The machine
// itself answers from /proc, /sys, Mesa's EGL, the OpenCL loader, the DRM
// connectors and XRandR, and WQL statements run against classes read from
// those. EGL, OpenCL and XRandR are asked in copies of the program, which may
// hang or crash.
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "base/utf.h"
#include "platform/driver_probe/driver_probes.h"
#include "platform/linux/child_process_linux.h"
#include "platform/linux/clock_linux.h"
#include "platform/linux/display_linux.h"
#include "platform/linux/drm_monitors.h"
#include "platform/linux/file_system_linux.h"
#include "platform/linux/memory_linux.h"
#include "platform/linux/opencl_linux.h"
#include "platform/linux/opengl_linux.h"
#include "platform/linux/output_file_linux.h"
#include "platform/linux/process_linux.h"
#include "platform/linux/registry_linux.h"
#include "platform/linux/security_linux.h"
#include "platform/linux/wine_version_resources.h"
#include "platform/linux/wmi/linux_classes.h"
#include "platform/linux/wmi/win32_schema.h"
#include "platform/linux/wmi/wql_engine.h"
#include "platform/linux/xml_reader_linux.h"
#include "platform/platform.h"
#include "platform/x86_cpu.h"

namespace platform {

namespace {

class LinuxHostPlatform final : public HostPlatform {
 public:
  // `root` is "/" for this machine, else the folder of a captured one.
  // `probeProgram` is what the copies asking the drivers run.
  LinuxHostPlatform(std::filesystem::path root, std::string probeProgram)
      : root_(std::move(root)), launcher_(std::move(probeProgram)) {}
  Platform& Get() override { return bundle_; }
  const Incidents& Seen() override { return incidents_; }
  void WhileWaiting(std::function<void()> tick) override { drivers_.WhileWaiting(std::move(tick)); }

 private:
  // The desktop's current mode for the video controller: the first monitor
  // is the primary one.
  std::optional<linux_backend::wmi::ScreenSize> PrimaryMonitor() {
    const std::vector<MonitorSize> sizes = display_.MonitorSizes();
    if (sizes.empty() || sizes[0].width <= 0 || sizes[0].height <= 0) return std::nullopt;
    return linux_backend::wmi::ScreenSize{static_cast<std::uint32_t>(sizes[0].width),
                                          static_cast<std::uint32_t>(sizes[0].height)};
  }

  const std::filesystem::path root_;
  const bool captured_ = root_ != "/";
  const std::filesystem::path prefix_ = linux_backend::FindWinePrefix();
  Incidents incidents_;
  linux_backend::LibXmlFactory xml_;
  linux_backend::LinuxProcess process_;
  linux_backend::StdoutConsole console_;
  linux_backend::WineRegistry registry_{prefix_, &incidents_};
  linux_backend::WineFileSystem files_{linux_backend::WinePathMapper(prefix_)};
  linux_backend::WineVersionResources versions_{prefix_};
  // A captured machine's NVIDIA library is not this machine's.
  linux_backend::wmi::WqlEngine wmi_{
      linux_backend::wmi::Win32Classes(),
      linux_backend::wmi::MakeLinuxSources(
          root_, std::make_shared<linux_backend::wmi::LinuxSystemCalls>(
                     &incidents_, [this] { return PrimaryMonitor(); }, captured_ ? "" : "libnvidia-ml.so.1",
                     captured_ ? root_ : std::filesystem::path()),
          &registry_)};
  CpuidCpu cpu_;
  linux_backend::ProcMemory memory_{root_};
  linux_backend::LinuxSecurity security_;
  linux_backend::ChildProcessLauncher launcher_;
  // Without $DISPLAY there is no server to hang on and no library to crash
  // in: the monitors are asked in the program itself, sparing a copy's start.
  probe::DriverProbes drivers_{launcher_, incidents_,
                               linux_backend::XrandrDisplay::HasServerName()
                                   ? nullptr
                                   : std::make_unique<linux_backend::XrandrDisplay>()};
  // Names come from the kernel's connectors; sizes and order from the
  // desktop, which a captured machine does not bring along.
  linux_backend::NoDesktop noDesktop_;
  linux_backend::KernelNamedDisplay display_{root_, captured_ ? static_cast<Display&>(noDesktop_) : drivers_.display()};
  linux_backend::LocalTimeClock clock_;
  linux_backend::LinuxOutputFiles outputs_;
  Platform bundle_{xml_,      process_,  console_,           registry_,         files_,
                   versions_, wmi_,      cpu_,               memory_,           security_,
                   display_,             drivers_.opengl(),  drivers_.opencl(), clock_, outputs_};
};

void WriteLine(const std::string& line) {
  std::string bytes = line + "\n";
  std::string_view rest = bytes;
  // Straight to the descriptor, unbuffered: what was written must be there
  // if the driver crashes on the next question.
  while (!rest.empty()) {
    const ssize_t wrote = ::write(STDOUT_FILENO, rest.data(), rest.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    rest.remove_prefix(static_cast<std::size_t>(wrote));
  }
}

}  // namespace

std::unique_ptr<HostPlatform> CreateHostPlatform() {
  return std::make_unique<LinuxHostPlatform>("/", linux_backend::kRunningProgram);
}

std::unique_ptr<HostPlatform> CreateHostPlatform(const std::string& probeProgram) {
  return std::make_unique<LinuxHostPlatform>(
      "/", linux_backend::ProgramBeside(linux_backend::kRunningProgram, probeProgram));
}

std::unique_ptr<HostPlatform> CreateCapturedHostPlatform(const std::filesystem::path& root) {
  return std::make_unique<LinuxHostPlatform>(root, linux_backend::kRunningProgram);
}

std::optional<int> AnswerDriverProbe(const std::vector<std::wstring>& arguments) {
  const probe::Backends backends{
      0,
      [] { return std::make_unique<linux_backend::EglOpenGL>(); },
      [] { return std::make_unique<linux_backend::DlopenOpenCL>(); },
      [] { return std::make_unique<linux_backend::XrandrDisplay>(); },
      // Everything is written straight to the pipe, so nothing is lost.
      [](int status) { ::_exit(status); },
  };
  return probe::Answer(arguments, backends, &WriteLine);
}

}  // namespace platform
