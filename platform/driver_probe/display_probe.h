// The display asked in a copy: the copy writes the monitors' sizes and
// names, and the program's side answers the collection from those lines.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"

namespace platform::probe {

// The copy's side.
void AnswerDisplay(Display& display, const std::function<void(const std::string&)>& writeLine);

// The program's side, from what the copy wrote. Half a list would pair sizes
// and names wrongly: a copy that did not end its answer gives no monitor.
class ReplayedDisplay final : public Display {
 public:
  ReplayedDisplay(std::function<void()> start, std::function<const std::string&()> output)
      : start_(std::move(start)), output_(std::move(output)) {}
  void Prepare() override { start_(); }
  std::vector<MonitorSize> MonitorSizes() override { return Record().sizes; }
  std::vector<std::wstring> MonitorNames() override { return Record().names; }

 private:
  struct Monitors {
    std::vector<MonitorSize> sizes;
    std::vector<std::wstring> names;
  };
  const Monitors& Record();

  std::function<void()> start_;
  std::function<const std::string&()> output_;
  std::optional<Monitors> record_;
};

}  // namespace platform::probe
