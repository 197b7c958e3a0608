/*
 * Tests report::CompareReports, which reads two report JSON documents and lists the items changed,
 * added and removed between them, and ComparisonLines, which prints that list. Document builds
 * each input through ReportJson from a CSysInfo, so the comparison reads exactly what the program
 * itself writes. The since text comes from the earlier document's time of collection.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/comparison.h"
#include "report/report_json.h"

namespace {

using report::Change;

// A document as ReportJson writes it, of a machine with these results.
std::string Document(const CSysInfo& model, std::int64_t collected, const wchar_t* host) {
  report::ReportFacts facts;
  facts.toolName = L"VeloInspect";
  facts.toolVersion = L"2.0.1";
  facts.date = {2026, 12, 1};
  // Seconds since the epoch: 1796000000 prints as 2026-11-30T00:53:20Z below.
  facts.collectedUtc = collected;
  // A null host leaves hostName unset, so the second test's documents carry no host and its
  // summary line names none.
  if (host != nullptr) facts.hostName = host;
  facts.selectedItem = L"velotrace 2024";
  facts.results = &model.results;
  facts.systemInfoCollected = true;
  return report::ReportJson(facts);
}

TEST(CompareReports, ItemsAddedRemovedAndChangedInTheirOrder) {
  CSysInfo before;
  before.AddResult(L"OpenGL version", L"4.5 Mesa 22.3.6", CategoryHardware);
  before.AddResult(L"Monitor", L"DELL U2719D", CategoryHardware);
  before.AddResult(L"Monitor", L"HP Z27", CategoryHardware);
  before.AddResult(L"Operating system", L"Windows 10 Pro", CategoryOperatingSystem);
  before.AddResult(L"Non-Velotrace App", L"PartnerNest.dll", CategoryProduct);
  CSysInfo after;
  after.AddResult(L"OpenGL version", L"4.6 NVIDIA 552.22", CategoryHardware);
  after.AddResult(L"Monitor", L"DELL U2719D", CategoryHardware);
  after.AddResult(L"Operating system", L"Windows 10 Pro", CategoryOperatingSystem);
  after.AddResult(L"Graphics driver date", L"03/04/2024", CategoryOperatingSystem);

  std::string error;
  const std::optional<report::Comparison> comparison =
      report::CompareReports(Document(before, 1796000000, L"CAD-WS-017"), Document(after, 1796895000, L"CAD-WS-017"),
                             error);
  ASSERT_TRUE(comparison) << error;
  // The earlier document's time of collection, not the later one's.
  EXPECT_EQ(comparison->since, "2026-11-30T00:53:20Z");
  EXPECT_EQ(comparison->host, "CAD-WS-017");
  // Changed entries come first, then added, then removed, whatever their sections: the removed
  // hardware Monitor follows the OS addition.
  const std::vector<Change> want = {
      {Change::Kind::Changed, "hardware", "Hardware profile", "OpenGL version", "4.5 Mesa 22.3.6", "4.6 NVIDIA 552.22"},
      {Change::Kind::Added, "operatingSystem", "OS profile", "Graphics driver date", "", "03/04/2024"},
      // The second of two monitors is the one gone.
      {Change::Kind::Removed, "hardware", "Hardware profile", "Monitor", "HP Z27", ""},
      {Change::Kind::Removed, "product", "Velotrace profile", "Non-Velotrace App", "PartnerNest.dll", ""},
  };
  EXPECT_EQ(comparison->changes, want);
  EXPECT_EQ(report::ComparisonLines(*comparison),
            (std::vector<std::string>{"Changes since 2026-11-30T00:53:20Z (CAD-WS-017):",
                                      "CHANGED Hardware profile / OpenGL version: 4.5 Mesa 22.3.6 -> 4.6 NVIDIA 552.22",
                                      "ADDED OS profile / Graphics driver date: 03/04/2024",
                                      "REMOVED Hardware profile / Monitor: HP Z27",
                                      "REMOVED Velotrace profile / Non-Velotrace App: PartnerNest.dll"}));

  // The JSON document of the run says the same.
  report::ReportFacts facts;
  // Only results and comparison are set: the changed list must appear in the JSON of the later
  // run.
  facts.results = &after.results;
  facts.comparison = comparison;
  const std::string json = report::ReportJson(facts);
  // The searched text fixes the indentation and key order ReportJson writes for a changed entry.
  EXPECT_NE(json.find("\"changed\": [\n      {\n        \"section\": \"hardware\",\n        \"display\": \"OpenGL version\""),
            std::string::npos)
      << json;
}

TEST(CompareReports, NothingChangedAndDocumentsThatCannotBeCompared) {
  CSysInfo same;
  same.AddResult(L"Processor", L"Intel(R) Xeon(R) W-2245 CPU @ 3.90GHz", CategoryHardware);
  std::string error;
  const std::optional<report::Comparison> comparison =
      report::CompareReports(Document(same, 0, nullptr), Document(same, 60, nullptr), error);
  ASSERT_TRUE(comparison);
  EXPECT_EQ(report::ComparisonLines(*comparison), std::vector<std::string>{"No change since 1970-01-01T00:00:00Z"});

  // A document of the first form has no time of collection: its date stands.
  EXPECT_EQ(report::CompareReports(R"({"date": "2024-05-01", "sections": []})", Document(same, 0, nullptr), error)
                ->since,
            "2024-05-01");

  struct Case {
    const char* name;
    std::string before;
    const char* error;
  };
  // Each malformed earlier document must make CompareReports return nullopt and set error; text
  // that does not parse and JSON without sections of items give different reasons.
  const Case cases[] = {
      {"not JSON", "{\"sections\": [", "it is not JSON"},
      {"another document", R"({"name": "x"})", "it is no report document (it has no sections of items)"},
      {"sections that are not a list", R"({"sections": 3})", "it is no report document (it has no sections of items)"},
      {"an item that is no object", R"({"sections": [{"items": [1]}]})",
       "it is no report document (it has no sections of items)"},
  };
  for (const Case& c : cases) {
    // Cleared before each case so a message left from the previous one cannot pass it.
    error.clear();
    EXPECT_FALSE(report::CompareReports(c.before, Document(same, 0, nullptr), error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
}

}  // namespace
