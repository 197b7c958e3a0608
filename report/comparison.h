// What changed on a workstation since an earlier document of it: the first
// question of a support case is what is different from when it worked.
// Items are matched by their section, their display text and, where a
// display text stands more than once (monitors, add-ins), by their place
// among those of the same text.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace report {

struct Change {
  enum class Kind { Added, Removed, Changed };
  Kind kind = Kind::Changed;
  std::string sectionId;
  std::string sectionTitle;
  std::string display;
  std::string before;  // empty for an added item
  std::string after;   // empty for a removed item
  friend bool operator==(const Change&, const Change&) = default;
};

struct Comparison {
  // When the earlier collection ran ("collected", else its "date"), and on
  // which host, as its document says.
  std::string since;
  std::optional<std::string> host;
  std::vector<Change> changes;
};

// Compares two JSON documents of the report, both as UTF-8 text: what
// `after` holds that `before` did not, what it no longer holds, and what
// differs. A `before` that is no such document gives nothing and its
// problem in `error`.
std::optional<Comparison> CompareReports(const std::string& before, const std::string& after, std::string& error);

// The lines the command prints: a heading with the time and host of the
// earlier document, then one line per change, or a line that nothing
// changed.
std::vector<std::string> ComparisonLines(const Comparison& comparison);

}  // namespace report
