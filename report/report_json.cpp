/*
 * Turns the facts of one collection into a JSON document whose keys stay in the order they are
 * added, so it reads top to bottom like the text report. ReportJson builds the header, installed
 * versions, profile sections, OpenGL extension names and incident notes. It then appends "changes"
 * only when a comparison is present and "findings" only when requirements were checked. Wide
 * strings pass through Utf8 first, and WriteJsonReport hands the finished text and the JSON file
 * name to WriteReportFile.
 */
#include "report/report_json.h"

#include <nlohmann/json.hpp>

#include <cstdio>

#include "base/civil_date.h"
#include "base/utf.h"
#include "model/edition.h"

namespace report {

namespace {

using Json = nlohmann::ordered_json;

std::string Utf8(const std::wstring& text) { return text::ToUtf8(text); }

// An absent text becomes JSON null rather than an empty string, so a reader can tell a missing
// directory or host from an empty one.
Json OptionalText(const std::optional<std::wstring>& text) { return text ? Json(Utf8(*text)) : Json(nullptr); }

// The four sections of the text report, in its order; the last only where
// the text report has it.
struct Section {
  InfoCategory category;
  const char* id;
  const char* title;
};

// The order here is the order of the "sections" array; ReportJson drops the add-in entry unless
// the selected item is an add-in edition.
constexpr Section kSections[] = {
    {CategoryHardware, "hardware", "Hardware profile"},
    {CategoryOperatingSystem, "operatingSystem", "OS profile"},
    {CategoryProduct, "product", "Velotrace profile"},
    {CategoryAddIn, "addInEdition", "Velotrace for SOLIDWORKS profile"},
};

Json SectionJson(const Section& section, const ReportFacts& facts) {
  const OwningList<SystemInfoResults>& results = *facts.results;
  const bool hasData = SectionHasData(results, facts.systemInfoCollected, section.category);
  Json items = Json::array();
  if (hasData) {
    for (const auto& record : results) {
      if (!record || record->category != section.category) continue;
      for (const InfoEntry& entry : record->entries) {
        items.push_back(Json{{"display", Utf8(entry.display)}, {"value", Utf8(entry.value)}});
      }
    }
  }
  return Json{{"id", section.id}, {"title", section.title}, {"hasData", hasData}, {"items", std::move(items)}};
}

// A name is pushed only when stop > start, so runs of blanks make no empty names: "GL_A  GL_B\n"
// gives ["GL_A", "GL_B"].
Json Extensions(const std::wstring& list) {
  Json names = Json::array();
  std::size_t start = 0;
  while (start < list.size()) {
    const std::size_t end = list.find_first_of(L" \t\r\n", start);
    const std::size_t stop = end == std::wstring::npos ? list.size() : end;
    if (stop > start) names.push_back(Utf8(list.substr(start, stop - start)));
    start = stop + 1;
  }
  return names;
}

const char* VerdictName(Verdict verdict) {
  switch (verdict) {
    case Verdict::Met: return "met";
    case Verdict::NotMet: return "not-met";
    case Verdict::NotCollected: return "not-collected";
  }
  return "not-collected";
}

const char* RuleName(Rule rule) {
  switch (rule) {
    case Rule::AtLeast: return "at-least";
    case Rule::AtLeastVersion: return "at-least-version";
    case Rule::Equals: return "equals";
    case Rule::Contains: return "contains";
    case Rule::ContainsNone: return "contains-none";
    case Rule::NotOlderThan: return "not-older-than";
    case Rule::Present: return "present";
  }
  return "present";
}

// A present rule has no operand to show and an item never collected has no found value; both
// become null rather than empty text, while "status" and "line" are the strings the report command
// prints.
Json FindingJson(const Finding& finding) {
  const Requirement& requirement = finding.requirement;
  Json json{{"item", Utf8(requirement.item)},
            {"rule", RuleName(requirement.rule)},
            {"value", requirement.rule == Rule::Present ? Json(nullptr) : Json(Utf8(requirement.operand))},
            {"severity", requirement.severity == Severity::Fail ? "fail" : "warn"},
            {"message", Utf8(requirement.message)},
            {"status", Utf8(FindingStatus(finding))},
            {"verdict", VerdictName(finding.verdict)},
            {"found", finding.verdict == Verdict::NotCollected ? Json(nullptr) : Json(Utf8(finding.value))},
            {"line", Utf8(FindingLine(finding))}};
  return json;
}

}  // namespace

// Swaps the last four characters of the text report's name, its extension, for ".json";
// ReportFileName must return a name at least four characters long.
std::wstring JsonFileName(const std::optional<std::wstring>& selectedItem) {
  std::wstring name = ReportFileName(selectedItem);
  name.replace(name.size() - 4, 4, L".json");
  return name;
}

// SplitSeconds yields whole days and the seconds into the last day. Example: 45000 seconds give
// 45000 / 3600 = 12 hours, 45000 / 60 % 60 = 30 minutes and 45000 % 60 = 0 seconds, so
// "T12:30:00Z".
std::string FormatUtcIso8601(std::int64_t utcSeconds) {
  const civil::DaysAndSeconds moment = civil::SplitSeconds(utcSeconds);
  const civil::Day date = civil::FromDays(moment.days);
  const std::int64_t second = moment.seconds;
  // Room for whatever numbers the compiler cannot rule out.
  char text[128];
  std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02lld:%02lld:%02lldZ", static_cast<long long>(date.year),
                date.month, date.day, static_cast<long long>(second / 3600), static_cast<long long>(second / 60 % 60),
                static_cast<long long>(second % 60));
  return text;
}

