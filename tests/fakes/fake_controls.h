// In-memory controls and a main dialog window that records what the logic
// does to them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/main_dialog_view.h"
#include "ui/controls.h"

namespace fakes {

// Items and selection are plain fields that tests set and read. SetCurSel stores any index
// unchecked, and GetItemText uses at(), so an out-of-range index throws.
class FakeComboBox final : public ui::ComboBox {
 public:
  std::vector<std::wstring> items;
  int selected = -1;

  int GetCurSel() const override { return selected; }
  void SetCurSel(int index) override { selected = index; }
  int GetCount() const override { return static_cast<int>(items.size()); }
  std::wstring GetItemText(int index) const override { return items.at(static_cast<std::size_t>(index)); }
  // Appends and returns the new item's index, 0 for the first.
  int AddString(const std::wstring& text) override {
    items.push_back(text);
    return static_cast<int>(items.size()) - 1;
  }
};

class FakeListView final : public ui::ListView {
 public:
  // Column 0 of a row is its status text; every other column writes the description.
  struct Row {
    std::wstring status;
    std::wstring description;
    int image = ui::kNoImage;
    std::wstring toolTip;
  };
  struct Column {
    std::wstring heading;
    int width = 0;
  };

  // The width GetWindowWidth reports; tests can change it to see how columns are sized.
  int windowWidth = 565;
  bool imagesAvailable = true;
  bool imagesAttached = false;
  std::vector<Column> columns;
  std::vector<Row> rows;
  int repaints = 0;

  int GetWindowWidth() const override { return windowWidth; }
  void InsertColumn(int index, const std::wstring& heading, int width) override {
    columns.insert(columns.begin() + index, Column{heading, width});
  }
  // Returns imagesAvailable and records the same value, so a test can make images fail and check
  // what was attached.
  bool AttachStatusImages() override { return imagesAttached = imagesAvailable; }
  int GetItemCount() const override { return static_cast<int>(rows.size()); }
  void DeleteAllItems() override { rows.clear(); }
  // The new row takes the text as its status, with an empty description and tooltip.
  void InsertItem(int row, const std::wstring& text, int image) override {
    rows.insert(rows.begin() + row, Row{text, L"", image, L""});
  }
  // Rows past the end are ignored; column 0 sets the status and any other column sets the
  // description.
  void SetItemText(int row, int column, const std::wstring& text) override {
    if (row >= GetItemCount()) return;
    (column == 0 ? rows[static_cast<std::size_t>(row)].status : rows[static_cast<std::size_t>(row)].description) = text;
  }
  void SetItemImage(int row, int image) override {
    if (row < GetItemCount()) rows[static_cast<std::size_t>(row)].image = image;
  }
  void SetItemToolTip(int row, const std::wstring& text) override {
    if (row < GetItemCount()) rows[static_cast<std::size_t>(row)].toolTip = text;
  }
  // Counts repaints and ignores the argument.
  void RepaintNow(int) override { ++repaints; }
};

class FakeButton final : public ui::Button {
 public:
  // The starting state is chosen per button, as the main dialog fake does for its two buttons.
  explicit FakeButton(bool initiallyEnabled) : enabled(initiallyEnabled) {}
  bool enabled;
  void Enable(bool e) override { enabled = e; }
  bool IsEnabled() const override { return enabled; }
};

// Keeps every message in the order it was shown, so tests can check text, title and icon.
class RecordingMessageBox final : public ui::MessageBoxes {
 public:
  struct Shown {
    std::wstring text;
    std::wstring title;
    ui::MessageIcon icon;
  };
  std::vector<Shown> shown;
  void Show(const std::wstring& text, const std::wstring& title, ui::MessageIcon icon) override {
    shown.push_back(Shown{text, title, icon});
  }
};

class FakeListBox final : public ui::ListBox {
 public:
  struct Item {
    std::wstring text;
    std::intptr_t data = 0;
  };
  std::vector<Item> items;
  int selected = -1;

