// The drivers asked through copies of the program, with the copies stood in
// for by the answering code run in this process over fake drivers: what the
// collection gets back must be what it would have got from the drivers
// themselves, and a copy that hangs or crashes must cost only its answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_machine.h"
#include "fakes/fake_system.h"
#include "platform/driver_probe/driver_probes.h"
#include "sysinfo/graphics_probes.h"

namespace {

using platform::probe::ChildOutcome;
using platform::probe::Ending;

// How the stand-in copy of one probe ends: after answering everything, or
// after `lines` whole lines and half of the next one.
struct Behaviour {
  // A probe with no entry in behaviours gets this default through the map's operator[] in Start,
  // so it counts as having answered everything.
  Ending ending = Ending::Answered;
  // No index of a real output reaches SIZE_MAX, so with this default the truncation loop in Start
  // never fires and every line passes whole.
  std::size_t lines = SIZE_MAX;
  // Passed on as the outcome's detail; the hang-or-crash test expects it in parentheses in the
  // crash incident, e.g. "signal 11, SIGSEGV".
  std::wstring detail;
};

// Backends the copy owns that pass every call on to a fake of the test's.
class ForwardOpenGL final : public platform::OpenGL {
 public:
  // Holds only a reference, so the launcher's fake must outlive the forwarder. A new forwarder is
  // made for each answering run and destroyed with it, while the fake's state stays with the test.
  explicit ForwardOpenGL(platform::OpenGL& to) : to_(to) {}
  platform::GlAnswer GetString(std::uintptr_t window, std::uint32_t name) override {
    return to_.GetString(window, name);
  }

 private:
  platform::OpenGL& to_;
};

// Each method passes its arguments and result through unchanged, so counts, buffers and error
// codes seen by the answering code are exactly the fake's.
class ForwardOpenCL final : public platform::OpenCL {
 public:
  explicit ForwardOpenCL(platform::OpenCL& to) : to_(to) {}
  bool Load() override { return to_.Load(); }
  std::optional<platform::RuntimeVersion> LoadedVersion() override { return to_.LoadedVersion(); }
  std::int32_t GetPlatformIDs(std::uint32_t entries, platform::ClId* ids, std::uint32_t* count) override {
    return to_.GetPlatformIDs(entries, ids, count);
  }
  std::int32_t GetPlatformInfo(platform::ClId id, std::uint32_t name, std::size_t size, void* value,
                               std::size_t* returned) override {
    return to_.GetPlatformInfo(id, name, size, value, returned);
  }
  std::int32_t GetDeviceIDs(platform::ClId id, std::uint64_t type, std::uint32_t entries, platform::ClId* ids,
                            std::uint32_t* count) override {
    return to_.GetDeviceIDs(id, type, entries, ids, count);
  }
  std::int32_t GetDeviceInfo(platform::ClId id, std::uint32_t name, std::size_t size, void* value,
                             std::size_t* returned) override {
    return to_.GetDeviceInfo(id, name, size, value, returned);
  }

 private:
  platform::OpenCL& to_;
};

// Both lists come straight from the test's fake display, so the copy reports whatever sizes and
// names a test sets there.
class ForwardDisplay final : public platform::Display {
 public:
  explicit ForwardDisplay(platform::Display& to) : to_(to) {}
  std::vector<platform::MonitorSize> MonitorSizes() override { return to_.MonitorSizes(); }
  std::vector<std::wstring> MonitorNames() override { return to_.MonitorNames(); }

 private:
  platform::Display& to_;
};

// Start runs the real answering code at once, inside the call, over the three fakes. It collects
// every line written, cuts the output as the probe's Behaviour says, and hands back a child that
// has already finished.
class InProcessLauncher final : public platform::probe::ChildLauncher {
 public:
  fakes::FakeOpenGL gl;
  fakes::FakeOpenCL cl;
  fakes::FakeDisplay display;
  // Keyed by the second argument of Start, the probe's name such as L"opengl"; names not present
  // fall back to a default Behaviour.
  std::map<std::wstring, Behaviour> behaviours;  // by the probe's name
  // Every argument list passed to Start, including refused ones, in call order, so tests can count
  // how many copies were started and with what.
  std::vector<std::vector<std::wstring>> started;
  // When set, Start records the arguments and returns nullptr, which the collection treats as a
  // copy that could not be started.
  bool refuse = false;

