// What a Velotrace version needs of a machine, read from a requirements file
// of our own, and the findings of the collected items against it. The
// format is described in docs/requirements.md.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/sys_info.h"
#include "platform/clock.h"
#include "platform/xml_reader.h"

namespace report {

enum class Rule {
  AtLeast,         // a number with its unit: "16384MB", "20GB", "4"
  AtLeastVersion,  // a dotted version: "4.5", "14.30"
  Equals,          // the whole value, exactly
  Contains,        // a part of the value, without regard to the case of A-Z
  ContainsNone,    // none of the texts parted by '|', without regard to the case of A-Z
  NotOlderThan,    // a date no older than an age: "2 years", "18 months", "90 days"
  Present,         // any value that is known
};

enum class Severity { Fail, Warn };

struct Requirement {
  // The display text of the item; '*' and '?' match any run and any one
  // character, so that "Microsoft Visual C++ 2015-2022*" finds the runtime
  // whatever its exact name.
  std::wstring item;
  Rule rule = Rule::Present;
  std::wstring operand;
  Severity severity = Severity::Fail;
  std::wstring message;
  unsigned line = 0;
};

// Why a requirements file could not be used, with the line it concerns
// (0 where the file has none).
struct RequirementsError {
  std::wstring text;
  unsigned line = 0;
};

// Reads the file: one Requirement element per requirement below the root.
// Any fault (a missing file, a document that is not well-formed, an
// unknown rule or severity, a missing attribute, an operand the rule
// cannot compare) is an error of the whole file: no requirement is taken
// from a file that is wrong in part.
std::optional<std::vector<Requirement>> ReadRequirements(platform::XmlFactory& xml, const std::wstring& path,
                                                         RequirementsError& error);

enum class Verdict { Met, NotMet, NotCollected };

struct Finding {
  Requirement requirement;
  Verdict verdict = Verdict::NotCollected;
  // The value that decided, or the first one found for the item; empty when
  // the item was not collected.
  std::wstring value;
};

// Each requirement against the results: met when any collected item of
// that display text meets it. An item that was not collected, or whose
// value is unknown ("?", "Not found", "Value is not available", empty), never
// meets one. Ages are counted back from `today`.
std::vector<Finding> CheckRequirements(const std::vector<Requirement>& requirements,
                                       const OwningList<SystemInfoResults>& results, platform::LocalDate today);

// "PASS", "FAIL" or "WARN": a requirement not met is a failure or a warning
// by its severity.
std::wstring FindingStatus(const Finding& finding);

// What the requirement asks, as a user reads it: "at least 16384MB needed".
std::wstring RuleText(const Requirement& requirement);

// The line the report command prints: "FAIL Total physical memory: 8192MB,
// at least 16384MB needed", the requirement's message after a line that
// fails or warns. An item not collected is "not collected", or "not
// installed" for a requirement that it be present.
std::wstring FindingLine(const Finding& finding);

// True when a requirement of severity fail is not met.
bool AnyFailed(const std::vector<Finding>& findings);

}  // namespace report
