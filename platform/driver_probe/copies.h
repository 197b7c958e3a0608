// Copies of the program that each ask one driver: starting them, awaiting
// what they write within the bound, and noting a copy that did not answer
// everything it was asked.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/incidents.h"

namespace platform::probe {

// The first argument of a copy started to ask a driver; the driver's name
// ("opengl", "opencl", "display") and its questions follow.
inline constexpr const wchar_t* kOption = L"--driver-probe";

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
  // Collects the copy's output until `answered` finds everything it was
  // asked answered (it is Answered then, whatever it still does on its way
  // out), until it ends, or until `deadline` passes, when it is ended.
  // `whileWaiting` is called every bounds::kBusyTick meanwhile.
  virtual ChildOutcome Await(std::chrono::steady_clock::time_point deadline,
                             const std::function<bool(const std::string& output)>& answered,
                             const std::function<void()>& whileWaiting) = 0;
};

class ChildLauncher {
 public:
  virtual ~ChildLauncher() = default;
  // Starts a copy of the program with these arguments; nullptr when it
  // cannot be started.
  virtual std::unique_ptr<RunningChild> Start(const std::vector<std::wstring>& arguments) = 0;
};

// Whether a copy's output answers everything it was asked.
using AnsweredAll = std::function<bool(const std::string& output, const std::vector<std::wstring>& questions)>;

// The output ends with the line "end", which a copy writes last.
bool EndsWithEnd(const std::string& output, const std::vector<std::wstring>& questions);

// One copy asking one driver, started once and awaited once.
class ProbeCopy {
 public:
  // `driver` names it in the copy's arguments and in incidents; `what` and
  // `fallback` say in an incident whom it asked ("the OpenGL driver") and
  // what the report shows instead ("its values are \"?\"").
  ProbeCopy(std::wstring driver, std::vector<std::wstring> questions, std::wstring what, std::wstring fallback,
            AnsweredAll answeredAll);

  // A copy asking the same driver other questions.
  ProbeCopy Asking(std::vector<std::wstring> questions) const;

  // Starts the copy unless it was; its bound runs from now.
  void Start(ChildLauncher& launcher);

  // What the copy wrote, awaited the first time (and the copy started if it
  // was not). A copy that did not answer everything is noted in `incidents`
  // and marked, so that its driver is not asked again in this run.
  const ChildOutcome& Outcome(ChildLauncher& launcher, Incidents& incidents,
                              const std::function<void()>& whileWaiting);

  bool Noted() const { return noted_; }
  void MarkNoted() { noted_ = true; }

 private:
  void Note(Incidents& incidents, const ChildOutcome& outcome);

  std::wstring driver_;
  std::vector<std::wstring> questions_;
  std::wstring what_;
  std::wstring fallback_;
  AnsweredAll answeredAll_;
  std::unique_ptr<RunningChild> child_;
  std::chrono::steady_clock::time_point deadline_;
  std::optional<ChildOutcome> outcome_;
  bool started_ = false;
  bool noted_ = false;
};

}  // namespace platform::probe
