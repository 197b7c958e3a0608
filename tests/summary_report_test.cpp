// The summary report: its text, its bytes and the way a failure reaches the
// user, driven through in-memory files, clock and message boxes.
//
// The expected reports are stored byte for byte (CRLF line ends, ISO 8859-1)
// in tests/data/reports/. After a deliberate change to the report, run the
// tests once with VELOINSPECT_UPDATE_GOLDEN=1 in the environment: they then
// rewrite those files from what the code produces, and the diff shows what
// changed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "fakes/fake_controls.h"
#include "fakes/fake_output_files.h"
#include "model/sys_info.h"
#include "report/summary_report.h"
#include "report_golden.h"

namespace {

using report_golden::FillEveryCategory;
using report_golden::GoldenPath;
using report_golden::ReadBytes;

// Title the fake dialog passes with every error message; the failure tests compare the shown title
// against it.
const std::wstring kTitle = L"VeloInspect";

// The stored report, or after rewriting it on request, the report as made now.
std::string Golden(const std::string& name, const std::string& actual) {
  // Only the exact value "1" rewrites the stored files; any other value, or none, leaves them as
  // they are and only compares.
  const char* update = std::getenv("VELOINSPECT_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    // The folder is created first so a new case's file can be written. The file is opened binary
    // and truncated so CRLF line ends pass through unchanged and no old tail remains.
    std::filesystem::create_directories(GoldenPath(name).parent_path());
    std::ofstream(GoldenPath(name), std::ios::binary | std::ios::trunc) << actual;
  }
  // The expected bytes are always read back from disk, even straight after rewriting, so a write
  // that did not land still shows as a mismatch.
  return ReadBytes(GoldenPath(name));
}

// The main dialog's side of one report: its model, selection and window,
// where the outcome shows as the dialog shows it.
struct Dialog {
  // Filled by each test before WriteReport; the results it holds are what the report lists.
  CSysInfo model;
  // Passed through as the report's collected flag; the nothing_collected case turns it off.
  bool collected = true;
  // Empty means nothing is selected; the report name then has no "for ..." part, as in "Velotrace
  // Inspector summary.txt".
  std::optional<std::wstring> selected;
  // Fixed at 5 March 2014, so the date line of a report is "March 05, 2014" unless a case sets
  // another date.
  fakes::FixedClock clock{platform::LocalDate{2014, 3, 5}};
  fakes::MemoryOutputFiles files;
  fakes::RecordingMessageBox messages;
  fakes::FakeListView statusList;

  // Kept after WriteReport so a test can read the path and the system's reason that a failure
  // carries.
  report::ReportOutcome outcome;

