// What the machine's backends could not answer during a run: a registry file
// that could not be read, a driver that did not answer in time or ended while
// it was asked. The window keeps to its fallback texts; the report command
// says these on standard error and in its JSON document, since its report is
// then incomplete.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform {

struct Incident {
  // What did not answer: "registry", "opengl", "opencl", "display", "volume",
  // "nvml", "wmi" (and, from the report command, "config", "installation").
  std::wstring source;
  // How: "unreadable", "timed-out", "crashed", "not-started", "incomplete"
  // (and "fault", "not-found", "unreachable").
  std::wstring outcome;
  // The line a user reads.
  std::wstring text;
};

class Incidents {
 public:
  void Add(std::wstring source, std::wstring outcome, std::wstring text) {
    items_.push_back(Incident{std::move(source), std::move(outcome), std::move(text)});
  }
  const std::vector<Incident>& Items() const { return items_; }

 private:
  std::vector<Incident> items_;
};

}  // namespace platform