  int AddString(const std::wstring& text) override {
    items.push_back(Item{text, 0});
    return static_cast<int>(items.size()) - 1;
  }
  void SetItemData(int index, std::intptr_t data) override { items.at(static_cast<std::size_t>(index)).data = data; }
  std::intptr_t GetItemData(int index) const override { return items.at(static_cast<std::size_t>(index)).data; }
  // An index at or past the item count becomes -1: with 2 items, SetCurSel(5) leaves nothing
  // selected.
  void SetCurSel(int index) override { selected = index < GetCount() ? index : -1; }
  int GetCurSel() const override { return selected; }
  int GetCount() const override { return static_cast<int>(items.size()); }
};

class FakeDetailListView final : public ui::DetailListView {
 public:
  struct Column {
    std::wstring heading;
    int width = 0;
  };
  int windowWidth = 0;
  bool fullRowSelect = false;
  std::vector<Column> columns;
  // Each row's texts by column.
  std::vector<std::vector<std::wstring>> rows;
  // Set directly by tests; GetSelectedRows returns it as it stands.
  std::vector<int> selected;

  int GetWindowWidth() const override { return windowWidth; }
  void SetFullRowSelect() override { fullRowSelect = true; }
  void InsertColumn(int index, const std::wstring& heading, int width) override {
    columns.insert(columns.begin() + index, Column{heading, width});
  }
  int GetItemCount() const override { return static_cast<int>(rows.size()); }
  void DeleteAllItems() override {
    rows.clear();
    // The selection is cleared together with the rows, so no selected index outlives them.
    selected.clear();
  }
  void InsertItem(int row, const std::wstring& text) override {
    rows.insert(rows.begin() + row, std::vector<std::wstring>{text});
  }
  std::vector<int> GetSelectedRows() const override { return selected; }
  // Grows the row's cells to reach the column: a row with one cell written at column 2 gets three
  // cells, the middle one empty.
  void SetItemText(int row, int column, const std::wstring& text) override {
    auto& cells = rows.at(static_cast<std::size_t>(row));
    if (cells.size() <= static_cast<std::size_t>(column)) cells.resize(static_cast<std::size_t>(column) + 1);
    cells[static_cast<std::size_t>(column)] = text;
  }
  std::wstring GetItemText(int row, int column) const override {
    // Negative or out-of-range rows and columns, and cells never written, read as empty text.
    if (row < 0 || row >= GetItemCount() || column < 0) return std::wstring();
    const auto& cells = rows[static_cast<std::size_t>(row)];
    return static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)] : std::wstring();
  }
};

class FakeMainDialogView final : public app::MainDialogView {
 public:
  FakeComboBox versionSelector;
  FakeListView statusList;
  // The report button starts disabled and the system-information button enabled.
  FakeButton createReport{false};
  FakeButton sysInfo{true};
  RecordingMessageBox messages;
  std::vector<std::pair<unsigned, std::wstring>> systemMenu;
  bool toolTipsAvailable = true;
  std::vector<std::pair<int, std::wstring>> toolTips;
  int aboutBoxes = 0;
  // Keeps the parent by address, so it can only be read while the caller's object is still alive.
  struct SysInfoOpening {
    ui::CategorySource* parent;
    std::wstring extensionsText;
    std::wstring versionText;
  };
  std::vector<SysInfoOpening> sysInfoDialogs;
  std::vector<int> endResults;

  ui::ComboBox& VersionSelector() override { return versionSelector; }
  ui::ListView& StatusList() override { return statusList; }
  ui::Button& CreateReportButton() override { return createReport; }
  ui::Button& SysInfoButton() override { return sysInfo; }
  ui::MessageBoxes& Messages() override { return messages; }
  // Records the command and returns true on every call, so menu setup cannot fail here.
  bool AppendSystemMenuCommand(unsigned id, const std::wstring& text) override {
    systemMenu.emplace_back(id, text);
    return true;
  }
  // Setting toolTipsAvailable to false makes CreateToolTips fail, so tests can check what happens
  // with no tooltips.
  bool CreateToolTips() override { return toolTipsAvailable; }
  void AddToolTip(int controlId, const std::wstring& text) override { toolTips.emplace_back(controlId, text); }
  void ShowAboutBox() override { ++aboutBoxes; }
  void RunSysInfoDialog(ui::CategorySource& parent, const std::wstring& extensionsText,
                        const std::wstring& versionText) override {
    sysInfoDialogs.push_back(SysInfoOpening{&parent, extensionsText, versionText});
  }
  void EndDialog(int result) override { endResults.push_back(result); }
  // A fixed non-zero handle; it is not tied to any real window.
  std::uintptr_t NativeHandle() const override { return 0x77; }
};

}  // namespace fakes