  std::unique_ptr<platform::probe::RunningChild> Start(const std::vector<std::wstring>& arguments) override {
    started.push_back(arguments);
    if (refuse) return nullptr;
    std::vector<std::string> lines;
    // Each factory builds a fresh forwarder on every call, so the answering code owns what it
    // tears down while the fakes stay with the launcher.
    const platform::probe::Backends backends{
        0, [this] { return std::make_unique<ForwardOpenGL>(gl); }, [this] { return std::make_unique<ForwardOpenCL>(cl); },
        [this] { return std::make_unique<ForwardDisplay>(display); }, nullptr};
    // DriverProbes only starts well-formed probe arguments, so the answering run is expected to
    // succeed with status 0 whatever ending is simulated afterwards.
    const std::optional<int> status =
        platform::probe::Answer(arguments, backends, [&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(status, 0);
    // operator[] inserts a default Behaviour for an unlisted probe, which means full output and an
    // Answered ending.
    const Behaviour behaviour = behaviours[arguments.at(1)];
    // The ending and detail come from the Behaviour; the output starts empty and is filled by the
    // loop below.
    ChildOutcome outcome{behaviour.ending, "", behaviour.detail};
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i == behaviour.lines) {
        // Integer halving, so a 7-character line keeps 3 characters. Because no newline follows,
        // the reader sees an unfinished last line.
        outcome.output += lines[i].substr(0, lines[i].size() / 2);
        break;
      }
      outcome.output += lines[i] + "\n";
    }
    return std::make_unique<Finished>(std::move(outcome));
  }

 private:
  // Stands in for a child that has already exited. The deadline and the per-line callback are
  // ignored, and the same stored outcome is returned on every call.
  class Finished final : public platform::probe::RunningChild {
   public:
    explicit Finished(ChildOutcome outcome) : outcome_(std::move(outcome)) {}
    ChildOutcome Await(std::chrono::steady_clock::time_point, const std::function<bool(const std::string&)>&,
                       const std::function<void()>& whileWaiting) override {
      // Called once per wait so that a WhileWaiting callback set on DriverProbes is seen to run,
      // which is what the tick count in the start-up test checks.
      whileWaiting();
      return outcome_;
    }

