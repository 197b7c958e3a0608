// Copies of the running program, started to ask a driver and read back
// through a pipe within a bound.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/driver_probe/copies.h"

namespace platform::windows_backend {

class ChildProcessLauncher final : public probe::ChildLauncher {
 public:
  // The copy runs the running executable, without a console; its
  // standard input and error are NUL, so that a driver's chatter reaches
  // nobody.
  std::unique_ptr<probe::RunningChild> Start(const std::vector<std::wstring>& arguments) override;
};

// The command line that hands `arguments` to a program as its C runtime
// splits them again.
std::wstring QuoteCommandLine(const std::vector<std::wstring>& arguments);

}  // namespace platform::windows_backend
