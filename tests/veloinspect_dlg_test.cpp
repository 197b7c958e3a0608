/*
 * Exercises CVeloInspectDlg against a fake machine and a fake main dialog view, so each handler's
 * effects can be read back as recorded calls, status list rows, tool tips and shown messages.
 * Every test builds its own Fixture, and most begin with OnInitDialog, which opens the
 * configuration, starts the driver copies it names, looks for installed versions, prepares the
 * status list, tool tips and system menu, and may end the dialog. The status list tests follow row
 * zero through ResetStatus, ShowProgress and FinishStatus. The later tests run the user's commands
 * in the order a session takes them: choosing a version, collecting system information, writing
 * the report and closing.
 */
#include <gtest/gtest.h>

#include "app/status_animation.h"
#include "app/veloinspect_dlg.h"
#include "fakes/fake_controls.h"
#include "fakes/fake_platform.h"
#include "ui/resource.h"

namespace {

// OnInitDialog shows exactly this text when the configuration cannot be opened; the comparison is
// character for character, so the two spaces after each sentence are part of what is checked.
const std::wstring kConfigMessage =
    L"Error: The 'config.xml' could not be read.  Please make sure this file is available.  This program will now close.";

// Members are built in declaration order, so the fake machine and the view exist before the dialog
// that is handed the machine's host and the view. The two references only give short names to
// parts of the machine; they hold nothing of their own.
struct Fixture {
  fakes::FakePlatform machine;
  fakes::ScriptedXmlFactory& xml = machine.xml;
  fakes::FakeProcess& process = machine.process;
  fakes::FakeMainDialogView view;
  CVeloInspectDlg dialog{machine.host, view};
};

TEST(OnInitDialog, PreparesTheStatusListToolTipsAndMenu) {
  Fixture f;
  // The width is set before initialisation because the expected column widths follow from it: 565
  // split in two and rounded down gives 282 for each column, one pixel left over.
  f.view.statusList.windowWidth = 565;
  EXPECT_TRUE(f.dialog.OnInitDialog());

  EXPECT_TRUE(f.view.messages.shown.empty());
  EXPECT_TRUE(f.view.endResults.empty());
  // The apartment is initialised exactly once here; the OnClose test checks that it is released
  // exactly once.
  EXPECT_EQ(f.process.initializeCalls, 1);
  EXPECT_TRUE(f.view.statusList.imagesAttached);
  ASSERT_EQ(f.view.statusList.columns.size(), 2u);
  EXPECT_EQ(f.view.statusList.columns[0].heading, L"Status");
  EXPECT_EQ(f.view.statusList.columns[1].heading, L"Description");
  EXPECT_EQ(f.view.statusList.columns[0].width, 282);
  EXPECT_EQ(f.view.statusList.columns[1].width, 282);
  // The machine has no installation: a row says so and where it looked.
  ASSERT_EQ(f.view.statusList.rows.size(), 1u);
  EXPECT_EQ(f.view.statusList.rows[0].status, L"Not found");
  EXPECT_EQ(f.view.statusList.rows[0].description, L"No Velotrace installation found in the registry");
  EXPECT_EQ(f.view.statusList.rows[0].image, app::kImageError);
  EXPECT_EQ(f.view.statusList.rows[0].toolTip, f.view.statusList.rows[0].description);
  // Tool tips are registered for the three command controls, and the vector comparison checks
  // their order and texts together.
  EXPECT_EQ(f.view.toolTips, (std::vector<std::pair<int, std::wstring>>{
                                 {IDC_VERSION_COMBO, L"Select a Velotrace version"},
                                 {IDC_CREATE_REPORT, L"Produce a report for Velotrace Support"},
                                 {IDC_SYSINFO_BUTTON, L"Collect system information"}}));
  // One item is added to the system menu with command id 16; the OnSysCommand test shows that the
  // low four bits of that id are ignored when the command comes back.
  EXPECT_EQ(f.view.systemMenu, (std::vector<std::pair<unsigned, std::wstring>>{{16u, L"&About VeloInspect..."}}));
  EXPECT_TRUE(f.view.sysInfo.enabled);
  // The report command stays disabled until system information has been collected and its dialog
  // closed.
  EXPECT_FALSE(f.view.createReport.enabled);
  // With no item selected in the version selector, the selected text reads "None".
  EXPECT_EQ(f.dialog.GetSelectedVersionText(), L"None");
}

// The drivers' copies are started as soon as the configuration is read, to
// set themselves up while the versions are looked for and the window waits
// for the user; only the drivers the configuration asks.
TEST(OnInitDialog, TheDriversTheConfigurationAsksStartBeforeTheVersionsAreLookedFor) {
  Fixture f;
  // The scripted reader yields two element pairs, OPENGL and OPENCL, as the configuration's nodes;
  // nothing in it names the display driver, so the display hook must stay silent.
  f.xml.makeReader = [] {
    const auto node = [](platform::XmlNodeType type, std::wstring name) {
      fakes::ScriptedNode scripted;
      scripted.type = type;
      scripted.name = std::move(name);
      return scripted;
    };
    using Type = platform::XmlNodeType;
    return std::make_unique<fakes::ScriptedXmlReader>(std::vector<fakes::ScriptedNode>{
        node(Type::Element, L"OPENGL"), node(Type::EndElement, L"OPENGL"), node(Type::Element, L"OPENCL"),
        node(Type::EndElement, L"OPENCL")});
  };
  std::vector<std::string> events;
  // Each hook records how many rows the list had when it ran; zero rows shows the drivers were
  // prepared before the version search added its Not found row.
  f.machine.opengl.onPrepare = [&] { events.push_back("opengl, rows " + std::to_string(f.view.statusList.rows.size())); };
  f.machine.opencl.onPrepare = [&] { events.push_back("opencl, rows " + std::to_string(f.view.statusList.rows.size())); };
  f.machine.display.onPrepare = [&] { events.push_back("display"); };

  EXPECT_TRUE(f.dialog.OnInitDialog());
  // The display driver is missing from the events because the configuration did not name it.
  EXPECT_EQ(events, (std::vector<std::string>{"opengl, rows 0", "opencl, rows 0"}));
  EXPECT_EQ(f.view.statusList.rows.size(), 1u) << "and then the versions were looked for";

  // Second machine: the configuration cannot be opened, so no driver is named and neither hook may
  // run.
  Fixture unread;
  unread.xml.openResult = platform::kFileNotFound;
  bool prepared = false;
  unread.machine.opengl.onPrepare = [&] { prepared = true; };
  unread.machine.opencl.onPrepare = [&] { prepared = true; };
  EXPECT_TRUE(unread.dialog.OnInitDialog());
  EXPECT_FALSE(prepared) << "no configuration, no drivers";

  // Third machine: the same configuration, but the dialog is built with
  // DriverStart::WhenCollecting, so preparation waits until OnSysInfo starts collecting.
  fakes::FakePlatform machine;
  machine.xml.makeReader = f.xml.makeReader;
  machine.opengl.onPrepare = [&] { prepared = true; };
  fakes::FakeMainDialogView view;
  CVeloInspectDlg later(machine.host, view, DriverStart::WhenCollecting);
  EXPECT_TRUE(later.OnInitDialog());
  EXPECT_FALSE(prepared) << "a command that may not collect starts them when it does";
  later.OnSysInfo();
  EXPECT_TRUE(prepared);
}

TEST(OnInitDialog, UnreadableConfigShowsTheErrorAndEndsTheDialog) {
  struct Case {
    const char* name;
    std::wstring exe;
    wchar_t separator;
    std::wstring title;
  };
  // The message title is the executable's last path component, cut at the given separator, with
  // its final dot-suffix removed: "VeloInspect.exe" loses ".exe", and "velo.inspect.v2" loses only
  // ".v2".
  const Case cases[] = {
      {"linux executable", L"/opt/velo/VeloInspect", L'/', L"VeloInspect"},
      {"windows executable loses its extension", L"C:\\Program Files\\Velo\\VeloInspect.exe", L'\\', L"VeloInspect"},
      {"renamed copy", L"/home/u/Downloads/velo.inspect.v2", L'/', L"velo.inspect"},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.process.executablePath = c.exe;
    f.process.separator = c.separator;
    f.xml.openResult = platform::kFileNotFound;
    // OnInitDialog still returns true; the dialog is ended through the view with kDialogCancel
    // instead.
    EXPECT_TRUE(f.dialog.OnInitDialog()) << c.name;
    ASSERT_EQ(f.view.messages.shown.size(), 1u) << c.name;
    EXPECT_EQ(f.view.messages.shown[0].text, kConfigMessage) << c.name;
    EXPECT_EQ(f.view.messages.shown[0].title, c.title) << c.name;
    EXPECT_EQ(f.view.messages.shown[0].icon, ui::MessageIcon::Error) << c.name;
    EXPECT_EQ(f.view.endResults, std::vector<int>{kDialogCancel}) << c.name;
    // No columns and no images; the remaining steps still run.
    EXPECT_TRUE(f.view.statusList.columns.empty()) << c.name;
    EXPECT_FALSE(f.view.statusList.imagesAttached) << c.name;
    EXPECT_EQ(f.view.toolTips.size(), 3u) << c.name;
  }
}

TEST(OnInitDialog, ApartmentResultOtherThanOkIsShownAndStartUpGoesOn) {
  struct Case {
    platform::HResult result;
    std::wstring text;
  };
  const Case cases[] = {
      {platform::kFalse, L"Error: CoInitializeEx failed with code 1"},
      {platform::MakeFailure(0x80010106u), L"Error: CoInitializeEx failed with code -2147417850"},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.process.apartmentResult = c.result;
    f.dialog.OnInitDialog();
    ASSERT_EQ(f.view.messages.shown.size(), 1u);
    EXPECT_EQ(f.view.messages.shown[0].text, c.text);
    EXPECT_EQ(f.view.messages.shown[0].icon, ui::MessageIcon::Error);
    // Unlike a missing configuration, a bad apartment result does not end the dialog, and the list
    // still gets its two columns.
    EXPECT_TRUE(f.view.endResults.empty());
    EXPECT_EQ(f.view.statusList.columns.size(), 2u);
  }
}

TEST(OnInitDialog, WorksWithoutToolTipsOrImages) {
  Fixture f;
  // With neither tool tips nor images available, no tool tip is registered, but the status list is
  // still given its columns.
  f.view.toolTipsAvailable = false;
  f.view.statusList.imagesAvailable = false;
  EXPECT_TRUE(f.dialog.OnInitDialog());
  EXPECT_TRUE(f.view.toolTips.empty());
  EXPECT_EQ(f.view.statusList.columns.size(), 2u);
}

TEST(GetSelectedVersionText, IsTheSelectedItemOrNone) {
  Fixture f;
  EXPECT_EQ(f.dialog.GetSelectedVersionText(), L"None");
  f.view.versionSelector.items = {L"2023.1", L"2024.2"};
  // Items alone do not count: text is only returned once an index is selected.
  EXPECT_EQ(f.dialog.GetSelectedVersionText(), L"None");
  f.view.versionSelector.selected = 1;
  EXPECT_EQ(f.dialog.GetSelectedVersionText(), L"2024.2");
}

TEST(StatusList, ResetProgressAndFinishDriveRowZero) {
  Fixture f;
  f.dialog.ResetStatus(L"Gathering system Info...");
  ASSERT_EQ(f.view.statusList.rows.size(), 1u);
  const auto& row = f.view.statusList.rows[0];
  // ResetStatus leaves the status cell empty and the row without an image until progress begins.
  EXPECT_EQ(row.status, L"");
  EXPECT_EQ(row.description, L"Gathering system Info...");
  EXPECT_EQ(row.image, ui::kNoImage);

  // The frame lives as long as the process, so the sequence is checked from
  // wherever earlier tests left it: 2 to 13, cycling, one step per call.
  std::vector<int> images;
  // Fifteen calls are more than the twelve frames 2 to 13, so the wrap from 13 back to 2 is
  // crossed at least once, whatever frame earlier tests left behind.
  for (int i = 0; i < 15; ++i) {
    f.dialog.ShowProgress(L"Hardware");
    images.push_back(f.view.statusList.rows[0].image);
    EXPECT_EQ(f.view.statusList.rows[0].status, L"Collecting...");
    EXPECT_EQ(f.view.statusList.rows[0].description, L"Hardware");
  }
  for (std::size_t i = 0; i < images.size(); ++i) {
    EXPECT_GE(images[i], app::kFirstBusyImage);
    EXPECT_LE(images[i], app::kLastBusyImage);
    if (i > 0) {
      EXPECT_EQ(images[i], images[i - 1] == 13 ? 2 : images[i - 1] + 1) << i;
    }
  }
  // The cycle holds twelve frames, so the thirteenth image repeats the first.
  EXPECT_EQ(images[12], images[0]);

  f.dialog.FinishStatus(L"System info collected");
  ASSERT_EQ(f.view.statusList.rows.size(), 1u);
  EXPECT_EQ(f.view.statusList.rows[0].status, L"Ok");
  EXPECT_EQ(f.view.statusList.rows[0].image, app::kImageOk);
  EXPECT_EQ(f.view.statusList.rows[0].description, L"System info collected");
  // One repaint for the reset, one for each of the 15 progress calls and one for the finish make
  // 17.
  EXPECT_EQ(f.view.statusList.repaints, 1 + 15 + 1);
}

TEST(StatusList, ProgressOnAnEmptyListChangesNothingButAdvancesTheFrame) {
  Fixture f;
  f.dialog.ResetStatus(L"x");
  f.dialog.ShowProgress(L"a");
  const int before = f.view.statusList.rows[0].image;
  // With the rows deleted, ShowProgress has no row to write to but still steps the frame, so the
  // last call sees two steps. From 12 they go to 13 and then 2, from 13 to 2 and then 3, and
  // otherwise to before + 2.
  f.view.statusList.DeleteAllItems();
  f.dialog.ShowProgress(L"b");
  EXPECT_TRUE(f.view.statusList.rows.empty());
  f.dialog.ResetStatus(L"x");
  f.dialog.ShowProgress(L"c");
  EXPECT_EQ(f.view.statusList.rows[0].image, before == 12 ? 2 : before == 13 ? 3 : before + 2);
}

TEST(OnVersionSelected, EmptiesProductResultsAndReportsTheUpdate) {
  Fixture f;
  // The state the version change must replace: an old row, the command disabled, one product item
  // with an entry, and one result in each category.
  f.dialog.ResetStatus(L"old");
  f.view.sysInfo.enabled = false;
  f.dialog.Model().productItems.push_back(std::make_unique<VelotraceSettings>());
  f.dialog.Model().productItems[0]->entries.push_back({L"a", L"b"});
  f.dialog.AddResult(L"Processor", L"x", CategoryHardware);
  f.dialog.AddResult(L"Version", L"1.0", CategoryProduct);
  f.dialog.AddResult(L"m.dll", L"1.0.0.0", CategoryAddIn);

  f.dialog.OnVersionSelected();

  ASSERT_EQ(f.view.statusList.rows.size(), 1u);
  EXPECT_EQ(f.view.statusList.rows[0].status, L"Ok");
  EXPECT_EQ(f.view.statusList.rows[0].image, app::kImageOk);
  EXPECT_EQ(f.view.statusList.rows[0].description, L"Velotrace version info updated");
  EXPECT_TRUE(f.view.sysInfo.enabled);
  EXPECT_FALSE(f.view.createReport.enabled);
  const CSysInfo& model = f.dialog.Model();
  // Product items keep their place but lose their entries. Of the results, only the hardware
  // category (index 0) keeps its entry; the product and add-in categories are emptied.
  EXPECT_TRUE(model.productItems[0]->entries.empty());
  ASSERT_EQ(model.results.size(), 3u);
  EXPECT_EQ(model.results[0]->entries.size(), 1u);
  EXPECT_TRUE(model.results[1]->entries.empty());
  EXPECT_TRUE(model.results[2]->entries.empty());
}

TEST(OnSysInfo, CollectsOnceWithTheBusyRowAndEndsWithOk) {
  Fixture f;
  f.dialog.OnInitDialog();
  // The model gets two hardware items after initialisation. The memory item's entry names a field
  // of the memory figures, and the OpenGL item's entry holds the numeric string id 7939, which the
  // fake answers with "GL_A".
  f.dialog.Model().hardwareItems.push_back(std::make_unique<Hardware>());
  Hardware& memory = *f.dialog.Model().hardwareItems.back();
  memory.name = L"MEMORY";
  memory.entries = {{L"Memory load", L"dwMemoryLoad"}};
  f.dialog.Model().hardwareItems.push_back(std::make_unique<Hardware>());
  Hardware& gl = *f.dialog.Model().hardwareItems.back();
  gl.name = L"OPENGL";
  gl.entries = {{L"Extensions (click here for list)", L"7939"}};
  f.machine.opengl.strings = {{7939, L"GL_A"}};
  f.machine.memory.load = 42;

  f.dialog.OnSysInfo();
  EXPECT_TRUE(f.dialog.SystemInfoCollected());
  ASSERT_EQ(f.dialog.Model().results.size(), 2u);
  // The memory load of 42 is shown with a percent sign.
  EXPECT_EQ(f.dialog.Model().results[0]->entries[0], (InfoEntry{L"Memory load", L"42%"}));
  EXPECT_EQ(f.dialog.OpenGLExtensions(), L"GL_A");
  // 0x77 is the fake host's main window handle, on which the OpenGL context must be created.
  EXPECT_EQ(f.machine.opengl.windows, std::vector<std::uintptr_t>{0x77}) << "the context is made on the main window";
  ASSERT_EQ(f.view.statusList.rows.size(), 1u);
  EXPECT_EQ(f.view.statusList.rows[0].status, L"Ok");
  EXPECT_EQ(f.view.statusList.rows[0].description, L"System info collected");
  EXPECT_EQ(f.view.statusList.rows[0].image, app::kImageOk);
  EXPECT_GT(f.view.statusList.repaints, 3) << "every step repaints the busy row";

  ASSERT_EQ(f.view.sysInfoDialogs.size(), 1u);
  EXPECT_EQ(f.view.sysInfoDialogs[0].parent, &f.dialog);
  EXPECT_EQ(f.view.sysInfoDialogs[0].extensionsText, L"GL_A");
  // The version text handed to the dialog is lower-cased: with nothing selected, "None" arrives as
  // "none", and at the end of the test the selected item also arrives in lower case.
  EXPECT_EQ(f.view.sysInfoDialogs[0].versionText, L"none");
  EXPECT_TRUE(f.view.createReport.enabled) << "closing the dialog makes the report available";
  EXPECT_FALSE(f.view.sysInfo.enabled);

  // A new version choice makes the command available again; the next click
  // opens the dialog at once, without collecting or the busy row.
  f.view.versionSelector.items = {L"Velotrace 2024 for SOLIDWORKS"};
  f.view.versionSelector.selected = 0;
  f.dialog.OnVersionSelected();
  EXPECT_TRUE(f.view.sysInfo.enabled);
  const int repaints = f.view.statusList.repaints;
  f.dialog.OnSysInfo();
  // The second click reuses the first collection: no new results, memory read only once, and no
  // repaint of the busy row.
  EXPECT_EQ(f.dialog.Model().results.size(), 2u) << "the collection runs once per program run";
  EXPECT_EQ(f.machine.memory.reads, 1);
  EXPECT_EQ(f.view.statusList.repaints, repaints);
  ASSERT_EQ(f.view.sysInfoDialogs.size(), 2u);
  EXPECT_EQ(f.view.sysInfoDialogs[1].versionText, L"velotrace 2024 for solidworks");
}

TEST(OnSysInfo, ProbeMessagesAreMessageBoxesUnderTheProgramNameWithoutAnIcon) {
  Fixture f;
  f.process.executablePath = L"C:\\Velo\\VeloInspect.exe";
  f.process.separator = L'\\';
  f.dialog.OnInitDialog();
  f.dialog.Model().hardwareItems.push_back(std::make_unique<Hardware>());
  Hardware& pc = *f.dialog.Model().hardwareItems.back();
  pc.name = L"PC";
  pc.query = L"SELECT * FROM Win32_ComputerSystem";
  pc.entries = {{L"Model", L"Model"}};
  // The fake WMI fails the query of the PC item, and OpenGL context creation fails, so collection
  // meets two probe errors.
  f.machine.wmi.Fail(pc.query, L"Model", platform::WmiFailure::Query);
  f.dialog.Model().hardwareItems.push_back(std::make_unique<Hardware>());
  Hardware& gl = *f.dialog.Model().hardwareItems.back();
  gl.name = L"OPENGL";
  gl.entries = {{L"OpenGL vendor", L"7936"}};
  f.machine.opengl.failure = platform::GlFailure::CreateContext;

  f.dialog.OnSysInfo();
  // Each failure is shown once, in the order the items are probed.
  ASSERT_EQ(f.view.messages.shown.size(), 2u);
  EXPECT_EQ(f.view.messages.shown[0].text, L"ERROR - Querying WMI");
  EXPECT_EQ(f.view.messages.shown[1].text, L"ERROR - Creating OpenGL Rendering Context!");
  for (const auto& shown : f.view.messages.shown) {
    EXPECT_EQ(shown.title, L"VeloInspect");
    EXPECT_EQ(shown.icon, ui::MessageIcon::None);
  }
}

TEST(GetCategoryEntries, TheDialogSeesTheModelWithDriverDatesRewritten) {
  Fixture f;
  // A driver date in CIM datetime form is rewritten as month/day/year when the dialog asks for the
  // entries, and the rewritten text is stored back into the model.
  f.dialog.AddResult(L"Graphics driver date", L"20230615000000.000000-000", CategoryHardware);
  f.dialog.AddResult(L"Velotrace Version", L"24.1.0.2051", CategoryProduct);
  InfoEntryList entries;
  f.dialog.GetCategoryEntries(CategoryHardware, entries);
  EXPECT_EQ(entries, (InfoEntryList{{L"Graphics driver date", L"06/15/2023"}}));
  EXPECT_EQ(f.dialog.Model().results[0]->entries[0].value, L"06/15/2023");
}

TEST(OnCreateReport, WritesTheReportNamedAfterTheSelectedItemAndAddsTheRow) {
  Fixture f;
  f.dialog.OnInitDialog();
  f.view.versionSelector.items = {L"velotrace 2024"};
  f.view.versionSelector.selected = 0;
  f.dialog.AddResult(L"Velotrace Version", L"24.1.0.2051", CategoryProduct);
  // The report is named after the selected item. Its bytes are checked for the header at the very
  // start (rfind at position 0), for a tab-indented product line, and for the placeholder in the
  // hardware section, since nothing was collected.
  f.dialog.OnCreateReport();
  ASSERT_EQ(f.machine.outputs.created, std::vector<std::wstring>{L"Velotrace Inspector summary for velotrace 2024.txt"});
  const std::string& bytes = f.machine.outputs.files.begin()->second.bytes;
  EXPECT_EQ(bytes.rfind("Velotrace Inspector Summary Report\r\nDecember 10, 2026\r\n", 0), 0u);
  EXPECT_NE(bytes.find("\tVelotrace Version - 24.1.0.2051\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("Hardware profile\r\n=================\r\n\r\n\tNo data exists for report\r\n"), std::string::npos)
      << "nothing was collected";
  // After the row that says no installation was found.
  ASSERT_EQ(f.view.statusList.rows.size(), 2u);
  // The new row follows the existing Not found row. Its tool tip holds the full path the file was
  // written to, while the older row keeps its own description as its tip.
  EXPECT_EQ(f.view.statusList.rows[1].status, L"Summary report created");
  EXPECT_EQ(f.view.statusList.rows[1].image, ui::kNoImage);
  EXPECT_EQ(f.view.statusList.rows[1].toolTip, L"C:\\Users\\support\\Velotrace Inspector summary for velotrace 2024.txt")
      << "where the file went";
  EXPECT_EQ(f.view.statusList.rows[0].toolTip, f.view.statusList.rows[0].description) << "the Not found row's own";

  // With no selection the file name has no suffix. A creation failure shows the full path and the
  // system's message in an error box, and adds no row.
  f.view.versionSelector.selected = -1;
  f.machine.outputs.createFails = true;
  f.dialog.OnCreateReport();
  EXPECT_EQ(f.machine.outputs.created.back(), L"Velotrace Inspector summary.txt");
  ASSERT_EQ(f.view.messages.shown.size(), 1u);
  EXPECT_EQ(f.view.messages.shown[0].text,
            L"Error creating summary report file\nC:\\Users\\support\\Velotrace Inspector summary.txt: Access is denied.");
  EXPECT_EQ(f.view.messages.shown[0].title, L"VeloInspect");
  EXPECT_EQ(f.view.messages.shown[0].icon, ui::MessageIcon::Error);
  EXPECT_EQ(f.view.statusList.rows.size(), 2u);
}

TEST(OnClose, EndsTheDialogAndReleasesTheApartment) {
  Fixture f;
  f.dialog.OnInitDialog();
  // OnClose ends the dialog with kDialogCancel and releases the apartment once, matching the
  // single initialisation.
  f.dialog.OnClose();
  EXPECT_EQ(f.view.endResults, std::vector<int>{kDialogCancel});
  EXPECT_EQ(f.process.uninitializeCalls, 1);
}

TEST(OnSysCommand, AboutIgnoresTheLowFourBitsAndLeavesOthersToTheWindow) {
  struct Case {
    unsigned id;
    bool handled;
  };
  // 0x0010 and 0x001F differ only in the low four bits, and both open the About box. 0x0020 does
  // not, and the system ids 0xF060 and 0xF010 are reported as unhandled, so the window processes
  // them.
  const Case cases[] = {{0x0010, true}, {0x001F, true}, {0xF060, false}, {0xF010, false}, {0x0020, false}};
  for (const Case& c : cases) {
    Fixture f;
    EXPECT_EQ(f.dialog.OnSysCommand(c.id), c.handled) << std::hex << c.id;
    EXPECT_EQ(f.view.aboutBoxes, c.handled ? 1 : 0) << std::hex << c.id;
  }
}

}  // namespace
