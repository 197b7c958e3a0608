// The JSON document against the text report of the same collection, and the
// requirements against the values the collection really writes.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf.h"
#include "fakes/fake_output_files.h"
#include "fakes/temp_dir.h"
#include "platform/platform.h"
#include "report/report_json.h"
#include "report/requirements.h"
#include "report/summary_report.h"
#include "report_golden.h"

namespace {

using Json = nlohmann::json;
using report::Finding;
using report::Requirement;
using report::Rule;
using report::Severity;
using report::Verdict;

// The day the checks count ages back from.
constexpr platform::LocalDate kToday{2026, 12, 13};

// Builds the facts both report writers share: a fixed tool name and version and the date
// 2014-03-05. That date matches the one passed to SummaryReportText in the first test, so the two
// date lines can be compared.
report::ReportFacts FactsOf(const CSysInfo& model, std::optional<std::wstring> selected, bool collected) {
  report::ReportFacts facts;
  facts.toolName = L"VeloInspect";
  facts.toolVersion = L"2.0.1";
  facts.date = {2014, 3, 5};
  facts.selectedItem = std::move(selected);
  // Stores the address of the model's results rather than the results themselves, so the CSysInfo
  // passed in must outlive the returned facts.
  facts.results = &model.results;
  facts.systemInfoCollected = collected;
  return facts;
}

// Lines are put together by appending: GCC 12 at -O3 takes a literal joined
// to a string for an overlapping copy (-Wrestrict).
std::string Joined(std::initializer_list<std::string_view> parts) {
  std::string line;
  // Each part is appended in order: {"\t", "Version", " - ", "24.0"} gives "\tVersion - 24.0".
  for (const std::string_view part : parts) line.append(part);
  return line;
}

// The entry lines of the text report, section by section, from the document:
// what a script reads must be what support reads, string for string.
std::vector<std::string> TextLinesFromJson(const Json& document) {
  std::vector<std::string> lines;
  // Rebuilds the text report's lines from the document. Each section gives a "== " title line,
  // then the placeholder line when hasData is false, then one tab-indented "display - value" line
  // per item. The strings must match what the text report writes byte for byte.
  for (const Json& section : document["sections"]) {
    lines.push_back(Joined({"== ", section["title"].get<std::string>()}));
    if (!section["hasData"].get<bool>()) lines.push_back("\tNo data exists for report");
    for (const Json& item : section["items"]) {
      lines.push_back(Joined({"\t", item["display"].get<std::string>(), " - ", item["value"].get<std::string>()}));
    }
  }
  return lines;
}

// The same from the text report: each section's title (the line between its
// two rules) and its tab-indented lines.
std::vector<std::string> TextLinesFromReport(const std::wstring& report) {
  std::vector<std::string> lines;
  // Converted to UTF-8 so the lines compare directly with the strings nlohmann::json returns,
  // which are UTF-8.
  std::istringstream in(text::ToUtf8(report));
  std::string previous;
  // previous is assigned in the loop's increment, so it always holds the line read just before the
  // current one; for the first line it is empty.
  for (std::string line; std::getline(in, line); previous = line) {
    // Entry lines and the "No data exists for report" placeholder both start with a tab and are
    // kept whole.
    if (!line.empty() && line[0] == '\t') {
      lines.push_back(line);
    } else if (!line.empty() && line[0] != '=' && !previous.empty() && previous[0] == '=') {
      lines.push_back(Joined({"== ", line}));
    }
  }
  return lines;
}

// For each case, both reports are rendered from the same model, selection, collected flag and
// date. The two line lists must then be equal, so any difference can only come from the two
// writers.
TEST(ReportJson, EveryLineOfTheTextReportHasItsItemWithTheSameStrings) {
  struct Case {
    const char* name;
    std::optional<std::wstring> selected;
    bool collected;
    // A plain function pointer: the last case's lambda captures nothing, so it converts to one.
    void (*fill)(CSysInfo&);
  };
  const Case cases[] = {
      {"every category, no selection", std::nullopt, true, report_golden::FillEveryCategory},
      {"the add-in edition has its own section", L"velotrace 2024 for SolidWorks", true,
       report_golden::FillEveryCategory},
      {"nothing collected yet", L"velotrace 2024", false, report_golden::FillEveryCategory},
      {"emptied product records, non-Latin text", L"VELOTRACE 2024 FOR SOLIDWORKS",
       true,
       [](CSysInfo& m) {
         // Text with characters outside Latin, including U+1F600 beyond the Basic Multilingual
         // Plane. It checks that both writers agree on strings the text encoding cannot represent.
         m.AddResult(L"User directory", L"C:\\Users\\\u0418\u0432\u0430\u043d", CategoryOperatingSystem);
         m.AddResult(L"Operating system", L"\u039c\u03b9\u03ba\u03c1\u03bf \u4e2d\u6587 \U0001F600", CategoryOperatingSystem);
         m.AddResult(L"Version", L"24.0", CategoryProduct);
         // Called after a product result was added, so the case checks that both reports agree on
         // whatever the product section becomes afterwards.
         m.EmptyProductResults();
       }},
  };
  for (const Case& c : cases) {
    // A fresh model per case, so results from one case never leak into the next.
    CSysInfo model;
    c.fill(model);
    const std::string document = report::ReportJson(FactsOf(model, c.selected, c.collected));
    const Json json = Json::parse(document);
    const std::wstring text = report::SummaryReportText(model.results, c.collected, c.selected, {2014, 3, 5});
    EXPECT_EQ(TextLinesFromJson(json), TextLinesFromReport(text)) << c.name;
    // dateLine is the long form with a zero-padded day; date is the ISO form of the same day.
    EXPECT_EQ(json["dateLine"], "March 05, 2014") << c.name;
    EXPECT_EQ(json["date"], "2014-03-05") << c.name;
    // The selection appears as UTF-8 with its case unchanged, such as "VELOTRACE 2024 FOR
    // SOLIDWORKS", or as JSON null when there is none.
    EXPECT_EQ(json["selectedVersion"], c.selected ? Json(text::ToUtf8(*c.selected)) : Json(nullptr)) << c.name;
  }
}

TEST(ReportJson, NonLatinTextIsKeptWholeWhereTheTextReportWritesQuestionMarks) {
  CSysInfo model;
  model.AddResult(L"User directory", L"C:\\Users\\\u0418\u0432\u0430\u043d", CategoryOperatingSystem);
  const Json json = Json::parse(report::ReportJson(FactsOf(model, std::nullopt, true)));
  // Section index 1 is where this operating-system result lands. The expected value is the UTF-8
  // form of the wide text added above, kept whole.
  EXPECT_EQ(json["sections"][1]["items"][0]["value"], "C:\\Users\\\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd");
  // The text report's encoding writes at least one '?' for the same kind of character, which is
  // the contrast this test pins down.
  EXPECT_NE(report::EncodeReportText(L"\u0418").find('?'), std::string::npos);
}

TEST(ReportJson, ExtensionsNotesVersionsAndFindingsAreMachineReadable) {
  CSysInfo model;
  model.AddResult(L"Total physical memory", L"8192MB", CategoryHardware);
  report::ReportFacts facts = FactsOf(model, L"velotrace 2024", true);
  // Two spaces between names and a trailing space: the document must split on whitespace and drop
  // empty parts, leaving exactly three names.
  facts.openGLExtensions = L"GL_ARB_a  GL_ARB_b GL_EXT_c ";
  // The third field is std::nullopt, which the document must write as null for userDirectory
  // rather than omit or fill in.
  facts.versions = {{L"velotrace 2024", L"C:\\Velo\\", std::nullopt, L"D:\\Shared\\", L"M"}};
  // An incident recorded as source, outcome and text; with it present the document is expected to
  // say complete is false.
  facts.incidents = {{L"opengl", L"timed-out", L"the OpenGL driver did not answer within 10 s"}};
  // 16384MB is needed against 8192MB collected, so the finding is a FAIL whose line carries the
  // message in parentheses.
  Requirement memory{L"Total physical memory", Rule::AtLeast, L"16384MB", Severity::Fail, L"more memory", 3};
  facts.findings = report::CheckRequirements({memory}, model.results, kToday);

  const Json json = Json::parse(report::ReportJson(facts));
  EXPECT_EQ(json["openGLExtensions"], Json({"GL_ARB_a", "GL_ARB_b", "GL_EXT_c"}));
  EXPECT_EQ(json["installedVersions"][0]["userDirectory"], nullptr) << "the window's placeholder";
  EXPECT_EQ(json["installedVersions"][0]["sharedDirectory"], "D:\\Shared\\");
  EXPECT_EQ(json["complete"], false);
  EXPECT_EQ(json["notes"][0], (Json{{"source", "opengl"}, {"outcome", "timed-out"},
                                    {"text", "the OpenGL driver did not answer within 10 s"}}));
  EXPECT_EQ(json["findings"][0]["status"], "FAIL");
  EXPECT_EQ(json["findings"][0]["verdict"], "not-met");
  EXPECT_EQ(json["findings"][0]["found"], "8192MB");
  EXPECT_EQ(json["findings"][0]["line"], "FAIL Total physical memory: 8192MB, at least 16384MB needed (more memory)");
  // Without findings in the facts, the key must be absent, not null, so a script can tell "not
  // checked" from "checked, nothing found".
  EXPECT_FALSE(Json::parse(report::ReportJson(FactsOf(model, std::nullopt, true))).contains("findings"))
      << "findings only where requirements were checked";
}

// A document mailed in names the machine, the moment and the program.
TEST(ReportJson, SaysWhichMachineWhenAndWhatWroteIt) {
  CSysInfo model;
  report::ReportFacts facts = FactsOf(model, L"velotrace 2024", true);
  facts.hostName = L"CAD-WS-017";
  // 1796895000 s is 20797 whole days plus 34200 s. The days land on 2026-12-10 and the 34200 s are
  // 9.5 hours, giving 09:30:00Z.
  facts.collectedUtc = 1796895000;
  const Json json = Json::parse(report::ReportJson(facts));
  EXPECT_EQ(json["schemaVersion"], report::kReportSchemaVersion);
  EXPECT_EQ(json["host"], "CAD-WS-017");
  EXPECT_EQ(json["collected"], "2026-12-10T09:30:00Z");
  EXPECT_EQ(json["tool"], (Json{{"name", "VeloInspect"}, {"version", "2.0.1"}}));
  // Without a host name the key stays present with a null value.
  facts.hostName.reset();
  EXPECT_EQ(Json::parse(report::ReportJson(facts))["host"], nullptr);
}

TEST(FormatUtcIso8601, CalendarDatesOnBothSidesOfTheEpochAndLeapDays) {
  struct Case {
    std::int64_t seconds;
    const char* want;
  };
  // Boundaries for the conversion. -1 must fall on the previous day, so negative seconds round
  // down rather than toward zero. 951868799 is the last second of Feb 29 2000, a leap year because
  // 2000 is divisible by 400. 253402300799 is the last second of year 9999 and needs 64-bit
  // seconds.
  const Case cases[] = {
      {0, "1970-01-01T00:00:00Z"},
      {-1, "1969-12-31T23:59:59Z"},
      {951868799, "2000-02-29T23:59:59Z"},
      {951868800, "2000-03-01T00:00:00Z"},
      {1796895000, "2026-12-10T09:30:00Z"},
      {4107542400, "2100-03-01T00:00:00Z"},  // 2100 has no leap day
      {253402300799, "9999-12-31T23:59:59Z"},
  };
  for (const Case& c : cases) EXPECT_EQ(report::FormatUtcIso8601(c.seconds), c.want) << c.seconds;
}

TEST(ReportJson, IsWrittenBesideTheTextReport) {
  CSysInfo model;
  report_golden::FillEveryCategory(model);
  fakes::MemoryOutputFiles files;
  // The in-memory files stand in for the disk. The file name is built from the selected version,
  // so "velotrace 2024" gives "... summary for velotrace 2024.json".
  const report::ReportOutcome outcome = report::WriteJsonReport(FactsOf(model, L"velotrace 2024", true), files);
  EXPECT_TRUE(outcome.created);
  EXPECT_EQ(outcome.path, L"C:\\Users\\support\\Velotrace Inspector summary for velotrace 2024.json");
  // The bytes written must parse as JSON, looked up by the file name alone.
  EXPECT_NO_THROW(Json::parse(files.files.at(L"Velotrace Inspector summary for velotrace 2024.json").bytes));
  files.createFails = true;
  // With creation failing, the outcome must report created as false instead of throwing.
  EXPECT_FALSE(report::WriteJsonReport(FactsOf(model, std::nullopt, true), files).created);
}

// The rules against the texts the collection writes, traps included.
TEST(CheckRequirements, RulesAgainstRealValueTexts) {
  struct Case {
    const char* name;
    Rule rule;
    std::wstring operand;
    std::wstring value;
    Verdict want;
  };
  // Amounts carry their unit and are scaled by 1024 between MB and GB: 20GB is 20480MB, so 20480MB
  // meets it and 20479MB does not. A bare number and a number with a unit never compare, nor do
  // different unit kinds such as MHz and GB. Versions are taken as the first dotted number in the
  // text, even after a word, and their parts compare as numbers, so 4.9 is below 4.10. Ages count
  // back from kToday (2026-12-13): two years reach 2024-12-13 inclusive, and 18 months reach
  // 2025-06-13, so 06/12/2025 is one day too old.
  const Case cases[] = {
      {"memory above", Rule::AtLeast, L"16384MB", L"24105MB", Verdict::Met},
      {"memory below", Rule::AtLeast, L"16384MB", L"8192MB", Verdict::NotMet},
      {"gigabytes against megabytes", Rule::AtLeast, L"20GB", L"75.874149GB", Verdict::Met},
      {"megabytes meet gigabytes", Rule::AtLeast, L"20GB", L"20480MB", Verdict::Met},
      {"just below in another unit", Rule::AtLeast, L"20GB", L"20479MB", Verdict::NotMet},
      {"a value without the unit", Rule::AtLeast, L"256GB", L"274877906944", Verdict::NotMet},
      {"a bare number", Rule::AtLeast, L"4", L"8", Verdict::Met},
      {"a bare requirement against a unit", Rule::AtLeast, L"4", L"8MB", Verdict::NotMet},
      {"another kind of unit", Rule::AtLeast, L"2GB", L"3000MHz", Verdict::NotMet},
      {"percent", Rule::AtLeast, L"50%", L"2%", Verdict::NotMet},
      {"unknown value", Rule::AtLeast, L"1MB", L"?", Verdict::NotMet},
      {"text where a number should be", Rule::AtLeast, L"1MB", L"Full", Verdict::NotMet},
      {"version with a suffix", Rule::AtLeastVersion, L"4.5", L"4.5 (Compatibility Profile) Mesa 22.3.6",
       Verdict::Met},
      {"older version with a suffix", Rule::AtLeastVersion, L"4.5", L"3.3 (Core Profile) Mesa 22.3.6",
       Verdict::NotMet},
      {"four parts", Rule::AtLeastVersion, L"3.0.4", L"3.0.40000.2", Verdict::Met},
      {"parts compare as numbers", Rule::AtLeastVersion, L"4.10", L"4.9", Verdict::NotMet},
      {"a version after a word", Rule::AtLeastVersion, L"1.2", L"OpenCL 3.0 CUDA", Verdict::Met},
      {"no version at all", Rule::AtLeastVersion, L"1.0", L"Not found", Verdict::NotMet},
      {"equals", Rule::Equals, L"Yes", L"Yes", Verdict::Met},
      {"equals is exact", Rule::Equals, L"Yes", L"yes", Verdict::NotMet},
      {"contains ignores case", Rule::Contains, L"nvidia", L"NVIDIA RTX A4000", Verdict::Met},
      {"contains", Rule::Contains, L"AMD", L"llvmpipe (LLVM 15.0.6, 256 bits)", Verdict::NotMet},
      {"present", Rule::Present, L"", L"14.36.32532.0", Verdict::Met},
      {"present but unknown", Rule::Present, L"", L"Value is not available", Verdict::NotMet},
      {"present but empty", Rule::Present, L"", L"", Verdict::NotMet},
      {"a software renderer", Rule::ContainsNone, L"llvmpipe|GDI Generic", L"llvmpipe (LLVM 15.0.6, 256 bits)",
       Verdict::NotMet},
      {"... over Remote Desktop, any case", Rule::ContainsNone, L"llvmpipe | gdi generic", L"GDI Generic",
       Verdict::NotMet},
      {"a card's renderer", Rule::ContainsNone, L"llvmpipe|GDI Generic", L"NVIDIA RTX A4000/PCIe/SSE2", Verdict::Met},
      {"a driver of last year", Rule::NotOlderThan, L"2 years", L"20251130000000.000000-000", Verdict::Met},
      {"... as the dialog writes it", Rule::NotOlderThan, L"2 years", L"11/30/2025", Verdict::Met},
      {"exactly two years old", Rule::NotOlderThan, L"2 years", L"12/13/2024", Verdict::Met},
      {"a day more", Rule::NotOlderThan, L"2 years", L"20241212000000.000000-000", Verdict::NotMet},
      {"months", Rule::NotOlderThan, L"18 months", L"06/12/2025", Verdict::NotMet},
      {"days", Rule::NotOlderThan, L"30 days", L"20261113000000.000000-000", Verdict::Met},
      {"a date without its day", Rule::NotOlderThan, L"1 year", L"01//2026", Verdict::Met},
      {"no date", Rule::NotOlderThan, L"2 years", L"false", Verdict::NotMet},
      {"a month that is none", Rule::NotOlderThan, L"2 years", L"20261313000000.000000-000", Verdict::NotMet},
  };
  for (const Case& c : cases) {
    CSysInfo model;
    // One result named "Item" per case, so each requirement has exactly one value to judge.
    model.AddResult(L"Item", c.value, CategoryHardware);
    const std::vector<Finding> findings =
        report::CheckRequirements({Requirement{L"Item", c.rule, c.operand, Severity::Fail, L"", 1}}, model.results,
                                  kToday);
    // ASSERT ends the test when the count is wrong, so findings[0] is never read out of range.
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].verdict, c.want) << c.name;
  }
}

