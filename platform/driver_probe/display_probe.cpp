/*
 * In the copy, writes the display's monitors as "size" and "name" lines ended by "end"; on the
 * program's side, parses those lines once into a cached record that both accessors read.
 */
#include "platform/driver_probe/display_probe.h"

#include "base/utf.h"
#include "platform/driver_probe/probe_lines.h"

namespace platform::probe {

void AnswerDisplay(Display& display, const std::function<void(const std::string&)>& writeLine) {
  for (const MonitorSize& size : display.MonitorSizes()) {
    writeLine(Line({"size", std::to_string(size.width), std::to_string(size.height)}));
  }
  // Each name goes as hex of its UTF-8, so it becomes a single field that Unhex reverses.
  for (const std::wstring& name : display.MonitorNames()) writeLine(Line({"name", Hex(text::ToUtf8(name))}));
  writeLine("end");
}

const ReplayedDisplay::Monitors& ReplayedDisplay::Record() {
  if (record_) return *record_;
  Monitors monitors;
  bool ended = false;
  for (const std::string& line : CompleteLines(output_())) {
    const std::vector<std::string> f = Fields(line);
    if (f.size() == 3 && f[0] == "size") {
      const auto width = Number<std::int32_t>(f[1]);
      const auto height = Number<std::int32_t>(f[2]);
      if (width && height) monitors.sizes.push_back(MonitorSize{*width, *height});
    } else if (f.size() == 2 && f[0] == "name") {
      if (const std::optional<std::string> name = Unhex(f[1])) monitors.names.push_back(text::FromUtf8(*name));
    } else if (f.size() == 1 && f[0] == "end") {
      ended = true;
    }
  }
  // Without an "end" line every parsed size and name is dropped, and the empty record is still
  // cached, so later calls do not parse again.
  record_ = ended ? std::move(monitors) : Monitors{};
  return *record_;
}

}  // namespace platform::probe