  void WriteReport() {
    // The clock and files go in as fakes, so no real disk or system date is touched.
    outcome = report::WriteSummaryReport(model.results, collected, selected, clock, files);
    if (outcome.created) {
      // On success the outcome's text is appended after the existing rows, because the index
      // passed is the current row count, and the row has no image.
      statusList.InsertItem(statusList.GetItemCount(), outcome.text, ui::kNoImage);
    } else {
      // On failure nothing is added to the list; the outcome's text appears in a single error box
      // instead.
      messages.Show(outcome.text, kTitle, ui::MessageIcon::Error);
    }
  }
};

// One stored report: name is both the golden file name and the label on failed expectations, fill
// builds the model, and fileName is the file the report must create.
struct GoldenCase {
  std::string name;
  bool collected;
  std::optional<std::wstring> selected;
  platform::LocalDate date;
  void (*fill)(CSysInfo&);
  std::wstring fileName;
};

// Each case is one whole report; the first is the common run and the others
// change one thing about it.
TEST(SummaryReport, WritesTheStoredReports) {
  // Each case differs from no_selection in one thing: the selected text, the collected flag, the
  // date or the model's contents.
  const std::vector<GoldenCase> cases = {
      {"no_selection", true, std::nullopt, {2014, 3, 5}, FillEveryCategory, L"Velotrace Inspector summary.txt"},
      {"addin_edition", true, L"velotrace 2024 for SolidWorks", {2014, 3, 5}, FillEveryCategory,
       L"Velotrace Inspector summary for velotrace 2024 for SolidWorks.txt"},
      {"nothing_collected", false, L"velotrace 2024", {2014, 3, 5}, FillEveryCategory,
       L"Velotrace Inspector summary for velotrace 2024.txt"},
      {"emptied_product_records", true, L"VELOTRACE 2024 FOR SOLIDWORKS", {2014, 3, 5},
       [](CSysInfo& m) {
         // Every category is filled first, then the product category's records are emptied, so its
         // section has records with nothing in them.
         FillEveryCategory(m);
         m.EmptyProductResults();
       },
       L"Velotrace Inspector summary for VELOTRACE 2024 FOR SOLIDWORKS.txt"},
      {"no_product_record", true, L"velotrace 2024 for solidworks", {2014, 3, 5},
       [](CSysInfo& m) {
         m.AddResult(L"Processor", L"AMD Ryzen 7 5800X 8-Core Processor", CategoryHardware);
         m.AddResult(L"Operating System", L"Microsoft Windows 11 Pro", CategoryOperatingSystem);
       },
       L"Velotrace Inspector summary for velotrace 2024 for solidworks.txt"},
      {"empty_entries", true, L"velotrace 2024 for solidworks", {2014, 3, 5},
       [](CSysInfo& m) {
         // An empty name and value go into each of the four categories, and a null pointer is
         // appended to results, so the writer meets empty records and a null one.
         for (InfoCategory c : {CategoryHardware, CategoryOperatingSystem, CategoryProduct, CategoryAddIn}) {
           m.AddResult(L"", L"", c);
         }
         m.results.push_back(nullptr);
       },
       L"Velotrace Inspector summary for velotrace 2024 for solidworks.txt"},
      {"latin1_and_leading_zero", true, L"velotrace 2024 \u00e9dition", {2016, 7, 1},
       [](CSysInfo& m) {
         // Characters at the Latin-1 edges, such as U+00FF and U+0080, go into a name and a value.
         // 1 July 2016 checks that the single-digit day is printed as "01".
         m.AddResult(L"Caf\u00e9 \u00a9 \u00fc", L"\u00e9\u00ff\u0080 end", CategoryHardware);
         m.AddResult(L"Path", L"C:\\Users\\Ren\u00e9e\\Documents", CategoryOperatingSystem);
         // A tab inside a value, to show how it appears in the stored bytes.
         m.AddResult(L"Version", L"24.0\t(build 7)", CategoryProduct);
       },
       L"Velotrace Inspector summary for velotrace 2024 \u00e9dition.txt"},
  };

  for (const GoldenCase& c : cases) {
    // A fresh Dialog for each case, so files, messages and rows from one case cannot reach the
    // next.
    Dialog dialog;
    c.fill(dialog.model);
    dialog.collected = c.collected;
    dialog.selected = c.selected;
    dialog.clock.date = c.date;
    dialog.WriteReport();

    // Success means no message box and exactly one created file.
    EXPECT_TRUE(dialog.messages.shown.empty()) << c.name;
    ASSERT_EQ(dialog.files.files.size(), 1u) << c.name;
    // The fake keeps files by name, so with one file the first entry is the report.
    const auto& [name, file] = *dialog.files.files.begin();
    EXPECT_EQ(name, c.fileName) << c.name;
    // The file must be closed even when it was written without trouble.
    EXPECT_TRUE(file.closed) << c.name;
    // Under VELOINSPECT_UPDATE_GOLDEN=1 this comparison passes by construction, because Golden has
    // just written these bytes.
    EXPECT_EQ(file.bytes, Golden(c.name, file.bytes)) << c.name;
    ASSERT_EQ(dialog.statusList.rows.size(), 1u) << c.name;
  }
}

TEST(SummaryReport, SuccessAppendsTheStatusRowAfterTheExistingRows) {
  Dialog dialog;
  // One row exists before the report, so the report's row must land at index 1, not replace row 0.
  dialog.statusList.InsertItem(0, L"Ok", 0);
  dialog.statusList.SetItemText(0, 1, L"Velotrace settings collected");
  dialog.WriteReport();

  ASSERT_EQ(dialog.statusList.rows.size(), 2u);
  EXPECT_EQ(dialog.statusList.rows[0].status, L"Ok");
  EXPECT_EQ(dialog.statusList.rows[1].status, L"Summary report created");
  // The report's row fills only the status column.
  EXPECT_EQ(dialog.statusList.rows[1].description, L"");
  EXPECT_EQ(dialog.statusList.rows[1].image, ui::kNoImage);
}

TEST(SummaryReport, SolidworksSectionFollowsTheSelectedTextInAnyAsciiCase) {
  struct Case {
    std::string name;
    std::optional<std::wstring> selected;
    bool want;
  };
  const std::vector<Case> cases = {
      {"lower case", L"velotrace 2024 for solidworks", true},
      {"mixed case inside a word", L"Velotrace xSolidWorksx", true},
      {"nothing selected", std::nullopt, false},
      {"the text the dialog shows for no selection", L"None", false},
      {"split word", L"velotrace solid works", false},
      // Only A to Z are lowered: a dotted capital I is not an i.
      {"non-ASCII capital", L"velotrace SOL\u0130DWORKS", false},
  };
  for (const Case& c : cases) {
    CSysInfo model;
    // An add-in record whose name shows up in the text only when the SOLIDWORKS section is
    // written, so both checks below must agree.
    model.AddResult(L"vtsw.dll", L"1.0", CategoryAddIn);
    // The text is built directly with collected set, with no file and no dialog involved.
    const std::wstring text = report::SummaryReportText(model.results, true, c.selected, {2014, 3, 5});
    EXPECT_EQ(text.find(L"Velotrace for SOLIDWORKS profile") != std::wstring::npos, c.want) << c.name;
    EXPECT_EQ(text.find(L"vtsw.dll") != std::wstring::npos, c.want) << c.name;
  }
}

TEST(FormatReportDate, PrintsTheCLocaleLongDate) {
  struct Case {
    std::string name;
    platform::LocalDate date;
    std::wstring want;
  };
  // A month outside 1 to 12, zero included, prints "?" in place of its name while the day and year
  // stay.
  const std::vector<Case> cases = {
      {"single-digit day", {2014, 3, 5}, L"March 05, 2014"},
      {"first of the month", {2016, 7, 1}, L"July 01, 2016"},
      {"first and last month", {1999, 12, 31}, L"December 31, 1999"},
      {"january", {2024, 1, 10}, L"January 10, 2024"},
      {"month out of range", {2024, 13, 10}, L"? 10, 2024"},
      {"month zero", {2024, 0, 10}, L"? 10, 2024"},
  };
  for (const Case& c : cases) EXPECT_EQ(report::FormatReportDate(c.date), c.want) << c.name;
  // Every day of a month has two digits.
  for (int day = 1; day <= 31; ++day) {
    // Days 1 to 9 get a leading zero, so for example day 7 expects "August 07, 2024".
    const std::wstring digits = (day < 10 ? L"0" : L"") + std::to_wstring(day);
    EXPECT_EQ(report::FormatReportDate({2024, 8, day}), L"August " + digits + L", 2024") << day;
  }
}

TEST(EncodeReportText, StoresLatin1BytesAndCrLfAndAQuestionMarkForAnyWiderCharacter) {
  struct Case {
    std::string name;
    std::wstring text;
    std::string want;
  };
  // Each line feed becomes CR LF on its own, so an existing CR LF turns into CR CR LF. The Latin-1
  // case builds its wide and byte strings with an explicit length so the NUL character stays in
  // both.
  const std::vector<Case> cases = {
      {"line feeds", L"a\nb\n", "a\r\nb\r\n"},
      {"every line feed, even after a carriage return", L"a\r\nb", "a\r\r\nb"},
      {"Latin-1 range ends", std::wstring(L"\u00e9\u00ff\u0001") + L'\0', std::string("\xe9\xff\x01\0", 4)},
      {"first character beyond Latin-1", L"ab\u0100c", "ab?c"},
      {"euro sign after a line", L"x\n\u20ac\n", "x\r\n?\r\n"},
      {"Cyrillic user name", L"C:\\Users\\\u0418\u0432\u0430\u043d", "C:\\Users\\????"},
      // On Windows this is a surrogate pair; it is one character either way.
      {"character beyond the BMP", L"a\U0001F600b", "a?b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(report::EncodeReportText(c.text), c.want) << c.name;
  }
}

TEST(ReportFailure, FileThatCannotBeCreatedShowsTheMessageAndAddsNoRow) {
  Dialog dialog;
  FillEveryCategory(dialog.model);
  dialog.selected = L"velotrace 2024";
  // The fake refuses to create the file, so nothing is written.
  dialog.files.createFails = true;
  dialog.WriteReport();

  ASSERT_EQ(dialog.messages.shown.size(), 1u);
  EXPECT_EQ(dialog.messages.shown[0].text, L"Error creating summary report file");
  EXPECT_EQ(dialog.messages.shown[0].title, kTitle);
  EXPECT_EQ(dialog.messages.shown[0].icon, ui::MessageIcon::Error);
  // The name was still asked for, but no file exists, so the fake's file map stays empty.
  EXPECT_EQ(dialog.files.created, (std::vector<std::wstring>{L"Velotrace Inspector summary for velotrace 2024.txt"}));
  EXPECT_TRUE(dialog.files.files.empty());
  EXPECT_TRUE(dialog.statusList.rows.empty());
  // For the report command: which file and the system's reason.
  EXPECT_EQ(dialog.outcome.path, L"C:\\Users\\support\\Velotrace Inspector summary for velotrace 2024.txt");
  EXPECT_EQ(dialog.outcome.reason, L"Access is denied.");
}

// The report is written into the working directory only: a selected text
// that would make the name a path is refused before any file is touched.
TEST(ReportFailure, NameThatWouldLeaveTheWorkingDirectoryIsNotCreated) {
  struct Case {
    std::string name;
    std::wstring selected;
  };
  // Each selected text would put a backslash, slash, colon or NUL into the file name.
  const std::vector<Case> cases = {
      {"backslash climbing out", L"x\\..\\..\\Windows\\evil"},
      {"slash", L"velotrace 2024/2025"},
      {"drive or stream colon", L"velotrace:2024"},
      {"NUL that would cut the name", std::wstring(L"velotrace") + L'\0' + L"2024"},
  };
  for (const Case& c : cases) {
    Dialog dialog;
    dialog.selected = c.selected;
    dialog.WriteReport();
    // Nothing is even attempted: the fake records no create call.
    EXPECT_TRUE(dialog.files.created.empty()) << c.name;
    ASSERT_EQ(dialog.messages.shown.size(), 1u) << c.name;
    EXPECT_EQ(dialog.messages.shown[0].text, L"Error creating summary report file") << c.name;
    EXPECT_TRUE(dialog.statusList.rows.empty()) << c.name;
  }
}

// Cyrillic, Greek and CJK text anywhere in the results costs only those
// characters: the report is whole and created.
TEST(ReportWritten, TextBeyondLatin1BecomesQuestionMarksAndTheReportIsWhole) {
  Dialog dialog;
  dialog.selected = L"velotrace 2024";
  dialog.model.AddResult(L"Processor", L"x86", CategoryHardware);
  dialog.model.AddResult(L"Monitor", L"caf\u00e9 \u4e2d\u6587 display", CategoryHardware);
  dialog.model.AddResult(L"Operating system", L"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac", CategoryOperatingSystem);
  dialog.model.AddResult(L"User directory", L"C:\\Users\\\u0418\u0432\u0430\u043d", CategoryProduct);
  dialog.model.AddResult(L"Units", L"mm", CategoryProduct);
  dialog.WriteReport();

  const std::wstring name = L"Velotrace Inspector summary for velotrace 2024.txt";
  ASSERT_EQ(dialog.files.files.count(name), 1u);
  const auto& file = dialog.files.files.at(name);
  EXPECT_TRUE(file.closed);
  const std::string want = "Velotrace Inspector Summary Report\r\nMarch 05, 2014\r\n\r\n\r\n=================\r\n"
                           "Hardware profile\r\n=================\r\n\r\n\tProcessor - x86\r\n\tMonitor - caf\xe9 ?? display\r\n"
                           "\r\n=================\r\nOS profile\r\n=================\r\n\r\n\tOperating system - ????????\r\n"
                           "\r\n=================\r\nVelotrace profile\r\n=================\r\n\r\n"
                           "\tUser directory - C:\\Users\\????\r\n\tUnits - mm\r\n";
  EXPECT_EQ(file.bytes, want);
  EXPECT_TRUE(dialog.messages.shown.empty());
  ASSERT_EQ(dialog.statusList.rows.size(), 1u);
  EXPECT_EQ(dialog.statusList.rows[0].status, L"Summary report created");
}

TEST(ReportFailure, FullDiskAtWriteOrCloseShowsTheMessageWithTheFullPath) {
  struct Case {
    std::string name;
    std::size_t capacity;
    bool closeFails;
    std::wstring reason;
  };
  // A capacity of 19 bytes cuts off the first line "Velotrace Inspector Summary Report" partway
  // through. std::string::npos means no limit, because substr(0, npos) below keeps the whole text.
  // In the last case both steps fail and the write's reason wins.
  const std::vector<Case> cases = {
      {"disk full while writing", 19, false, L"There is not enough space on the disk."},
      {"disk full only at close", std::string::npos, true, L"The network path was not found."},
      {"the write's failure is the reason when the close fails too", 19, true,
       L"There is not enough space on the disk."},
  };
  for (const Case& c : cases) {
    Dialog dialog;
    FillEveryCategory(dialog.model);
    dialog.files.capacity = c.capacity;
    dialog.files.closeFails = c.closeFails;
    dialog.WriteReport();

    // What fitted stays in the file.
    const std::string whole =
        report::EncodeReportText(report::SummaryReportText(dialog.model.results, true, std::nullopt, {2014, 3, 5}));
    const auto& file = dialog.files.files.at(L"Velotrace Inspector summary.txt");
    EXPECT_EQ(file.bytes, whole.substr(0, c.capacity)) << c.name;
    // The file is closed even after a failed write.
    EXPECT_TRUE(file.closed) << c.name;
    ASSERT_EQ(dialog.messages.shown.size(), 1u) << c.name;
    // Whichever step failed, the box names the full path, not the system's reason.
    EXPECT_EQ(dialog.messages.shown[0].text,
              L"Disk full while accessing C:\\Users\\support\\Velotrace Inspector summary.txt.")
        << c.name;
    EXPECT_EQ(dialog.messages.shown[0].icon, ui::MessageIcon::Error) << c.name;
    EXPECT_TRUE(dialog.statusList.rows.empty()) << c.name;
    EXPECT_EQ(dialog.outcome.reason, c.reason) << c.name;
  }
}

}  // namespace
