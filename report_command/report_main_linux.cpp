// veloinspect-report for Linux. OpenGL needs no window here.
#include <optional>
#include <string>
#include <vector>

#include "base/utf.h"
#include "platform/platform.h"
#include "report_command/report_command.h"

// Turns each UTF-8 argument after the program's name into a wide string. AnswerDriverProbe may end
// the process with its own status; otherwise it runs the report without a window.
int main(int argc, char* argv[]) {
  std::vector<std::wstring> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(text::FromUtf8(argv[i]));
  if (const std::optional<int> status = platform::AnswerDriverProbe(arguments)) return *status;
  return ui::headless::RunReportCommand(L"veloinspect-report", arguments, 0);
}
