// Drivers asked in a process of their own. An OpenGL or OpenCL driver, or an
// X server, that hangs or crashes while it is asked would otherwise freeze
// the program or end it with everything collected so far. The program starts
// a copy of itself (or of the lean report command of the same build beside
// it) with an internal option; the copy asks the real backend
// and writes each answer to its standard output as soon as it has it, and
// the program reads the answers back within a bound. What did not come back
// gets the probe's failure fallback, and the reason is noted as an incident.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/driver_probe/copies.h"
#include "platform/incidents.h"
#include "platform/opencl.h"
#include "platform/opengl.h"

namespace platform::probe {

// The real backends a copy asks; each is made only when its probe runs.
// `window` is what the OpenGL backend is handed as the window: the copy's
// own where the platform needs one. `finish`, when given, is called with the
// exit status once every answer is written, while the driver is still set
// up, and ends the copy there: a driver's teardown (unloading a compiler,
// closing a server connection) can cost as much as its answers did, or hang,
// and nobody waits for it.
struct Backends {
  std::uintptr_t window = 0;
  std::function<std::unique_ptr<OpenGL>()> opengl;
  std::function<std::unique_ptr<OpenCL>()> opencl;
  std::function<std::unique_ptr<Display>()> display;
  std::function<void(int status)> finish;
};

// The copy's side. When `arguments` (without the program's name) ask for a
// probe, answers it line by line through `writeLine`, which must pass each
// line on at once, and returns the exit status; nothing otherwise.
std::optional<int> Answer(const std::vector<std::wstring>& arguments, const Backends& backends,
                          const std::function<void(const std::string&)>& writeLine);

// The three driver backends of the host as the program sees them, each one
// answering from a copy. The copies are started together at the first
// question to the OpenGL or OpenCL driver, so that the drivers set
// themselves up side by side (a question to the display alone starts only
// its own), and each is asked once a run: a driver that hung is not asked
// again. A `directDisplay` given is asked in the program itself, with no
// copy: for a display that cannot hang or crash, as when there is no server.
class DriverProbes {
 public:
  DriverProbes(ChildLauncher& launcher, Incidents& incidents, std::unique_ptr<Display> directDisplay = nullptr);
  DriverProbes(const DriverProbes&) = delete;
  DriverProbes& operator=(const DriverProbes&) = delete;
  ~DriverProbes();

  OpenGL& opengl();
  OpenCL& opencl();
  Display& display();
  // What runs while an answer is awaited: the window moves its busy row.
  void WhileWaiting(std::function<void()> tick) { whileWaiting_ = std::move(tick); }

 private:
  // A question to either driver, or the announcement of one, starts all
  // three copies, while the monitors alone do not set the drivers up for
  // nothing.
  void StartAll();
  // What a driver's copy wrote.
  const std::string& Output(ProbeCopy& copy, bool startAll);
  // A string beyond the common ones, asked in a copy of its own.
  std::optional<GlAnswer> AskGlAlone(std::uint32_t name);

  ChildLauncher& launcher_;
  Incidents& incidents_;
  const bool displayInCopy_;
  std::function<void()> whileWaiting_;
  ProbeCopy gl_;
  ProbeCopy cl_;
  ProbeCopy monitors_;
  std::unique_ptr<OpenGL> openglView_;
  std::unique_ptr<OpenCL> openclView_;
  std::unique_ptr<Display> displayView_;
};

}  // namespace platform::probe