TEST(CheckRequirements, AnyInstanceMeetsAndAMissingItemIsNeverAPass) {
  CSysInfo model;
  model.AddResult(L"Free space", L"3.5GB", CategoryHardware);
  // Two instances of the same item: 3.5GB misses 20GB but 120.25GB meets it. Any instance meeting
  // the rule passes, and the finding keeps the value that met it.
  model.AddResult(L"Free space", L"120.25GB", CategoryHardware);
  model.AddResult(L"Microsoft Visual C++ 2015-2022 Redistributable (x64) - 14.36.32532", L"Yes",
                  CategoryOperatingSystem);
  // The trailing '*' makes the item a pattern matched without regard to case, so the longer
  // redistributable name added above satisfies it. Video memory and Video adapter were never
  // collected.
  const std::vector<Requirement> requirements = {
      {L"Free space", Rule::AtLeast, L"20GB", Severity::Fail, L"", 1},
      {L"microsoft visual c++ 2015-2022*", Rule::Present, L"", Severity::Fail, L"", 2},
      {L"Video memory", Rule::AtLeast, L"4096MB", Severity::Warn, L"a card", 3},
      {L"Video adapter", Rule::Present, L"", Severity::Fail, L"", 4},
  };
  const std::vector<Finding> findings = report::CheckRequirements(requirements, model.results, kToday);
  // One finding per requirement, in the requirements' order, including those whose item is
  // missing.
  ASSERT_EQ(findings.size(), 4u);
  EXPECT_EQ(findings[0].verdict, Verdict::Met);
  EXPECT_EQ(findings[0].value, L"120.25GB") << "the value that met it";
  EXPECT_EQ(findings[1].verdict, Verdict::Met) << "a pattern, without regard to case";
  // A missing item is never a pass. The wording depends on the rule: "not collected" for an
  // amount, "not installed" for presence.
  EXPECT_EQ(report::FindingLine(findings[2]), L"WARN Video memory: not collected, at least 4096MB needed (a card)");
  EXPECT_EQ(report::FindingLine(findings[3]), L"FAIL Video adapter: not installed, needed");
  EXPECT_TRUE(report::AnyFailed(findings));
  // Only a FAIL-severity requirement that is not met counts; an unmet WARN leaves AnyFailed false.
  EXPECT_FALSE(report::AnyFailed({findings[0], findings[1], findings[2]})) << "a warning fails nothing";
}