std::string ReportJson(const ReportFacts& facts) {
  // A static empty list is used when no results were given, so SectionJson can dereference
  // results; working on a copy leaves the caller's facts untouched.
  static const OwningList<SystemInfoResults> kNone;
  ReportFacts whole = facts;
  if (whole.results == nullptr) whole.results = &kNone;

  char iso[16];
  std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", facts.date.year, facts.date.month, facts.date.day);

  Json versions = Json::array();
  for (const InstalledVersion& version : facts.versions) {
    versions.push_back(Json{{"name", Utf8(version.name)},
                            {"directory", OptionalText(version.directory)},
                            {"userDirectory", OptionalText(version.userDirectory)},
                            {"sharedDirectory", OptionalText(version.sharedDirectory)},
                            {"startupUnits", OptionalText(version.startupUnits)}});
  }

  Json sections = Json::array();
  for (const Section& section : kSections) {
    const bool addIn = section.category == CategoryAddIn;
    // The add-in section is kept only when IsAddInEdition accepts the selected item, or the empty
    // text when no item is selected.
    if (addIn && !IsAddInEdition(facts.selectedItem.value_or(L""))) continue;
    sections.push_back(SectionJson(section, whole));
  }

  Json notes = Json::array();
  for (const platform::Incident& incident : facts.incidents) {
    notes.push_back(Json{{"source", Utf8(incident.source)}, {"outcome", Utf8(incident.outcome)},
                         {"text", Utf8(incident.text)}});
  }

  // "complete" is true exactly when no incident was recorded; the notes then say what made the
  // document incomplete.
  Json document{{"schemaVersion", kReportSchemaVersion},
                {"tool", Json{{"name", Utf8(facts.toolName)}, {"version", Utf8(facts.toolVersion)}}},
                {"host", OptionalText(facts.hostName)},
                {"collected", FormatUtcIso8601(facts.collectedUtc)},
                {"date", iso},
                {"dateLine", Utf8(FormatReportDate(facts.date))},
                {"selectedVersion", OptionalText(facts.selectedItem)},
                {"installedVersions", std::move(versions)},
                {"sections", std::move(sections)},
                {"openGLExtensions", Extensions(facts.openGLExtensions)},
                {"complete", facts.incidents.empty()},
                {"notes", std::move(notes)}};
  if (facts.comparison) {
    Json added = Json::array();
    Json removed = Json::array();
    Json changed = Json::array();
    // Each change lands in one of three arrays by its kind, keeping within each the order of
    // comparison->changes; added entries carry only the after value, removed ones only the before.
    for (const Change& change : facts.comparison->changes) {
      switch (change.kind) {
        case Change::Kind::Added:
          added.push_back(Json{{"section", change.sectionId}, {"display", change.display}, {"value", change.after}});
          break;
        case Change::Kind::Removed:
          removed.push_back(Json{{"section", change.sectionId}, {"display", change.display}, {"value", change.before}});
          break;
        case Change::Kind::Changed:
          changed.push_back(Json{{"section", change.sectionId}, {"display", change.display},
                                 {"before", change.before}, {"after", change.after}});
          break;
      }
    }
    const Comparison& comparison = *facts.comparison;
    document["changes"] = Json{{"since", comparison.since},
                               {"host", comparison.host ? Json(*comparison.host) : Json(nullptr)},
                               {"added", std::move(added)},
                               {"removed", std::move(removed)},
                               {"changed", std::move(changed)}};
  }
  // Findings are written only when requirements were checked; an empty list of findings still
  // gives an empty array, unlike an absent one.
  if (facts.findings) {
    Json findings = Json::array();
    for (const Finding& finding : *facts.findings) findings.push_back(FindingJson(finding));
    document["findings"] = std::move(findings);
  }
  // Texts the system gave us may hold what UTF-8 cannot: such a character
  // becomes U+FFFD rather than fail the document.
  return document.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

ReportOutcome WriteJsonReport(const ReportFacts& facts, platform::OutputFiles& files) {
  return WriteReportFile(files, JsonFileName(facts.selectedItem), ReportJson(facts));
}

}  // namespace report
