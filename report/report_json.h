// The report as a JSON document, for the scripts of IT departments and
// support desks: the same collection as the text report, the same strings
// in full Unicode, and what made it incomplete in a form a program can read.
// The document's form is published in docs/report.schema.json.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/sys_info.h"
#include "platform/clock.h"
#include "platform/incidents.h"
#include "platform/output_file.h"
#include "report/comparison.h"
#include "report/requirements.h"
#include "report/summary_report.h"

namespace report {

struct InstalledVersion {
  std::wstring name;
  // Nothing where the version has no per-user settings (the window shows a
  // placeholder there).
  std::optional<std::wstring> directory;
  std::optional<std::wstring> userDirectory;
  std::optional<std::wstring> sharedDirectory;
  std::optional<std::wstring> startupUnits;
};

// Everything the document tells, gathered by whoever ran the collection.
struct ReportFacts {
  std::wstring toolName;
  std::wstring toolVersion;
  platform::LocalDate date;
  // When the collection ran, in seconds since 1970 UTC, and the machine's
  // name; a document mailed in is matched to its workstation by these.
  std::int64_t collectedUtc = 0;
  std::optional<std::wstring> hostName;
  std::optional<std::wstring> selectedItem;
  std::vector<InstalledVersion> versions;
  const OwningList<SystemInfoResults>* results = nullptr;
  bool systemInfoCollected = false;
  // The driver's extension list as one text, names parted by blanks.
  std::wstring openGLExtensions;
  std::vector<platform::Incident> incidents;
  // Present only when requirements were checked.
  std::optional<std::vector<Finding>> findings;
  // Present only when compared with an earlier document.
  std::optional<Comparison> comparison;
};

// "Velotrace Inspector summary for <selected item>.json", or
// "Velotrace Inspector summary.json" when no item is selected.
std::wstring JsonFileName(const std::optional<std::wstring>& selectedItem);

// The form of the document that ReportJson writes. A document without the
// number is of the first form, which had no host, no time of collection and
// no number.
inline constexpr int kReportSchemaVersion = 2;

// A moment as ISO 8601 in UTC, to the second: "2026-12-10T09:30:00Z".
std::string FormatUtcIso8601(std::int64_t utcSeconds);

// The document as UTF-8 text, ending with a line end.
std::string ReportJson(const ReportFacts& facts);

// Writes the document beside where the text report goes; the outcome as for
// the text report, with the messages of the report command.
ReportOutcome WriteJsonReport(const ReportFacts& facts, platform::OutputFiles& files);

}  // namespace report