// The remedy is for a line that fails or warns; a pass carries none.
TEST(CheckRequirements, TheMessageFollowsOnlyWhatIsWrong) {
  CSysInfo model;
  model.AddResult(L"OpenGL version", L"4.5 (Compatibility Profile) Mesa 22.3.6", CategoryHardware);
  model.AddResult(L"Number of cores", L"2", CategoryHardware);
  const std::vector<Requirement> requirements = {
      {L"OpenGL version", Rule::AtLeastVersion, L"4.5", Severity::Fail, L"update the driver", 1},
      {L"Number of cores", Rule::AtLeast, L"4", Severity::Warn, L"4 cores are recommended", 2},
      {L"Microsoft Visual C++ 2015-2022*", Rule::Present, L"", Severity::Fail, L"install the runtime", 3},
  };
  const std::vector<Finding> findings = report::CheckRequirements(requirements, model.results, kToday);
  ASSERT_EQ(findings.size(), 3u);
  // A pass omits the message even though the requirement has one; the expected line ends at
  // "needed".
  EXPECT_EQ(report::FindingLine(findings[0]),
            L"PASS OpenGL version: 4.5 (Compatibility Profile) Mesa 22.3.6, version 4.5 or later needed");
  EXPECT_EQ(report::FindingLine(findings[1]),
            L"WARN Number of cores: 2, at least 4 needed (4 cores are recommended)");
  EXPECT_EQ(report::FindingLine(findings[2]),
            L"FAIL Microsoft Visual C++ 2015-2022*: not installed, needed (install the runtime)");
}

