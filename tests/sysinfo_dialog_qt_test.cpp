/*
 * Drives the Qt system information dialog and its OpenGL extensions dialog through real widgets,
 * key presses, mouse clicks and the clipboard. A Fixture fills a model in ModelParent, starts the
 * CSysInfoDlg logic over a SysInfoDialog window, shows it and finds both lists by their control
 * ids. RunExtensionsDialog and RunSysInfoDialog block in a modal loop, so a zero-interval or
 * single-shot timer inspects and closes the dialog from inside that loop, either through
 * ExtensionsDialogCloser or inline. Sizes and positions are checked through DialogUnits built from
 * the window's font, so the expectations follow the template at any font.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>
#include <QListWidget>
#include <QSizeGrip>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "fakes/fake_controls.h"
#include "ui/category_entries.h"
#include "qt/dialog_units.h"
#include "qt/main_dialog_qt.h"
#include "qt/opengl_extensions_dialog_qt.h"
#include "qt/sysinfo_dialog_qt.h"
#include "ui/resource.h"
#include "ui/sysinfo_dlg.h"

namespace {

using ui::qt::FindControl;
using ui::qt::SysInfoDialog;

// qobject_cast gives null when the control found is missing or not of type T, so callers check the
// pointer before using it.
template <typename T>
T* Control(const QWidget& dialog, int id) {
  return qobject_cast<T*>(FindControl(&dialog, id));
}

// Answers the logic's category queries from its own model, so a test can add a result and refill
// the list to see it.
class ModelParent final : public ui::CategorySource {
 public:
  CSysInfo model;
  void GetCategoryEntries(std::int32_t category, InfoEntryList& entries) override {
    ui::GetCategoryEntries(model, category, entries);
  }
};

// Each item's text in row order; Column does the same for one column of a tree's top-level rows.
QStringList Texts(const QListWidget& list) {
  QStringList texts;
  for (int i = 0; i < list.count(); ++i) texts << list.item(i)->text();
  return texts;
}

QStringList Column(const QTreeWidget& tree, int column) {
  QStringList texts;
  for (int i = 0; i < tree.topLevelItemCount(); ++i) texts << tree.topLevelItem(i)->text(column);
  return texts;
}

// Closes every extensions dialog that opens while it runs, and remembers
// what each one showed.
class ExtensionsDialogCloser {
 public:
  ExtensionsDialogCloser() {
    // With a zero interval the timer fires on every pass of the event loop, including the nested
    // loop a modal dialog runs, so it catches the dialog as soon as it is active.
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* dialog = dynamic_cast<ui::qt::OpenGLExtensionsDialog*>(QApplication::activeModalWidget());
      // Any other modal widget, or none, is left alone, so the closer can run for a whole test.
      if (!dialog) return;
      auto* list = Control<QListWidget>(*dialog, IDC_EXTENSION_LIST);
      // When the list cannot be found a marker entry is recorded instead, so the expectation on
      // the shown names fails visibly rather than crashing.
      shown.push_back(list ? Texts(*list) : QStringList{QStringLiteral("no list 1004")});
      if (inspect) inspect(*dialog);
      // Rejecting ends the modal loop, so the blocking call that opened the dialog returns.
      dialog->reject();
    });
    timer_.start();
  }
  std::vector<QStringList> shown;
  // Optional hook run on each caught dialog before it is closed.
  std::function<void(ui::qt::OpenGLExtensionsDialog&)> inspect;

 private:
  QTimer timer_;
};

struct Fixture {
  explicit Fixture(const std::wstring& versionText = L"velotrace 2024") {
    parent.model.AddResult(L"Processor", L"Some CPU", CategoryHardware);
    // The entry whose selection opens the extensions dialog; its value is empty.
    parent.model.AddResult(L"OpenGL extensions (click here for list)", L"", CategoryHardware);
    // A raw timestamp the dialog shows as "06/15/2023".
    parent.model.AddResult(L"Graphics driver date", L"20230615000000.000000-000", CategoryHardware);
    parent.model.AddResult(L"Operating system", L"Windows 11", CategoryOperatingSystem);
    parent.model.AddResult(L"Version", L"2024", CategoryProduct);
    parent.model.AddResult(L"module.dll", L"1.2.3.4", CategoryAddIn);
    // Has a duplicate, a lower-case name and extra spaces; the extensions test expects them sorted
    // with the duplicate kept and the empty pieces dropped.
    logic.extensionsText = L"GL_EXT_b  GL_ARB_a gl_lower GL_ARB_a ";
    // With "for solidworks" in it the category list gains the add-in category.
    logic.versionText = versionText;
    // Started before being shown, so the lists are filled by the time the test reads them.
    window.Start(logic);
    window.show();
    categories = Control<QListWidget>(window, IDC_CATEGORY_LIST);
    details = Control<QTreeWidget>(window, IDC_DETAIL_LIST);
  }

  void ClickRow(int row) {
    // Clicks the centre of the row in viewport coordinates, which selects that row alone.
    const QRect rect = details->visualItemRect(details->topLevelItem(row));
    QTest::mouseClick(details->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
  }

  // Declaration order matters: parent and window exist before logic is built from them.
  ModelParent parent;
  SysInfoDialog window{nullptr};
  CSysInfoDlg logic{window, &parent};
  QListWidget* categories = nullptr;
  QTreeWidget* details = nullptr;
};

TEST(SysInfoDialogQt, ShowsTheTemplateControlsAndTheHardwareCategory) {
  Fixture f;
  ASSERT_TRUE(f.categories && f.details);
  EXPECT_EQ(f.window.windowTitle(), "Velotrace System Info");

  const ui::qt::DialogUnits du(f.window.font());
  // The window takes the template's size in dialog units, and that size is also its minimum.
  EXPECT_EQ(f.window.size(), QSize(du.X(408), du.Y(292)));
  EXPECT_EQ(f.window.minimumSize(), f.window.size());
  EXPECT_EQ(f.categories->geometry(), du.Rect(9, 10, 106, 275));
  EXPECT_EQ(f.details->geometry(), du.Rect(122, 10, 279, 275));
  EXPECT_EQ(f.categories->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_EQ(f.details->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_TRUE(f.details->allColumnsShowFocus()) << "selection covers the whole row";

  EXPECT_EQ(Texts(*f.categories), QStringList({"Hardware", "Operating system", "Velotrace"}));
  // Each row carries its category number, starting at 1 for the first row.
  for (int i = 0; i < f.categories->count(); ++i) EXPECT_EQ(f.categories->item(i)->data(Qt::UserRole).toInt(), i + 1);
  EXPECT_EQ(f.categories->currentRow(), 0);
  EXPECT_TRUE(f.categories->item(0)->isSelected());

  ASSERT_EQ(f.details->columnCount(), 2);
  EXPECT_EQ(f.details->headerItem()->text(0), "Item");
  EXPECT_EQ(f.details->headerItem()->text(1), "Value");
  // Each column starts at half the list's width.
  EXPECT_EQ(f.details->columnWidth(0), f.details->width() / 2);
  EXPECT_EQ(f.details->columnWidth(1), f.details->width() / 2);
  EXPECT_EQ(Column(*f.details, 0),
            QStringList({"Processor", "OpenGL extensions (click here for list)", "Graphics driver date"}));
  EXPECT_EQ(Column(*f.details, 1), QStringList({"Some CPU", "", "06/15/2023"}));
  // Only the category is selected at start; no detail row is.
  EXPECT_TRUE(f.details->selectedItems().isEmpty());

  EXPECT_EQ(f.window.focusWidget(), f.categories);
  QTest::keyClick(f.categories, Qt::Key_Tab);
  EXPECT_EQ(f.window.focusWidget(), f.details) << "tab order is template order";
}

// The tooltip a cell shows as the pointer rests on it, or "" for none.
QString ToolTipOver(QTreeWidget& tree, int row, int column) {
  // An earlier tooltip is hidden first and awaited, for up to 2 seconds, so the poll below cannot
  // mistake it for the new one.
  QToolTip::hideText();
  QElapsedTimer hiding;
  hiding.start();
  while (QToolTip::isVisible() && hiding.elapsed() < 2000) QTest::qWait(10);
  const QRect cell = tree.visualRect(tree.model()->index(row, column));
  // A ToolTip help event at the cell's centre stands for the pointer resting there; it carries
  // both viewport and global positions.
  QHelpEvent rest(QEvent::ToolTip, cell.center(), tree.viewport()->mapToGlobal(cell.center()));
  QApplication::sendEvent(tree.viewport(), &rest);
  QElapsedTimer waited;
  waited.start();
  while (!QToolTip::isVisible() && waited.elapsed() < 1000) QTest::qWait(10);
  const QString text = QToolTip::isVisible() ? QToolTip::text() : QString();
  QToolTip::hideText();
  return text;
}

TEST(SysInfoDialogQt, AValueCutByItsColumnShowsWholeInATooltip) {
  Fixture f;
  const QString folder =
      "C:\\Program Files\\Velotrace\\Velotrace 2024 SP5 Premium, in a folder named longer than its column\\bin";
  f.parent.model.AddResult(L"Installation folder", folder.toStdWString(), CategoryHardware);
  f.logic.FillDetailList();
  ASSERT_EQ(f.details->topLevelItemCount(), 4);
  EXPECT_EQ(ToolTipOver(*f.details, 3, 1), folder);
  EXPECT_EQ(ToolTipOver(*f.details, 0, 1), "") << "a value that fits shows no tooltip";
  EXPECT_EQ(ToolTipOver(*f.details, 0, 0), "");
  // The column is made wider than the whole text by 40 pixels, so the value is no longer cut.
  f.details->setColumnWidth(1, f.details->fontMetrics().horizontalAdvance(folder) + 40);
  EXPECT_EQ(ToolTipOver(*f.details, 3, 1), "") << "widened until it fits";
}

TEST(SysInfoDialogQt, CtrlCAndTheContextMenuCopyTheSelectedRows) {
  Fixture f;
  const std::wstring folder = L"C:\\Program Files\\Velotrace\\Velotrace 2024 SP5 Premium, in a long folder\\bin";
  f.parent.model.AddResult(L"Installation folder", folder, CategoryHardware);
  f.logic.FillDetailList();
  f.ClickRow(0);
  const QRect last = f.details->visualItemRect(f.details->topLevelItem(3));
  // Ctrl-click adds row 3 to row 0, giving two selected rows with row 1 and row 2 between them
  // unselected.
  QTest::mouseClick(f.details->viewport(), Qt::LeftButton, Qt::ControlModifier, last.center());
  // Cleared first, so text left over from an earlier test cannot satisfy the check.
  QApplication::clipboard()->clear();
  QTest::keyClick(f.details, Qt::Key_C, Qt::ControlModifier);
  // Each selected row becomes "name - value" and a line feed, in row order.
  EXPECT_EQ(QApplication::clipboard()->text().toStdWString(),
            L"Processor - Some CPU\nInstallation folder - " + folder + L"\n");

  EXPECT_EQ(f.details->contextMenuPolicy(), Qt::ActionsContextMenu);
  const QList<QAction*> actions = f.details->actions();
  ASSERT_EQ(actions.size(), 1);
  EXPECT_EQ(actions[0]->text(), "&Copy");
  f.ClickRow(2);
  // Triggering the single action copies only the row selected now, row 2.
  actions[0]->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), "Graphics driver date - 06/15/2023\n");
}

TEST(SysInfoDialogQt, TheAddInEditionAddsItsCategory) {
  Fixture f(L"velotrace 2024 for solidworks");
  EXPECT_EQ(Texts(*f.categories),
            QStringList({"Hardware", "Operating system", "Velotrace", "Velotrace for SOLIDWORKS"}));
  // The added row carries the add-in category number, not its row index plus one.
  EXPECT_EQ(f.categories->item(3)->data(Qt::UserRole).toInt(), CategoryAddIn);
}

TEST(SysInfoDialogQt, SelectingACategoryWithMouseOrKeysShowsItsEntries) {
  Fixture f(L"velotrace 2024 for solidworks");
  f.categories->setFocus();
  // Row 2 is the product category, whose one entry is "Version"; Up then reaches the operating
  // system and End the add-in category.
  QTest::mouseClick(f.categories->viewport(), Qt::LeftButton, Qt::NoModifier,
                    f.categories->visualItemRect(f.categories->item(2)).center());
  EXPECT_EQ(Column(*f.details, 0), QStringList({"Version"}));
  QTest::keyClick(f.categories, Qt::Key_Up);
  EXPECT_EQ(Column(*f.details, 0), QStringList({"Operating system"}));
  EXPECT_EQ(Column(*f.details, 1), QStringList({"Windows 11"}));
  QTest::keyClick(f.categories, Qt::Key_End);
  EXPECT_EQ(Column(*f.details, 0), QStringList({"module.dll"}));
}

TEST(SysInfoDialogQt, TheListEntryOpensTheExtensionsDialogOncePerNewSelection) {
  Fixture f;
  ExtensionsDialogCloser closer;
  const int listRow = 1;
  f.details->setFocus();

  // Row 0 is not the list entry, so nothing opens.
  f.ClickRow(0);
  EXPECT_TRUE(closer.shown.empty());
  QTest::keyClick(f.details, Qt::Key_Down);
  ASSERT_TRUE(f.details->topLevelItem(listRow)->isSelected());
  ASSERT_EQ(closer.shown.size(), 1u) << "the arrow key onto the entry opens the list once";
  // Sorted by character code, so upper case comes before "gl_lower".
  EXPECT_EQ(closer.shown[0], QStringList({"GL_ARB_a", "GL_ARB_a", "GL_EXT_b", "gl_lower"}));

  f.ClickRow(listRow);
  // A click on the row already selected does not open the list again; only a new selection does.
  EXPECT_EQ(closer.shown.size(), 1u) << "clicking it while it stays selected opens nothing";
  QTest::keyClick(f.details, Qt::Key_Down);
  QTest::keyClick(f.details, Qt::Key_Up);
  EXPECT_EQ(closer.shown.size(), 2u) << "leaving it and coming back opens the list again";
  f.ClickRow(2);
  f.ClickRow(listRow);
  EXPECT_EQ(closer.shown.size(), 3u) << "and so does a mouse click after another entry";
}

TEST(SysInfoDialogQt, TheExtensionsDialogShowsTheNamesWithoutSelectingAny) {
  Fixture f;
  ExtensionsDialogCloser closer;
  QSize size, fixedMaximum;
  QString caption;
  QStringList selectedAfterClick;
  closer.inspect = [&](ui::qt::OpenGLExtensionsDialog& dialog) {
    caption = dialog.windowTitle();
    size = dialog.size();
    fixedMaximum = dialog.maximumSize();
    auto* list = Control<QListWidget>(dialog, IDC_EXTENSION_LIST);
    // Clicking an item must leave the list with no selection.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(1)).center());
    for (QListWidgetItem* item : list->selectedItems()) selectedAfterClick << item->text();
  };
  f.window.RunExtensionsDialog(L"GL_b GL_a");
  ASSERT_EQ(closer.shown.size(), 1u);
  EXPECT_EQ(closer.shown[0], QStringList({"GL_a", "GL_b"}));
  EXPECT_EQ(caption, "OpenGL Extensions");
  const ui::qt::DialogUnits du(f.window.font());
  EXPECT_EQ(size, QSize(du.X(309), du.Y(178)));
  // The maximum equals the size, so the dialog cannot be resized.
  EXPECT_EQ(fixedMaximum, size) << "the dialog cannot be resized";
  EXPECT_TRUE(selectedAfterClick.isEmpty());

  // Text of spaces only gives an empty list.
  f.window.RunExtensionsDialog(L"   ");
  ASSERT_EQ(closer.shown.size(), 2u);
  EXPECT_TRUE(closer.shown[1].isEmpty());
}

TEST(SysInfoDialogQt, EscEnterAndTheCloseBoxCloseBothDialogs) {
  struct Case {
    const char* name;
    std::function<void(QDialog&)> close;
  };
  const Case cases[] = {
      {"Esc", [](QDialog& d) { QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_Escape); }},
      {"Enter", [](QDialog& d) { QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_Return); }},
      {"keypad Enter",
       [](QDialog& d) { QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_Enter, Qt::KeypadModifier); }},
      {"close box", [](QDialog& d) { d.close(); }},
  };
  for (const Case& c : cases) {
    Fixture f;
    // The window is shown again for the second focus because the first close hid it.
    for (QWidget* focus : {static_cast<QWidget*>(f.categories), static_cast<QWidget*>(f.details)}) {
      f.window.show();
      focus->setFocus();
      ASSERT_TRUE(f.window.isVisible());
      c.close(f.window);
      EXPECT_FALSE(f.window.isVisible()) << c.name << " with the focus on " << focus->objectName().toStdString();
    }

    bool closed = false;
    // Runs inside the extensions dialog's modal loop, closes the dialog the case's way and records
    // whether it is hidden.
    QTimer::singleShot(0, [&] {
      auto* dialog = dynamic_cast<ui::qt::OpenGLExtensionsDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      c.close(*dialog);
      closed = !dialog->isVisible();
    });
    QTimer failsafe;
    // If the case's method does not close the dialog, any modal widget is hidden after 500 ms so
    // the blocking call returns; closed then stays false.
    failsafe.setInterval(500);
    QObject::connect(&failsafe, &QTimer::timeout, [] {
      if (QWidget* modal = QApplication::activeModalWidget()) modal->hide();
    });
    failsafe.start();
    f.window.RunExtensionsDialog(L"GL_a");
    EXPECT_TRUE(closed) << c.name << " closes the extensions dialog";
  }
}

TEST(SysInfoDialogQt, ResizingWidensTheDetailListAndKeepsTheCategoryListsWidth) {
  Fixture f;
  const QRect categoriesBefore = f.categories->geometry(), detailsBefore = f.details->geometry();
  const int column0 = f.details->columnWidth(0), column1 = f.details->columnWidth(1);

  // Grown by 100 by 50 pixels: the category list gains only height, the detail list both width and
  // height.
  f.window.resize(f.window.size() + QSize(100, 50));
  EXPECT_EQ(f.categories->geometry(), categoriesBefore.adjusted(0, 0, 0, 50));
  EXPECT_EQ(f.details->geometry(), detailsBefore.adjusted(0, 0, 100, 50));
  // The gap between the two lists stays as it was.
  EXPECT_EQ(f.details->x() - (f.categories->x() + f.categories->width()),
            detailsBefore.x() - (categoriesBefore.x() + categoriesBefore.width()));
  // The columns keep their widths; only the list around them grows.
  EXPECT_EQ(f.details->columnWidth(0), column0);
  EXPECT_EQ(f.details->columnWidth(1), column1);
  auto* grip = f.window.findChild<QSizeGrip*>();
  ASSERT_NE(grip, nullptr);
  // The size grip sits in the window's bottom-right corner.
  EXPECT_EQ(grip->geometry().bottomRight(), f.window.rect().bottomRight());

  // Shrinking back by the same amount restores both lists exactly.
  f.window.resize(f.window.size() - QSize(100, 50));
  EXPECT_EQ(f.categories->geometry(), categoriesBefore);
  EXPECT_EQ(f.details->geometry(), detailsBefore);
}

TEST(MainDialogQt, RunsTheSystemInformationDialogModallyOverTheModel) {
  fakes::RecordingMessageBox messages;
  ui::qt::MainDialog main(messages);
  ModelParent parent;
  parent.model.AddResult(L"Graphics driver date", L"20230615000000.000000-000", CategoryHardware);
  QString caption;
  QStringList categories, rows;
  bool hasParent = false;
  // Fires inside the modal loop, records what the dialog shows, then closes it with Esc so
  // RunSysInfoDialog returns.
  QTimer::singleShot(0, [&] {
    auto* dialog = dynamic_cast<SysInfoDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    hasParent = dialog->parentWidget() == &main;
    caption = dialog->windowTitle();
    categories = Texts(*Control<QListWidget>(*dialog, IDC_CATEGORY_LIST));
    rows = Column(*Control<QTreeWidget>(*dialog, IDC_DETAIL_LIST), 1);
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  main.RunSysInfoDialog(parent, L"GL_a", L"velotrace 2024 for solidworks");
  EXPECT_TRUE(hasParent);
  EXPECT_EQ(caption, "Velotrace System Info");
  EXPECT_EQ(categories.size(), 4);
  // Only the formatted date appears, since the model holds a single hardware result.
  EXPECT_EQ(rows, QStringList({"06/15/2023"}));
  // The model's own entry also reads the formatted date after the dialog has run.
  EXPECT_EQ(parent.model.results[0]->entries[0].value, L"06/15/2023");
  // After it returns, no SysInfoDialog remains among the main dialog's children.
  EXPECT_EQ(main.findChild<SysInfoDialog*>(), nullptr) << "the dialog is destroyed when it closes";
}

}  // namespace
