// The tables of /proc (swaps, routes, addresses, a process's stat) read as
// lines of fields separated by blanks.
#pragma once

#include <string_view>
#include <vector>

namespace platform::linux_backend::wmi {

// The first line of `text`, without its line feed, which `text` then no
// longer holds.
inline std::string_view TakeLine(std::string_view& text) {
  const std::size_t end = text.find('\n');
  const std::string_view line = text.substr(0, end);
  text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  return line;
}

// The fields of one line, separated by spaces and tabs.
inline std::vector<std::string_view> BlankSeparated(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

}  // namespace platform::linux_backend::wmi
