/*
 * Launches one copy of the program to ask a driver, awaits its output once within a bound fixed at
 * start, and records an incident when that output does not answer everything. Start fixes the
 * deadline and launches the child. Outcome starts the copy if needed, awaits it once, caches the
 * result and hands it to Note. Asking clones the settings with new questions into an unstarted
 * copy, and callers read the noted flag to stop asking a driver again.
 */
#include "platform/driver_probe/copies.h"

#include <utility>

#include "platform/driver_probe/probe_lines.h"
#include "platform/time_bounds.h"

namespace platform::probe {

namespace {

// Truncates to whole seconds: a bound of 2500 ms reads "2 s".
std::wstring Seconds(std::chrono::milliseconds bound) {
  return std::to_wstring(std::chrono::duration_cast<std::chrono::seconds>(bound).count()) + L" s";
}

}  // namespace

// The questions are ignored; this passes only when CompleteLines yields at least one line and the
// last one is exactly "end".
bool EndsWithEnd(const std::string& output, const std::vector<std::wstring>&) {
  const std::vector<std::string> lines = CompleteLines(output);
  return !lines.empty() && lines.back() == "end";
}

ProbeCopy::ProbeCopy(std::wstring driver, std::vector<std::wstring> questions, std::wstring what,
                     std::wstring fallback, AnsweredAll answeredAll)
    : driver_(std::move(driver)),
      questions_(std::move(questions)),
      what_(std::move(what)),
      fallback_(std::move(fallback)),
      answeredAll_(std::move(answeredAll)) {}

ProbeCopy ProbeCopy::Asking(std::vector<std::wstring> questions) const {
  return ProbeCopy(driver_, std::move(questions), what_, fallback_, answeredAll_);
}

// Runs once per copy; a second call keeps the first deadline, so the bound counts from the first
// start rather than from when Outcome is reached.
void ProbeCopy::Start(ChildLauncher& launcher) {
  if (started_) return;
  started_ = true;
  deadline_ = std::chrono::steady_clock::now() + bounds::kDriverProbe;
  std::vector<std::wstring> arguments = {kOption, driver_};
  arguments.insert(arguments.end(), questions_.begin(), questions_.end());
  child_ = launcher.Start(arguments);
}

const ChildOutcome& ProbeCopy::Outcome(ChildLauncher& launcher, Incidents& incidents,
                                       const std::function<void()>& whileWaiting) {
  Start(launcher);
  if (!outcome_) {
    // The copy is kept: one that has answered everything is not waited for
    // while it ends, only when this is destroyed, by when it has long ended.
    const auto answered = [this](const std::string& output) { return answeredAll_(output, questions_); };
    // A launcher that gave no child leaves the default outcome, Ending::NotStarted with empty
    // output, and an empty whileWaiting becomes a no-op so Await can always call it.
    outcome_ = child_ ? child_->Await(deadline_, answered, whileWaiting ? whileWaiting : [] {}) : ChildOutcome{};
    Note(incidents, *outcome_);
  }
  return *outcome_;
}

void ProbeCopy::Note(Incidents& incidents, const ChildOutcome& outcome) {
  // A copy that ended badly after it had answered everything cost nothing.
  if (answeredAll_(outcome.output, questions_)) return;
  noted_ = true;
  std::wstring line = what_;
  std::wstring how;
  // Answered here means the copy stopped on its own before answeredAll_ accepted its output.
  switch (outcome.ending) {
    case Ending::Answered:
      line += L" gave an incomplete answer";
      how = L"incomplete";
      break;
    case Ending::TimedOut:
      line += L" did not answer within " + Seconds(bounds::kDriverProbe);
      how = L"timed-out";
      break;
    case Ending::Crashed:
      line += L" ended the process that asked it (" + outcome.detail + L")";
      how = L"crashed";
      break;
    case Ending::NotStarted:
      line += L" could not be asked: no process could be started to ask it";
      how = L"not-started";
      break;
  }
  incidents.Add(driver_, how, line + L"; " + fallback_);
}

}  // namespace platform::probe
