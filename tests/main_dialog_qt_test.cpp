/*
 * Drives the Qt main dialog through its widgets, found by their template control ids, and checks
 * what a user sees and does: texts, geometry in dialog units, anchoring on resize, status-row
 * images, tooltips, Enter, Esc and mnemonics, the system menu's about box and the message box.
 * Most tests join the window to the real CVeloInspectDlg logic running on fake platform parts.
 * Others attach CountingCommands to see only which handlers the window calls. A modal window is
 * inspected from a zero-delay timer, which fires inside the modal loop that the triggering call
 * enters.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QSizeGrip>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>

#include <functional>

#include "app/veloinspect_dlg.h"
#include "fakes/fake_controls.h"
#include "fakes/fake_platform.h"
#include "qt/dialog_units.h"
#include "qt/main_dialog_qt.h"
#include "ui/resource.h"

namespace {

using ui::qt::FindControl;
using ui::qt::MainDialog;

// QtTest's QTRY macros report to QtTest, not to GoogleTest: their failure
// would only end the test early, in silence. This waits the same way and
// leaves the verdict to the caller's EXPECT.
bool Eventually(const std::function<bool()>& condition) {
  // The condition is tested before any wait, so one that already holds returns at once.
  QElapsedTimer waited;
  waited.start();
  while (!condition()) {
    if (waited.elapsed() > 5000) return false;
    // Each 10 ms pause lets queued events run, so focus, tooltips and key presses can land; after
    // 5 seconds without the condition the result is false.
    QTest::qWait(10);
  }
  return true;
}

template <typename T>
T* Control(const QWidget& dialog, int id) {
  // qobject_cast gives nullptr both for an id with no widget and for a widget of another class, so
  // the callers' null checks catch either case.
  return qobject_cast<T*>(FindControl(&dialog, id));
}

// Counts the handlers the window forwards to.
class CountingCommands final : public app::MainDialogCommands {
 public:
  // Each counter rises by one per forwarded call, so the tests compare the counts with the number
  // of keys or clicks sent.
  int init = 0, versionSelected = 0, sysInfo = 0, createReport = 0, close = 0;
  std::vector<unsigned> sysCommands;
  // ++init is nonzero from the first call on, so initialisation reports success every time and
  // Start can show the window.
  bool OnInitDialog() override { return ++init; }
  void OnVersionSelected() override { ++versionSelected; }
  void OnSysInfo() override { ++sysInfo; }
  void OnCreateReport() override { ++createReport; }
  void OnClose() override { ++close; }
  // System commands are kept in arrival order and always reported as handled.
  bool OnSysCommand(unsigned id) override {
    sysCommands.push_back(id);
    return true;
  }
};

// Members are built in order of declaration: the fake machine, the references into it, the message
// box, the window that takes the message box, and then the logic that takes the host and the
// window. Reordering them would hand a constructor a member not yet built.
struct RealLogic {
  fakes::FakePlatform machine;
  fakes::ScriptedXmlFactory& xml = machine.xml;
  fakes::FakeProcess& process = machine.process;
  fakes::RecordingMessageBox messages;
  MainDialog window{messages};
  CVeloInspectDlg dialog{machine.host, window};
};

TEST(MainDialogQt, ShowsTheTemplateControlsWithTheirIdsAndTexts) {
  RealLogic f;
  // Start runs the logic's initialisation through the window and returns false when it fails, as
  // the missing-config test shows.
  ASSERT_TRUE(f.window.Start(f.dialog));
  EXPECT_TRUE(f.window.isVisible());
  EXPECT_EQ(f.window.windowTitle(), "Velotrace System Inspector");

  auto* combo = Control<QComboBox>(f.window, IDC_VERSION_COMBO);
  auto* report = Control<QPushButton>(f.window, IDC_CREATE_REPORT);
  auto* sysInfo = Control<QPushButton>(f.window, IDC_SYSINFO_BUTTON);
  auto* list = Control<QTreeWidget>(f.window, IDC_STATUS_LIST);
  auto* intro = Control<QLabel>(f.window, IDC_INTRO_TEXT);
  auto* frame = Control<QGroupBox>(f.window, IDC_INTRO_FRAME);
  ASSERT_TRUE(combo && report && sysInfo && list && intro && frame);

  EXPECT_EQ(combo->count(), 0);
  EXPECT_EQ(report->text(), "&Create report");
  EXPECT_FALSE(report->isEnabled());
  EXPECT_EQ(sysInfo->text(), "&Sys info...");
  EXPECT_TRUE(sysInfo->isEnabled());
  EXPECT_TRUE(sysInfo->isDefault());
  EXPECT_FALSE(intro->text().isEmpty());
  EXPECT_TRUE(frame->title().isEmpty());
  EXPECT_EQ(list->columnCount(), 2);
  EXPECT_EQ(list->headerItem()->text(0), "Status");
  EXPECT_EQ(list->headerItem()->text(1), "Description");
  // The status column starts at half the list's width.
  EXPECT_EQ(list->columnWidth(0), list->width() / 2);
  // This machine has no installation: the one row says so and where it
  // looked, with the red cross.
  ASSERT_EQ(list->topLevelItemCount(), 1);
  const QTreeWidgetItem* notFound = list->topLevelItem(0);
  EXPECT_EQ(notFound->text(0), "Not found");
  EXPECT_TRUE(notFound->text(1).startsWith("No Velotrace installation found in ")) << notFound->text(1).toStdString();
  // The icon is rendered at 16 pixels. A pixel counts as red when it is visible and its red
  // channel exceeds both green and blue by more than 80. At least ten such pixels are taken to
  // mean the cross is drawn.
  const QImage cross = notFound->icon(0).pixmap(16, 16).toImage();
  int red = 0;
  for (int y = 0; y < cross.height(); ++y) {
    for (int x = 0; x < cross.width(); ++x) {
      const QColor c = cross.pixelColor(x, y);
      red += c.alpha() > 0 && c.red() - c.green() > 80 && c.red() - c.blue() > 80 ? 1 : 0;
    }
  }
  EXPECT_GE(red, 10) << "the red cross";

  EXPECT_EQ(combo->toolTip(), "Select a Velotrace version");
  EXPECT_EQ(report->toolTip(), "Produce a report for Velotrace Support");
  EXPECT_EQ(sysInfo->toolTip(), "Collect system information");

  // Positions are the template's dialog units in the dialog font.
  const ui::qt::DialogUnits du(f.window.font());
  // DialogUnits converts template units with the window's own font, so the expected pixels follow
  // whatever font the test machine gives.
  EXPECT_EQ(f.window.size(), QSize(du.X(321), du.Y(274)));
  // The minimum size equals the starting size, so the window may grow but never shrink below the
  // template.
  EXPECT_EQ(f.window.minimumSize(), f.window.size());
  EXPECT_EQ(report->geometry(), du.Rect(18, 249, 50, 14));
  EXPECT_EQ(sysInfo->geometry(), du.Rect(197, 249, 50, 14));
  EXPECT_EQ(list->geometry(), du.Rect(18, 72, 282, 172));
  EXPECT_EQ(frame->geometry(), du.Rect(7, 3, 302, 40));
  // Only the top-left corner and the width are held to the template rect; the combo's height is
  // not compared.
  EXPECT_EQ(combo->geometry().topLeft(), du.Rect(18, 52, 282, 66).topLeft());
  EXPECT_EQ(combo->width(), du.X(282));

  // Focus starts on the first control of the tab order, which is template order.
  EXPECT_EQ(f.window.focusWidget(), combo);
  // Tab moves from the combo to Create report and then to Sys info.
  EXPECT_EQ(combo->nextInFocusChain(), report);
  EXPECT_EQ(report->nextInFocusChain(), sysInfo);
  // Starting up on a machine without an installation shows no message box.
  EXPECT_TRUE(f.messages.shown.empty());
}

TEST(MainDialogQt, ResizingKeepsTheControlsAnchored) {
  RealLogic f;
  ASSERT_TRUE(f.window.Start(f.dialog));
  auto* list = Control<QTreeWidget>(f.window, IDC_STATUS_LIST);
  auto* report = Control<QPushButton>(f.window, IDC_CREATE_REPORT);
  auto* sysInfo = Control<QPushButton>(f.window, IDC_SYSINFO_BUTTON);
  auto* combo = Control<QComboBox>(f.window, IDC_VERSION_COMBO);
  const QRect listBefore = list->geometry(), reportBefore = report->geometry(), sysInfoBefore = sysInfo->geometry(),
              comboBefore = combo->geometry();

  // Growing by 100 by 50: the list stretches both ways, Create report moves down only, Sys info
  // moves down and right, and the combo only widens.
  f.window.resize(f.window.size() + QSize(100, 50));
  EXPECT_EQ(list->geometry(), listBefore.adjusted(0, 0, 100, 50));
  EXPECT_EQ(report->geometry(), reportBefore.translated(0, 50));
  EXPECT_EQ(sysInfo->geometry(), sysInfoBefore.translated(100, 50));
  EXPECT_EQ(combo->geometry(), comboBefore.adjusted(0, 0, 100, 0));
  // The size grip keeps to the window's bottom-right corner.
  auto* grip = f.window.findChild<QSizeGrip*>();
  ASSERT_NE(grip, nullptr);
  EXPECT_EQ(grip->geometry().bottomRight(), f.window.rect().bottomRight());

  // Shrinking back by the same amount gives the original geometry exactly, so the anchoring keeps
  // no rounding drift.
  f.window.resize(f.window.size() - QSize(100, 50));
  EXPECT_EQ(list->geometry(), listBefore);
  EXPECT_EQ(sysInfo->geometry(), sysInfoBefore);
}

TEST(MainDialogQt, StatusRowsShowTheirImagesInTheStatusColumn) {
  RealLogic f;
  ASSERT_TRUE(f.window.Start(f.dialog));
  auto* list = Control<QTreeWidget>(f.window, IDC_STATUS_LIST);
  // ResetStatus leaves a single row with no image.
  f.dialog.ResetStatus(L"Gathering system Info...");
  ASSERT_EQ(list->topLevelItemCount(), 1);
  // A row without an image keeps the image's room, blank, so that its text
  // lines up with the rows that have one.
  const QImage blank = list->topLevelItem(0)->icon(0).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
  // Conversion to ARGB32 lets qAlpha read each pixel's alpha, whatever format the pixmap came in.
  ASSERT_EQ(blank.size(), QSize(16, 16));
  bool transparent = true;
  for (int y = 0; y < blank.height(); ++y) {
    for (int x = 0; x < blank.width(); ++x) transparent = transparent && qAlpha(blank.pixel(x, y)) == 0;
  }
  EXPECT_TRUE(transparent);
  // ShowProgress turns the row into the busy state, and only the status column gets an image.
  f.dialog.ShowProgress(L"Hardware");
  QTreeWidgetItem* row = list->topLevelItem(0);
  EXPECT_EQ(row->text(0), "Collecting...");
  EXPECT_EQ(row->text(1), "Hardware");
  EXPECT_FALSE(row->icon(0).isNull());
  EXPECT_TRUE(row->icon(1).isNull());
  const QImage busy = row->icon(0).pixmap(16, 16).toImage();
  // FinishStatus rewrites the same row rather than adding one. Its Ok image must differ from the
  // busy one.
  f.dialog.FinishStatus(L"System info collected");
  EXPECT_EQ(row->text(0), "Ok");
  EXPECT_EQ(row->text(1), "System info collected");
  const QImage ok = row->icon(0).pixmap(16, 16).toImage();
  EXPECT_FALSE(ok.isNull());
  EXPECT_NE(ok, busy);
}

// The report's row keeps its text and tells where the file went when the
// pointer rests on it.
TEST(MainDialogQt, TheReportRowShowsItsFileAsTheTooltip) {
  RealLogic f;
  ASSERT_TRUE(f.window.Start(f.dialog));
  auto* list = Control<QTreeWidget>(f.window, IDC_STATUS_LIST);
  // Creating the report adds its row after the existing status row, so it is row 1.
  f.dialog.OnCreateReport();
  ASSERT_EQ(list->topLevelItemCount(), 2);
  QTreeWidgetItem* row = list->topLevelItem(1);
  EXPECT_EQ(row->text(0), "Summary report created");
  // The folder and the file name are joined with nothing between them, so the fake folder's text
  // must carry its own trailing separator.
  const QString path = QString::fromStdWString(f.machine.outputs.folder) + "Velotrace Inspector summary.txt";
  EXPECT_EQ(row->toolTip(0), path);

  const QRect cell = list->visualItemRect(row);
  // Two moves two pixels apart make the pointer arrive and then rest. The tooltip appears after a
  // delay, so it is waited for.
  QTest::mouseMove(list->viewport(), cell.center() - QPoint(2, 0));
  QTest::mouseMove(list->viewport(), cell.center());
  EXPECT_TRUE(Eventually([] { return QToolTip::isVisible(); }));
  EXPECT_EQ(QToolTip::text(), path);
  // Hiding the tooltip keeps it from showing during the next test.
  QToolTip::hideText();
}

// The program icon has drawn images for every size a desktop asks at any
// scaling, from the 16 pixels of a small icon to the 256 of a large view.
TEST(MainDialogQt, TheWindowIconHasEverySizeDrawn) {
  fakes::RecordingMessageBox messages;
  // No Start: the icon is present as soon as the window is built.
  MainDialog window(messages);
  QList<QSize> sizes = window.windowIcon().availableSizes();
  // Sorting by width makes the comparison independent of the order in which the icon lists its
  // sizes.
  std::sort(sizes.begin(), sizes.end(), [](const QSize& a, const QSize& b) { return a.width() < b.width(); });
  EXPECT_EQ(sizes, (QList<QSize>{{16, 16}, {20, 20}, {24, 24}, {32, 32}, {48, 48}, {256, 256}}));
}

TEST(MainDialogQt, EnterAndEscRunSysInfoOnlyWhileItIsEnabled) {
  fakes::RecordingMessageBox messages;
  MainDialog window(messages);
  CountingCommands commands;
  ASSERT_TRUE(window.Start(commands));
  auto* sysInfo = Control<QPushButton>(window, IDC_SYSINFO_BUTTON);

  // Esc, Return and keypad Enter each run Sys info while it is enabled, so the count reaches 3.
  // Esc never reaches OnClose.
  QTest::keyClick(&window, Qt::Key_Escape);
  QTest::keyClick(&window, Qt::Key_Return);
  QTest::keyClick(&window, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(commands.sysInfo, 3);
  EXPECT_TRUE(window.isVisible()) << "Esc must not close the dialog";
  EXPECT_EQ(commands.close, 0);

  // Once Sys info is disabled, neither key reaches its handler and the window stays open.
  sysInfo->setEnabled(false);
  QTest::keyClick(&window, Qt::Key_Escape);
  QTest::keyClick(&window, Qt::Key_Return);
  EXPECT_EQ(commands.sysInfo, 3);
  EXPECT_TRUE(window.isVisible());
}

// As on Windows: Enter presses the focused push button, and only a button
// without the focus leaves Enter to "Sys info...".
TEST(MainDialogQt, EnterPressesTheFocusedButton) {
  fakes::RecordingMessageBox messages;
  MainDialog window(messages);
  CountingCommands commands;
  ASSERT_TRUE(window.Start(commands));
  auto* createReport = Control<QPushButton>(window, IDC_CREATE_REPORT);
  // Create report starts disabled, as the first test shows, so it is enabled before it takes the
  // focus.
  createReport->setEnabled(true);
  createReport->setFocus();
  // Focus only sticks in an active window, so the window is activated and the focus waited for
  // before any key is sent.
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(Eventually([&] { return createReport->hasFocus(); }));

  // The key goes to the focused button itself, which must press it and leave Sys info alone.
  QTest::keyClick(createReport, Qt::Key_Return);
  EXPECT_TRUE(Eventually([&] { return commands.createReport == 1; }));
  EXPECT_EQ(commands.sysInfo, 0);

  Control<QWidget>(window, IDC_VERSION_COMBO)->setFocus();
  // With the combo focused, Return falls through to the default button, Sys info.
  QTest::keyClick(&window, Qt::Key_Return);
  EXPECT_EQ(commands.sysInfo, 1);
  EXPECT_EQ(commands.createReport, 1);
}

// A tooltip shows over the window while another window is active, as it
// does over a Windows dialog.
TEST(MainDialogQt, TooltipsShowWhileTheWindowIsInactive) {
  fakes::RecordingMessageBox messages;
  MainDialog window(messages);
  CountingCommands commands;
  ASSERT_TRUE(window.Start(commands));
  // The tooltip is set through the control id, as the logic sets its tooltips.
  window.AddToolTip(IDC_CREATE_REPORT, L"Creates the summary report");
  QWidget other;
  other.show();
  // Qt shows tooltips only over the active window unless a widget has Qt::WA_AlwaysShowToolTips,
  // so the window is made inactive first.
  QApplication::setActiveWindow(&other);
  ASSERT_TRUE(Eventually([&] { return !window.isActiveWindow(); }));

  // The pointer comes to rest on the button, as a user's would.
  auto* createReport = Control<QWidget>(window, IDC_CREATE_REPORT);
  QTest::mouseMove(createReport, createReport->rect().center() - QPoint(2, 0));
  QTest::mouseMove(createReport, createReport->rect().center());
  EXPECT_TRUE(Eventually([] { return QToolTip::isVisible(); }));
  EXPECT_EQ(QToolTip::text(), "Creates the summary report");
  QToolTip::hideText();
}

TEST(MainDialogQt, AltWithTheUnderlinedLetterPressesTheButton) {
  fakes::RecordingMessageBox messages;
  MainDialog window(messages);
  CountingCommands commands;
  ASSERT_TRUE(window.Start(commands));
  // The mnemonics act through the active window's shortcuts, so the test waits until the window is
  // active.
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  QTest::keyClick(&window, Qt::Key_C, Qt::AltModifier);
  // A press that never comes cannot be waited for, so a fixed pause lets any queued press arrive
  // before the count is read.
  QTest::qWait(200);
  EXPECT_EQ(commands.createReport, 0) << "a disabled button ignores its mnemonic";

  Control<QPushButton>(window, IDC_CREATE_REPORT)->setEnabled(true);
  QTest::keyClick(&window, Qt::Key_C, Qt::AltModifier);
  EXPECT_TRUE(Eventually([&] { return commands.createReport == 1; }));
  // Alt+S is the mnemonic of "&Sys info...".
  QTest::keyClick(&window, Qt::Key_S, Qt::AltModifier);
  EXPECT_TRUE(Eventually([&] { return commands.sysInfo == 1; }));
}

TEST(MainDialogQt, ChoosingAVersionAndTheCloseBoxReachTheLogic) {
  RealLogic f;
  ASSERT_TRUE(f.window.Start(f.dialog));
  auto* combo = Control<QComboBox>(f.window, IDC_VERSION_COMBO);
  auto* list = Control<QTreeWidget>(f.window, IDC_STATUS_LIST);
  // The versions are added through the logic-facing selector interface, not the QComboBox
  // directly.
  f.window.VersionSelector().AddString(L"2024.1");
  f.window.VersionSelector().AddString(L"2025.0");
  EXPECT_EQ(combo->currentIndex(), -1) << "adding items selects nothing";
  // With nothing chosen, the logic reports the text "None".
  EXPECT_EQ(f.dialog.GetSelectedVersionText(), L"None");

  combo->setCurrentIndex(1);
  // setCurrentIndex does not emit activated, since Qt emits it only for a user's choice, so the
  // test emits it as a user's pick would.
  emit combo->activated(1);
  EXPECT_EQ(f.dialog.GetSelectedVersionText(), L"2025.0");
  ASSERT_EQ(list->topLevelItemCount(), 1);
  EXPECT_EQ(list->topLevelItem(0)->text(0), "Ok");
  EXPECT_EQ(list->topLevelItem(0)->text(1), "Velotrace version info updated");

  // The close box ends the dialog with the cancel result and makes the logic uninitialise the
  // process once.
  f.window.close();
  EXPECT_FALSE(f.window.isVisible());
  EXPECT_EQ(f.window.result(), kDialogCancel);
  EXPECT_EQ(f.process.uninitializeCalls, 1);
}

TEST(MainDialogQt, MissingConfigShowsTheErrorAndTheWindowNeverAppears) {
  RealLogic f;
  // Opening config.xml fails, so initialisation stops with the error box and Start returns false.
  f.xml.openResult = platform::kFileNotFound;
  EXPECT_FALSE(f.window.Start(f.dialog));
  EXPECT_FALSE(f.window.isVisible());
  ASSERT_EQ(f.messages.shown.size(), 1u);
  EXPECT_EQ(f.messages.shown[0].text,
            L"Error: The 'config.xml' could not be read.  Please make sure this file is available.  "
            L"This program will now close.");
  EXPECT_EQ(f.messages.shown[0].title, L"VeloInspect");
  EXPECT_EQ(f.messages.shown[0].icon, ui::MessageIcon::Error);
  // The list has no columns, since initialisation stopped before setting them up.
  EXPECT_EQ(Control<QTreeWidget>(f.window, IDC_STATUS_LIST)->columnCount(), 0);
}

TEST(MainDialogQt, TheAboutCommandOpensTheAboutBox) {
  RealLogic f;
  ASSERT_TRUE(f.window.Start(f.dialog));
  const QList<QAction*> actions = f.window.SystemMenu()->actions();
  // The system menu holds exactly one added command, the About box.
  ASSERT_EQ(actions.size(), 1);
  EXPECT_EQ(actions[0]->text(), "&About VeloInspect...");

  QString caption;
  QStringList texts;
  // The about box is modal: trigger enters its event loop and returns only once the box closes. A
  // zero-delay timer therefore reads the box from inside that loop and clicks OK to end it.
  QTimer::singleShot(0, [&] {
    QWidget* about = QApplication::activeModalWidget();
    ASSERT_NE(about, nullptr);
    caption = about->windowTitle();
    for (QLabel* label : about->findChildren<QLabel*>()) {
      // Labels without text are left out, so only the version line and the button text are
      // compared.
      if (!label->text().isEmpty()) texts << label->text();
    }
    auto* ok = Control<QPushButton>(*about, IDC_OK_BUTTON);
    ASSERT_NE(ok, nullptr);
    texts << ok->text();
    ok->click();
  });
  actions[0]->trigger();
  EXPECT_EQ(caption, "About VeloInspect");
  EXPECT_EQ(texts, QStringList({"VeloInspect, Version 2.0.1", "OK"}));
}

// The style of a desktop that puts icons on dialog buttons, as KDE's does.
class ButtonsWithIconsStyle final : public QProxyStyle {
 public:
  // Asking for icons on dialog buttons lets the message-box test check that the OK button stays
  // plain even under such a style.
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == QStyle::SH_DialogButtonBox_ButtonsHaveIcons) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }
};

TEST(QtMessageBox, ShowsTheTextTitleAndIconWithOnlyOk) {
  QStyle* previous = QApplication::style();
  // QApplication owns its style and deletes the old one when a new style is set, so only the name
  // is kept and the original is rebuilt from it at the end.
  QString previousName = previous->name();
  QApplication::setStyle(new ButtonsWithIconsStyle);
  ui::qt::QtMessageBox box;
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  QIcon okIcon;
  QTimer::singleShot(0, [&] {
    auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(shown, nullptr);
    title = shown->windowTitle();
    text = shown->text();
    icon = shown->icon();
    buttons = shown->standardButtons();
    okIcon = shown->button(QMessageBox::Ok)->icon();
    shown->accept();
  });
  // Show blocks in the message box's modal loop until the timer has read the box and accepted it.
  box.Show(L"Error: something", L"VeloInspect", ui::MessageIcon::Error);
  EXPECT_EQ(title, "VeloInspect");
  EXPECT_EQ(text, "Error: something");
  // MessageIcon::Error is shown as QMessageBox::Critical.
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  EXPECT_TRUE(okIcon.isNull()) << "the OK button carries no icon of the style's";
  QApplication::setStyle(previousName);
}

}  // namespace
