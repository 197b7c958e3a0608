// VeloInspect for Windows: the main dialog, run modally; the process ends
// when it closes. The program reads no command line of the user's.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <optional>
#include <string>
#include <vector>

#include "app/veloinspect_dlg.h"
#include "platform/platform.h"
#include "win32/main_dialog_win32.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // A copy of the program started to ask a driver answers and ends before
  // anything of the window is made.
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::wstring> arguments;
  for (int i = 1; words != nullptr && i < count; ++i) arguments.emplace_back(words[i]);
  LocalFree(words);
  if (const std::optional<int> status = platform::AnswerDriverProbe(arguments)) return *status;

  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);

  const auto host = platform::CreateHostPlatform();
  ui::win32::MainDialog window(instance);
  CVeloInspectDlg dialog(host->Get(), window);
  // Only the hardware items wait for drivers.
  host->WhileWaiting([&dialog] { dialog.ShowProgress(L"Hardware"); });
  window.Run(dialog);
  return 0;
}
