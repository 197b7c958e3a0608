// Drivers asked in a process of their own. An OpenGL or OpenCL driver, or an
// X server, that hangs or crashes while it is asked would otherwise freeze
// the program or end it with everything collected so far. The program starts
// a copy of itself with an internal option; the copy asks the real backend
// and writes each answer to its standard output as soon as it has it, and
// the program reads the answers back within a bound. What did not come back
// gets the probe's failure fallback, and the reason is noted as an incident.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/incidents.h"
#include "platform/opencl.h"
#include "platform/opengl.h"

namespace platform::probe {

// The first argument of a copy started to ask a driver; the probe's name
// ("opengl", "opencl", "display") and its own arguments follow.
inline constexpr const wchar_t* kOption = L"--driver-probe";

// The real backends a copy asks; each is made only when its probe runs.
// `window` is what the OpenGL backend is handed as the window: the copy's
// own where the platform needs one.
struct Backends {
  std::uintptr_t window = 0;
  std::function<std::unique_ptr<OpenGL>()> opengl;
  std::function<std::unique_ptr<OpenCL>()> opencl;
  std::function<std::unique_ptr<Display>()> display;
};

// The copy's side. When `arguments` (without the program's name) ask for a
// probe, answers it line by line through `writeLine`, which must pass each
// line on at once, and returns the exit status; nothing otherwise.
std::optional<int> Answer(const std::vector<std::wstring>& arguments, const Backends& backends,
                          const std::function<void(const std::string&)>& writeLine);

// How a copy ended.
enum class Ending { Answered, TimedOut, Crashed, NotStarted };

struct ChildOutcome {
  Ending ending = Ending::NotStarted;
  // Everything it wrote, whole lines or not.
  std::string output;
  // For a crash: how it ended ("signal 11", "exit status 3").
  std::wstring detail;
};

class RunningChild {
 public:
  // Ends the copy at once if it still runs.
  virtual ~RunningChild() = default;
  // Collects the copy's output until it ends or `deadline` passes, when it is
  // ended. `whileWaiting` is called every bounds::kBusyTick meanwhile.
  virtual ChildOutcome Await(std::chrono::steady_clock::time_point deadline,
                             const std::function<void()>& whileWaiting) = 0;
};

class ChildLauncher {
 public:
  virtual ~ChildLauncher() = default;
  // Starts a copy of the program with these arguments; nullptr when it
  // cannot be started.
  virtual std::unique_ptr<RunningChild> Start(const std::vector<std::wstring>& arguments) = 0;
};

// The three driver backends of the host as the program sees them, each one
// answering from a copy. The copies are started together at the first
// question to the OpenGL or OpenCL driver, so that the drivers set
// themselves up side by side (a question to the display alone starts only
// its own), and each is asked once a run: a driver that hung is not asked
// again.
class DriverProbes {
 public:
  DriverProbes(ChildLauncher& launcher, Incidents& incidents);
  DriverProbes(const DriverProbes&) = delete;
  DriverProbes& operator=(const DriverProbes&) = delete;
  ~DriverProbes();

  OpenGL& opengl();
  OpenCL& opencl();
  Display& display();
  // What runs while an answer is awaited: the window moves its busy row.
  void WhileWaiting(std::function<void()> tick) { whileWaiting_ = std::move(tick); }

 private:
  class IsolatedOpenGL;
  class IsolatedOpenCL;
  class IsolatedDisplay;
  struct Probe;

  void StartAll();
  // The outcome of one probe, waiting for it the first time.
  const ChildOutcome& Outcome(Probe& probe);
  // Notes a probe that did not answer all it was asked, and marks it so that
  // its driver is not asked again.
  void Note(Probe& probe, const ChildOutcome& outcome);

  ChildLauncher& launcher_;
  Incidents& incidents_;
  std::function<void()> whileWaiting_;
  std::unique_ptr<Probe> gl_;
  std::unique_ptr<Probe> cl_;
  std::unique_ptr<Probe> monitors_;
  std::unique_ptr<IsolatedOpenGL> openglView_;
  std::unique_ptr<IsolatedOpenCL> openclView_;
  std::unique_ptr<IsolatedDisplay> displayView_;
};

}  // namespace platform::probe
