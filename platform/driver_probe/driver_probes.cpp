/*
 * In the copy, Answer picks the backend named in the arguments and answers it. On the program's
 * side, three replaying views are built whose callbacks start and await the matching ProbeCopy.
 * The OpenGL and OpenCL views start every copy at once through StartAll, while the replayed
 * display starts only its own. Each wait goes through Output with the shared incidents and busy
 * tick. A string outside the common set is asked in a one-off copy, unless the main OpenGL copy
 * has already been noted.
 */
#include "platform/driver_probe/driver_probes.h"

#include <map>

#include "platform/driver_probe/display_probe.h"
#include "platform/driver_probe/opencl_probe.h"
#include "platform/driver_probe/opengl_probe.h"

namespace platform::probe {

std::optional<int> Answer(const std::vector<std::wstring>& arguments, const Backends& backends,
                          const std::function<void(const std::string&)>& writeLine) {
  // Returns nothing for an ordinary run; status 2 covers an unknown or unsupplied driver and an
  // OpenGL answer that failed.
  if (arguments.empty() || arguments[0] != kOption) return std::nullopt;
  const std::wstring which = arguments.size() > 1 ? arguments[1] : L"";
  // Each backend lives until the copy is finished with, so that `finish`
  // ends the copy before the driver is torn down.
  const auto finished = [&](int status) {
    if (backends.finish) backends.finish(status);
    return status;
  };
  if (which == L"opengl" && backends.opengl) {
    // Everything after the option and the driver name is a question; the size is at least 2 here,
    // since which matched a name.
    const std::vector<std::wstring> questions(arguments.begin() + 2, arguments.end());
    const std::unique_ptr<OpenGL> opengl = backends.opengl();
    return finished(AnswerOpenGL(*opengl, backends.window, questions, writeLine) ? 0 : 2);
  }
  if (which == L"opencl" && backends.opencl) {
    const std::unique_ptr<OpenCL> opencl = backends.opencl();
    AnswerOpenCL(*opencl, writeLine);
    return finished(0);
  }
  if (which == L"display" && backends.display) {
    const std::unique_ptr<Display> display = backends.display();
    AnswerDisplay(*display, writeLine);
    return finished(0);
  }
  return 2;
}

// The copies are declared before the views, so they exist when a view's callback first runs. The
// OpenCL and display copies ask no questions and count as answered once "end" arrives; only the
// OpenGL copy has questions and a check of its own.
DriverProbes::DriverProbes(ChildLauncher& launcher, Incidents& incidents, std::unique_ptr<Display> directDisplay)
    : launcher_(launcher),
      incidents_(incidents),
      displayInCopy_(directDisplay == nullptr),
      gl_(L"opengl", CommonGlQuestions(), L"the OpenGL driver", L"its values are \"?\"", GlAnsweredAll),
      cl_(L"opencl", {}, L"the OpenCL runtime", L"no OpenCL device is reported", EndsWithEnd),
      monitors_(L"display", {}, L"the display", L"no monitor is reported", EndsWithEnd),
      openglView_(std::make_unique<ReplayedOpenGL>([this] { StartAll(); },
                                                   [this]() -> const std::string& { return Output(gl_, true); },
                                                   [this](std::uint32_t name) { return AskGlAlone(name); })),
      openclView_(std::make_unique<ReplayedOpenCL>([this] { StartAll(); },
                                                   [this]() -> const std::string& { return Output(cl_, true); })),
      displayView_(directDisplay ? std::move(directDisplay)
                                 : std::make_unique<ReplayedDisplay>(
                                       [this] { monitors_.Start(launcher_); },
                                       [this]() -> const std::string& { return Output(monitors_, false); })) {}

DriverProbes::~DriverProbes() = default;

OpenGL& DriverProbes::opengl() { return *openglView_; }
OpenCL& DriverProbes::opencl() { return *openclView_; }
Display& DriverProbes::display() { return *displayView_; }

void DriverProbes::StartAll() {
  gl_.Start(launcher_);
  cl_.Start(launcher_);
  if (displayInCopy_) monitors_.Start(launcher_);
}

const std::string& DriverProbes::Output(ProbeCopy& copy, bool startAll) {
  if (startAll) StartAll();
  return copy.Outcome(launcher_, incidents_, whileWaiting_).output;
}

std::optional<GlAnswer> DriverProbes::AskGlAlone(std::uint32_t name) {
  // Awaits the shared OpenGL copy first, so a driver already noted as failing is never started
  // again for a lone string.
  Output(gl_, true);
  if (gl_.Noted()) return std::nullopt;
  ProbeCopy alone = gl_.Asking({std::to_wstring(name)});
  const std::map<std::uint32_t, GlAnswer> answers = ParseGl(alone.Outcome(launcher_, incidents_, whileWaiting_).output);
  const auto answered = answers.find(name);
  // The one-off copy's own Outcome has already recorded the incident; marking the shared copy
  // makes every later lone question return at once.
  if (answered == answers.end()) {
    // Noted already; the driver is not asked again in this run.
    gl_.MarkNoted();
    return std::nullopt;
  }
  return answered->second;
}

}  // namespace platform::probe