// The file read with the machine's own XML reader: a fault names its line,
// and a file wrong in part gives no requirement at all.
TEST(ReadRequirements, AFileThatCannotBeUsedIsAnErrorWithItsLine) {
  struct Case {
    const char* name;
    std::string document;
    unsigned wantLine;
    std::wstring wantText;  // a part of the error
  };
  const Case cases[] = {
      {"unknown rule", "<Requirements>\n<Requirement item=\"A\" rule=\"at-most\" value=\"1\"/>\n</Requirements>", 2,
       L"unknown rule \"at-most\""},
      {"unknown severity", "<Requirements>\n\n<Requirement item=\"A\" rule=\"present\" severity=\"info\"/>\n</Requirements>",
       3, L"unknown severity"},
      {"a typo in an attribute", "<Requirements>\n<Requirement item=\"A\" rule=\"present\" severty=\"warn\"/>\n</Requirements>",
       2, L"unknown attribute \"severty\""},
      {"a rule without its value", "<Requirements>\n<Requirement item=\"A\" rule=\"at-least\"/>\n</Requirements>", 2,
       L"needs a value"},
      {"a value that is not a number", "<Requirements>\n<Requirement item=\"A\" rule=\"at-least\" value=\"lots\"/>\n</Requirements>",
       2, L"not a number"},
      {"an empty text in a list", "<Requirements>\n<Requirement item=\"A\" rule=\"contains-none\" value=\"a||b\"/>\n</Requirements>",
       2, L"not a list of texts"},
      {"an age without its unit", "<Requirements>\n<Requirement item=\"A\" rule=\"not-older-than\" value=\"2\"/>\n</Requirements>",
       2, L"not an age"},
      {"no item", "<Requirements>\n<Requirement rule=\"present\"/>\n</Requirements>", 2, L"without its item"},
      {"another root", "<Needs/>", 1, L"root element must be <Requirements>"},
      {"another element", "<Requirements>\n<Requirement item=\"A\" rule=\"present\"/>\n<Need/>\n</Requirements>", 3,
       L"unknown element <Need>"},
      {"not well-formed", "<Requirements>\n<Requirement item=\"A\" rule=\"present\">\n</Requirements>", 3,
       L"not well-formed"},
  };
  // The host platform's real XML reader, so error lines and texts are those that reader produces.
  const auto host = platform::CreateHostPlatform();
  for (const Case& c : cases) {
    fakes::TempDir dir;
    const std::filesystem::path path = dir.Path() / "requirements.xml";
    // Written in binary so each "\n" stays a single byte and the line numbers in the cases hold on
    // every platform.
    std::ofstream(path, std::ios::binary) << c.document;
    report::RequirementsError error;
    // Failure is an empty result with error filled in, and any fault in the file yields no
    // requirements at all.
    EXPECT_FALSE(report::ReadRequirements(host->Get().xml, path.wstring(), error)) << c.name;
    EXPECT_EQ(error.line, c.wantLine) << c.name;
    EXPECT_NE(error.text.find(c.wantText), std::wstring::npos) << c.name << ": " << text::ToUtf8(error.text);
  }
  report::RequirementsError error;
  EXPECT_FALSE(report::ReadRequirements(host->Get().xml, L"/nonexistent/requirements.xml", error));
  // A path that cannot be opened gives exactly this text, compared whole rather than as a part.
  EXPECT_EQ(error.text, L"cannot open the file");
}

