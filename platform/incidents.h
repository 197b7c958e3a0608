// What the machine's backends could not answer during a run: a registry file
// that could not be read, a driver that did not answer in time or ended while
// it was asked. The window keeps to its fallback texts; the report command
// says these on standard error, since its report is then incomplete.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform {

class Incidents {
 public:
  void Add(std::wstring line) { lines_.push_back(std::move(line)); }
  const std::vector<std::wstring>& Lines() const { return lines_; }

 private:
  std::vector<std::wstring> lines_;
};

}  // namespace platform
