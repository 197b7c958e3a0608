// VeloInspectReport.exe: a console program. The drivers are asked in copies
// of it, each with a window of its own where OpenGL needs one.
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "report_command/report_command.h"

int wmain(int argc, wchar_t* argv[]) {
  std::vector<std::wstring> arguments(argv + 1, argv + argc);
  if (const std::optional<int> status = platform::AnswerDriverProbe(arguments)) return *status;
  return ui::headless::RunReportCommand(L"VeloInspectReport", arguments, 0);
}