TEST(ReadRequirements, TheDeliveredExampleIsReadWhole) {
  const auto host = platform::CreateHostPlatform();
  report::RequirementsError error;
  // The requirements.xml kept at the source root, located through VELOINSPECT_SOURCE_DIR, must
  // read without any error.
  const auto requirements = report::ReadRequirements(
      host->Get().xml, (std::filesystem::path(VELOINSPECT_SOURCE_DIR) / "requirements.xml").wstring(), error);
  ASSERT_TRUE(requirements) << text::ToUtf8(error.text) << " at line " << error.line;
  // At least six requirements, and the first must be the memory rule with its operand and severity
  // as checked below.
  ASSERT_GE(requirements->size(), 6u);
  EXPECT_EQ((*requirements)[0].item, L"Total physical memory");
  EXPECT_EQ((*requirements)[0].rule, Rule::AtLeast);
  EXPECT_EQ((*requirements)[0].operand, L"16384MB");
  EXPECT_EQ((*requirements)[0].severity, Severity::Fail);
  // The element is written over lines 6 and 7: XmlLite names the line it
  // starts on, libxml2 the one its start tag ends on.
  EXPECT_GE((*requirements)[0].line, 6u);
  EXPECT_LE((*requirements)[0].line, 7u);
}

}  // namespace