   private:
    ChildOutcome outcome_;
  };
};

// Formats each incident as "source outcome: text" so that a whole list can be compared against the
// expected wording in one assertion.
std::vector<std::wstring> Described(const platform::Incidents& incidents) {
  std::vector<std::wstring> lines;
  for (const platform::Incident& incident : incidents.Items()) {
    lines.push_back(incident.source + L" " + incident.outcome + L": " + incident.text);
  }
  return lines;
}

// Flattens a device list to one line per device, so two enumerations compare as strings and a
// mismatch shows the device that differs.
std::string Describe(const std::vector<OpenCLDevice>& devices) {
  std::string out;
  for (const OpenCLDevice& d : devices) {
    out += d.platformName + "/" + d.deviceName + " kind " + std::to_string(d.kind) + " " +
           std::to_string(d.versionMajor) + "." + std::to_string(d.versionMinor) + (d.doubleSupport ? " fp64" : "") +
           "\n";
  }
  return out;
}

// Every answer the collection asks for, replayed from the copy's record,
// must be the one the driver gave.
TEST(DriverProbes, TheOpenCLEnumerationReplaysWhatTheDriverAnswered) {
  using Device = fakes::FakeOpenCL::Device;
  using Platform = fakes::FakeOpenCL::Platform;
  // One driver setup: whether the library loads and which platforms and devices the fake reports.
  struct Case {
    const char* name;
    bool loadable;
    std::vector<Platform> platforms;
  };
  const Case cases[] = {
      {"no library", false, {}},
      {"no platform", true, {}},
      {"a platform without devices, then one with a dedicated GPU",
       true,
       {Platform{"Empty", {}, false}, Platform{"NVIDIA CUDA", {Device{"OpenCL 3.0 CUDA", 4, 0, 1, "RTX A4000", 0}}, false}}},
      {"every kind of device, a failing query and a platform whose name fails",
       true,
       {Platform{"Intel(R) OpenCL",
                 {Device{"OpenCL 3.0 NEO ", 4, 1, 0, "Iris Xe", 0}, Device{"OpenCL 1.1 old", 4, 0, 1, "Old GPU", 0},
                  Device{"OpenCL 3.0 ", 2, 0, 1, "Xeon", 0}, Device{"OpenCL 1.2 ", 5, 0, 1, "Default GPU", 0},
                  Device{"OpenCL 1.2 ", 4, 0, 1, "Broken", 0x102B}},
                 false},
        Platform{"Nameless", {Device{}}, true}}},
      {"a name of 300 bytes fails as the 256-byte buffer would make it",
       true,
       {Platform{"P", {Device{"OpenCL 1.2 ", 4, 0, 1, std::string(300, 'n'), 0}, Device{}}, false}}},
  };
  // A fresh launcher and DriverProbes for each case, so no answer recorded for one case can be
  // replayed in the next.
  for (const Case& c : cases) {
    InProcessLauncher launcher;
    launcher.cl.loadable = c.loadable;
    launcher.cl.platforms = c.platforms;
    // A fixed runtime version, so the version key has a set value to compare between the replayed
    // and the direct query.
    launcher.cl.version = platform::RuntimeVersion{3, 0, 40000, 1};
    platform::Incidents incidents;
    platform::probe::DriverProbes probes(launcher, incidents);

    // The left side goes through a copy's written record, the right side asks the fake directly;
    // equal descriptions mean every call the enumeration makes was answered the same way.
    EXPECT_EQ(Describe(EnumerateOpenCLDevices(probes.opencl())), Describe(EnumerateOpenCLDevices(launcher.cl)))
        << c.name;
    // The three info keys are each compared in the same way, replayed against direct.
    for (const wchar_t* key : {L"OpenCLLoadedStatus", L"OpenCLGPUStatus", L"OpenCLVersion"}) {
      EXPECT_EQ(GetOpenCLInfo(probes.opencl(), key), GetOpenCLInfo(launcher.cl, key))
          << c.name << " " << std::string(key, key + wcslen(key));
    }
    // Missing libraries, empty platforms and failing queries are answers, not failures of the
    // copy, so none of these cases may raise an incident.
    EXPECT_TRUE(incidents.Items().empty()) << c.name;
  }
}

TEST(DriverProbes, TheThreeCopiesStartTogetherAndEachDriverIsAskedOnce) {
  InProcessLauncher launcher;
  // The first four names are the ones each OpenGL copy is started with; 7 lies outside them and
  // needs its own copy.
  launcher.gl.strings = {{7936, L"Mesa"}, {7937, L"llvmpipe"}, {7938, L"4.5 Mesa"}, {7939, L"GL_ARB_a"}, {7,
                                                                                                          L"seven"}};
  launcher.display.sizes = {{2560, 1440}, {1920, 1200}};
  launcher.display.names = {L"DELL U2720Q", L""};
  platform::Incidents incidents;
  platform::probe::DriverProbes probes(launcher, incidents);
  int ticks = 0;
  // Set before any question, so it runs during every wait of these probes; ticks is checked near
  // the end of the test.
  probes.WhileWaiting([&ticks] { ++ticks; });

  // The first question starts all three copies at once, which the next assertion checks.
  EXPECT_EQ(probes.opengl().GetString(0, 7937).text, L"llvmpipe");
  ASSERT_EQ(launcher.started.size(), 3u) << "OpenGL, OpenCL and the display side by side";
  EXPECT_EQ(launcher.started[0], (std::vector<std::wstring>{L"--driver-probe", L"opengl", L"7936", L"7937", L"7938",
                                                             L"7939"}));
  // Answered from the first copy's record: no copy is added here, as the count of 5 after two new
  // names shows.
  EXPECT_EQ(probes.opengl().GetString(0, 7939).text, L"GL_ARB_a");
  EXPECT_EQ(probes.opengl().GetString(0, 7938).text, L"4.5 Mesa");
  // A name the fake has no string for comes back carrying error 0x0500 instead of text.
  EXPECT_EQ(probes.opengl().GetString(0, 0x0500).error, 0x0500u) << "a name the driver refuses";
  EXPECT_EQ(probes.opengl().GetString(0, 7).text, L"seven");
  // 0x0500 and 7 are the only names outside the first four, so 3 + 2 = 5 copies.
  EXPECT_EQ(launcher.started.size(), 5u) << "one copy for each name beyond the common four";
  // Asking 7 again is answered from the copy already made for it; the count stays at 5, as checked
  // after Load below.
  EXPECT_EQ(probes.opengl().GetString(0, 7).text, L"seven");
  EXPECT_EQ(probes.display().MonitorSizes(), launcher.display.sizes);
  EXPECT_EQ(probes.display().MonitorNames(), launcher.display.names);
  // Answered by the OpenCL copy started with the first question, so no copy is added.
  EXPECT_TRUE(probes.opencl().Load());
  EXPECT_EQ(launcher.started.size(), 5u);

  // Announced, the copies start before the first question: the drivers'
  // together, the display's alone.
  InProcessLauncher announced;
  platform::probe::DriverProbes early(announced, incidents);
  // Preparing the display starts the display's copy alone.
  early.display().Prepare();
  EXPECT_EQ(announced.started.size(), 1u);
  // Preparing either driver starts both driver copies together, 1 + 2 = 3, so the second Prepare
  // adds nothing.
  early.opencl().Prepare();
  early.opengl().Prepare();
  EXPECT_EQ(announced.started.size(), 3u) << "each copy once";
  EXPECT_TRUE(early.opencl().Load());
  EXPECT_EQ(announced.started.size(), 3u);

  InProcessLauncher monitorsOnly;
  platform::probe::DriverProbes display(monitorsOnly, incidents);
  // No OpenGL or OpenCL question is asked here, so only the display's copy is started.
  EXPECT_TRUE(display.display().MonitorSizes().empty());
  EXPECT_EQ(monitorsOnly.started.size(), 1u) << "the monitors alone set no driver up";
  // The ticks come from the waits of the first DriverProbes, which had the callback set.
  EXPECT_GT(ticks, 0) << "the window's busy row moves while it waits";
  // The same Incidents object served all three DriverProbes, so none of them raised an incident.
  EXPECT_TRUE(incidents.Items().empty());
}

TEST(DriverProbes, ADisplayAskedDirectlyStartsNoCopy) {
  InProcessLauncher launcher;
  fakes::FakeDisplay screen;
  screen.sizes = {{1280, 1024}};
  platform::Incidents incidents;
  // With a display backend given directly, display questions are answered in this process and
  // never start a copy.
  platform::probe::DriverProbes probes(launcher, incidents, std::make_unique<ForwardDisplay>(screen));
  probes.display().Prepare();
  EXPECT_EQ(probes.display().MonitorSizes(), screen.sizes);
  EXPECT_TRUE(launcher.started.empty());
  // Preparing OpenGL starts both driver copies, OpenGL first, and no display copy.
  probes.opengl().Prepare();
  ASSERT_EQ(launcher.started.size(), 2u) << "the drivers' copies only";
  EXPECT_EQ(launcher.started[0].at(1), L"opengl");
  EXPECT_EQ(launcher.started[1].at(1), L"opencl");
}

TEST(DriverProbes, OpenGLFailuresOfTheSystemStepsComeBackAsThemselves) {
  InProcessLauncher launcher;
  // The failure the fake reports while creating a context is replayed as that same failure, not
  // turned into NoAnswer.
  launcher.gl.failure = platform::GlFailure::CreateContext;
  platform::Incidents incidents;
  platform::probe::DriverProbes probes(launcher, incidents);
  EXPECT_EQ(probes.opengl().GetString(0, 7936).failure, platform::GlFailure::CreateContext);
  EXPECT_TRUE(incidents.Items().empty());
}

// A driver that hangs or crashes: what it answered before stays, the rest is
// the fallback, it is said once, and it is not asked again.
TEST(DriverProbes, ACopyThatHangsOrCrashesCostsOnlyWhatItDidNotAnswer) {
  InProcessLauncher launcher;
  launcher.gl.strings = {{7936, L"NVIDIA Corporation"}, {7937, L"RTX A4000"}, {7938, L"4.6"}, {7939, L"x"}};
  launcher.cl.platforms = {{"NVIDIA CUDA", {fakes::FakeOpenCL::Device{}}, false}};
  launcher.display.sizes = {{3840, 2160}};
  // Two whole lines survive, enough for the answers to 7936 and 7937; the line for 7938 is cut, so
  // that answer falls back to NoAnswer.
  launcher.behaviours[L"opengl"] = {Ending::Crashed, 2, L"signal 11, SIGSEGV"};
  // Three lines survive: the load answer stays, but the enumeration is cut, so no device is
  // reported.
  launcher.behaviours[L"opencl"] = {Ending::TimedOut, 3, L""};
  // Zero lines means only half of the first line survives, so the display reports nothing.
  launcher.behaviours[L"display"] = {Ending::TimedOut, 0, L""};
  platform::Incidents incidents;
  platform::probe::DriverProbes probes(launcher, incidents);

  EXPECT_EQ(probes.opengl().GetString(0, 7936).text, L"NVIDIA Corporation");
  EXPECT_EQ(probes.opengl().GetString(0, 7937).text, L"RTX A4000");
  EXPECT_EQ(probes.opengl().GetString(0, 7938).failure, platform::GlFailure::NoAnswer);
  // 42 is not among the first four names, and the crashed driver is not asked again, so it gets
  // NoAnswer without a new copy.
  EXPECT_EQ(probes.opengl().GetString(0, 42).failure, platform::GlFailure::NoAnswer);
  EXPECT_TRUE(probes.opencl().Load()) << "the library loaded before the enumeration hung";
  EXPECT_TRUE(EnumerateOpenCLDevices(probes.opencl()).empty());
  EXPECT_TRUE(probes.display().MonitorSizes().empty());
  EXPECT_TRUE(probes.display().MonitorNames().empty());
  EXPECT_EQ(launcher.started.size(), 3u) << "a driver that failed is not asked again";
  // One incident per failed copy, in the order opengl, opencl, display, each naming the fallback
  // used; the crash detail appears in parentheses.
  EXPECT_EQ(Described(incidents),
            (std::vector<std::wstring>{
                L"opengl crashed: the OpenGL driver ended the process that asked it (signal 11, SIGSEGV); its values "
                L"are \"?\"",
                L"opencl timed-out: the OpenCL runtime did not answer within 10 s; no OpenCL device is reported",
                L"display timed-out: the display did not answer within 10 s; no monitor is reported"}));
}

TEST(DriverProbes, ACopyThatEndsBadlyAfterAnsweringEverythingIsNotAnIncident) {
  InProcessLauncher launcher;
  launcher.gl.strings = {{7936, L"v"}, {7937, L"r"}, {7938, L"4.6"}, {7939, L""}};
  for (const wchar_t* name : {L"opengl", L"opencl", L"display"}) {
    // SIZE_MAX keeps every line, so each copy's record is complete even though its ending is a
    // crash.
    launcher.behaviours[name] = {Ending::Crashed, SIZE_MAX, L"signal 6, SIGABRT"};
  }
  platform::Incidents incidents;
  platform::probe::DriverProbes probes(launcher, incidents);
  EXPECT_EQ(probes.opengl().GetString(0, 7938).text, L"4.6");
  EXPECT_EQ(probes.opengl().GetString(0, 7939).text, L"");
  EXPECT_TRUE(probes.opencl().Load());
  EXPECT_TRUE(probes.display().MonitorSizes().empty());
  // Once a copy has answered everything, a bad ending no longer counts as an incident.
  EXPECT_TRUE(incidents.Items().empty());
}

TEST(DriverProbes, NoCopyCanBeStarted) {
  InProcessLauncher launcher;
  launcher.refuse = true;
  platform::Incidents incidents;
  // Every Start returns nullptr, so each probe falls back and raises one not-started incident.
  platform::probe::DriverProbes probes(launcher, incidents);
  EXPECT_EQ(probes.opengl().GetString(0, 7936).failure, platform::GlFailure::NoAnswer);
  EXPECT_FALSE(probes.opencl().Load());
  EXPECT_TRUE(probes.display().MonitorNames().empty());
  ASSERT_EQ(incidents.Items().size(), 3u);
  EXPECT_EQ(Described(incidents)[0],
            L"opengl not-started: the OpenGL driver could not be asked: no process could be started to ask it; its "
            L"values are \"?\"");
}

// A copy that writes what it should not (a number beyond its field, a line
// cut short) costs that line only.
TEST(DriverProbes, LinesThatDoNotReadWholeAreDropped) {
  // Writes fixed raw outputs for each probe, whatever the questions are, to check how the reader
  // handles bad lines.
  class Writing final : public platform::probe::ChildLauncher {
   public:
    std::unique_ptr<platform::probe::RunningChild> Start(const std::vector<std::wstring>& arguments) override {
      std::string output;
      if (arguments.at(1) == L"opencl") {
        // The version line has a field too large to be a version part, and the platform count is
        // negative; the load line stays valid.
        output = "load 1\nversion 70000 1 2 3\nplatforms 0 -1 0\nend\n";
      } else if (arguments.at(1) == L"display") {
        // The second size overflows its field, so only the first size should be kept.
        output = "size 1920 1080\nsize 99999999999 1\nname 4142\nend\n";
      } else {
        // The second line has no newline and its text stops partway, so it counts as cut short.
        output = "gl 7936 0 0 1 4d657361\ngl 7937 0 0 1 6c6c";
      }
      return std::make_unique<Done>(std::move(output));
    }

   private:
    class Done final : public platform::probe::RunningChild {
     public:
      explicit Done(std::string output) : output_(std::move(output)) {}
      ChildOutcome Await(std::chrono::steady_clock::time_point, const std::function<bool(const std::string&)>&,
                         const std::function<void()>&) override {
        return ChildOutcome{Ending::Answered, output_, L""};
      }

     private:
      std::string output_;
    };
  };
  Writing launcher;
  platform::Incidents incidents;
  platform::probe::DriverProbes probes(launcher, incidents);
  EXPECT_EQ(probes.opengl().GetString(0, 7936).text, L"Mesa");
  EXPECT_EQ(probes.opengl().GetString(0, 7937).failure, platform::GlFailure::NoAnswer) << "a line cut short";
  EXPECT_TRUE(probes.opencl().Load());
  // The bad version line is dropped as a whole, while the earlier load line still counts.
  EXPECT_FALSE(probes.opencl().LoadedVersion()) << "70000 is no part of a version";
  // The count is primed to a non-zero value; only the call's return code is checked.
  std::uint32_t count = 9;
  EXPECT_NE(probes.opencl().GetPlatformIDs(0, nullptr, &count), 0) << "a count below zero is no count";
  EXPECT_EQ(probes.display().MonitorSizes(), (std::vector<platform::MonitorSize>{{1920, 1080}}));
  EXPECT_EQ(probes.display().MonitorNames(), std::vector<std::wstring>{L"AB"});
}

TEST(DriverProbes, ArgumentsThatAreNotAProbeAreLeftToTheProgram) {
  const platform::probe::Backends none{};
  auto write = [](const std::string&) { ADD_FAILURE() << "nothing may be written"; };
  // Argument lists that do not start with the probe switch return nullopt and write nothing,
  // leaving them to the program.
  EXPECT_EQ(platform::probe::Answer({}, none, write), std::nullopt);
  EXPECT_EQ(platform::probe::Answer({L"--version", L"x"}, none, write), std::nullopt);
  // An unknown probe name or no name after the switch gives status 2, again with nothing written.
  EXPECT_EQ(platform::probe::Answer({L"--driver-probe", L"sound"}, none, write), 2);
  EXPECT_EQ(platform::probe::Answer({L"--driver-probe"}, none, write), 2);
}

// The copy is ended once everything is written and before the driver is
// torn down, with the status it would have ended with.
TEST(DriverProbes, TheCopyIsFinishedBeforeItsDriverIsTornDown) {
  std::vector<std::string> events;
  // Records its own destruction, so the event list shows whether finish runs before the backend is
  // torn down.
  class Watched final : public platform::Display {
   public:
    explicit Watched(std::vector<std::string>& events) : events_(events) {}
    ~Watched() override { events_.push_back("torn down"); }
    std::vector<platform::MonitorSize> MonitorSizes() override { return {}; }
    std::vector<std::wstring> MonitorNames() override { return {L"A"}; }

   private:
    std::vector<std::string>& events_;
  };
  fakes::FakeOpenGL gl;
  platform::probe::Backends backends{};
  backends.opengl = [&] { return std::make_unique<ForwardOpenGL>(gl); };
  backends.display = [&] { return std::make_unique<Watched>(events); };
  // Receives the status the copy ends with, logged as "finished N".
  backends.finish = [&](int status) { events.push_back("finished " + std::to_string(status)); };
  const auto write = [&](const std::string& line) { events.push_back(line); };

  EXPECT_EQ(platform::probe::Answer({L"--driver-probe", L"display"}, backends, write), 0);
  // The lines are written, then finish is called with 0, and only then is the display backend
  // destroyed.
  EXPECT_EQ(events, (std::vector<std::string>{"name 41", "end", "finished 0", "torn down"}));
  events.clear();
  // A question that is not a number fails with status 2 before any driver is asked, but finish
  // still runs with that status.
  EXPECT_EQ(platform::probe::Answer({L"--driver-probe", L"opengl", L"7936", L"x"}, backends, write), 2);
  EXPECT_EQ(events, std::vector<std::string>{"finished 2"}) << "a question that is no number: nothing is asked";
}

}  // namespace
