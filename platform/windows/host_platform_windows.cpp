// The host bundle of the Windows build. WGL, OpenCL and the display
// configuration are asked in copies of the program, which may hang or crash.
#include <windows.h>

#include <string>

#include "platform/driver_probe/driver_probes.h"
#include "platform/platform.h"
#include "platform/windows/child_process_windows.h"
#include "platform/windows/clock_windows.h"
#include "platform/windows/display_windows.h"
#include "platform/windows/file_system_windows.h"
#include "platform/windows/memory_windows.h"
#include "platform/windows/opencl_windows.h"
#include "platform/windows/opengl_windows.h"
#include "platform/windows/output_file_windows.h"
#include "platform/windows/process_windows.h"
#include "platform/windows/registry_windows.h"
#include "platform/windows/security_windows.h"
#include "platform/windows/version_info_windows.h"
#include "platform/windows/wmi_windows.h"
#include "platform/windows/xml_reader_windows.h"
#include "platform/x86_cpu.h"

namespace platform {

namespace {

class WindowsHostPlatform final : public HostPlatform {
 public:
  Platform& Get() override { return bundle_; }
  const Incidents& Seen() override { return incidents_; }
  void WhileWaiting(std::function<void()> tick) override { drivers_.WhileWaiting(std::move(tick)); }

 private:
  Incidents incidents_;
  windows_backend::XmlLiteFactory xml_;
  windows_backend::Win32Wmi wmi_{&incidents_};
  windows_backend::WindowsProcess process_{[this] { wmi_.Disconnect(); }};
  windows_backend::StdoutConsole console_;
  windows_backend::Win32Registry registry_;
  windows_backend::Win32FileSystem files_;
  windows_backend::Win32VersionResources versions_;
  CpuidCpu cpu_;
  windows_backend::Win32Memory memory_;
  windows_backend::Win32Security security_;
  windows_backend::ChildProcessLauncher launcher_;
  probe::DriverProbes drivers_{launcher_, incidents_};
  windows_backend::Win32Clock clock_;
  windows_backend::Win32OutputFiles outputs_;
  Platform bundle_{xml_,      process_,  console_,           registry_,         files_,
                   versions_, wmi_,      cpu_,               memory_,           security_,
                   drivers_.display(),   drivers_.opengl(),  drivers_.opencl(), clock_, outputs_};
};

// The window a copy asking the OpenGL driver makes its contexts on: its own,
// never shown.
class HiddenWindow {
 public:
  HiddenWindow() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"VeloInspectDriverProbe";
    RegisterClassW(&windowClass);
    window_ = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr, nullptr,
                              instance, nullptr);
  }
  HiddenWindow(const HiddenWindow&) = delete;
  HiddenWindow& operator=(const HiddenWindow&) = delete;
  ~HiddenWindow() {
    if (window_ != nullptr) DestroyWindow(window_);
  }
  std::uintptr_t Handle() const { return reinterpret_cast<std::uintptr_t>(window_); }

 private:
  HWND window_ = nullptr;
};

// Straight to the pipe, unbuffered: what was written must be there if the
// driver crashes on the next question.
void WriteLine(const std::string& line) {
  const std::string bytes = line + "\n";
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD wrote = 0;
  for (std::size_t done = 0; done < bytes.size(); done += wrote) {
    if (!WriteFile(output, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &wrote, nullptr) ||
        wrote == 0) {
      return;
    }
  }
}

}  // namespace

std::unique_ptr<HostPlatform> CreateHostPlatform() { return std::make_unique<WindowsHostPlatform>(); }

std::optional<int> AnswerDriverProbe(const std::vector<std::wstring>& arguments) {
  if (arguments.empty() || arguments[0] != probe::kOption) return std::nullopt;
  const bool opengl = arguments.size() > 1 && arguments[1] == L"opengl";
  const std::unique_ptr<HiddenWindow> window = opengl ? std::make_unique<HiddenWindow>() : nullptr;
  const probe::Backends backends{
      window ? window->Handle() : 0,
      [] { return std::make_unique<windows_backend::WglOpenGL>(); },
      [] { return std::make_unique<windows_backend::Win32OpenCL>(); },
      [] { return std::make_unique<windows_backend::Win32Display>(); },
      // Every answer is in the pipe already. Ending the process outright also
      // spares the drivers' DLLs their detaching, which some drivers hang in.
      [](int status) { TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status)); },
  };
  return probe::Answer(arguments, backends, &WriteLine);
}

}  // namespace platform
