// Copies of the running program, started to ask a driver and read back
// through a pipe within a bound.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/driver_probe/copies.h"

namespace platform::linux_backend {

// The running program, even once its file has been replaced.
inline constexpr const char* kRunningProgram = "/proc/self/exe";

// The program named `name` in the folder of the program `self` (a path or
// kRunningProgram), when it is an executable file; else `self`.
std::string ProgramBeside(const std::string& self, const std::string& name);

class ChildProcessLauncher final : public probe::ChildLauncher {
 public:
  // `program` is the executable to start; by default the running one.
  explicit ChildProcessLauncher(std::string program = kRunningProgram);
  // The copy's standard input and error are /dev/null: a driver's chatter
  // must not reach the report command's standard error.
  std::unique_ptr<probe::RunningChild> Start(const std::vector<std::wstring>& arguments) override;

 private:
  std::string program_;
};

}  // namespace platform::linux_backend
