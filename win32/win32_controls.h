// The core's control interfaces over real Win32 controls.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "app/resizer.h"
#include "ui/controls.h"

namespace ui::win32 {

class Win32ComboBox final : public ComboBox {
 public:
  void Attach(HWND combo) { combo_ = combo; }
  int GetCurSel() const override;
  void SetCurSel(int index) override;
  int GetCount() const override;
  std::wstring GetItemText(int index) const override;
  int AddString(const std::wstring& text) override;

 private:
  HWND combo_ = nullptr;
};

class Win32ListView final : public ListView {
 public:
  void Attach(HWND list, HINSTANCE instance) {
    list_ = list;
    instance_ = instance;
  }
  int GetWindowWidth() const override;
  void InsertColumn(int index, const std::wstring& heading, int width) override;
  bool AttachStatusImages() override;
  // The window's DPI changed to this one.
  bool AttachStatusImagesForDpi(UINT dpi);
  int GetItemCount() const override;
  void DeleteAllItems() override;
  void InsertItem(int row, const std::wstring& text, int image) override;
  void SetItemText(int row, int column, const std::wstring& text) override;
  void SetItemImage(int row, int image) override;
  void SetItemToolTip(int row, const std::wstring& text) override;
  void RepaintNow(int row) override;

 private:
  // The band of a row across the whole list, in the list's coordinates.
  RECT RowBand(int row) const;
  // Rows move when rows are added above them or the list scrolls.
  void MoveToolBands();

  HWND list_ = nullptr;
  HINSTANCE instance_ = nullptr;
  // The rows' tooltips: a tooltip control of the list's own, whose tools
  // are the rows that have a text, each tool's id the row's index plus one.
  HWND toolTip_ = nullptr;
  std::vector<int> rowsWithToolTips_;
  // Owned by the list view once attached: a list view without
  // LVS_SHAREIMAGELISTS destroys its image lists when it goes.
  HIMAGELIST images_ = nullptr;
};

class Win32ListBox final : public ListBox {
 public:
  void Attach(HWND list) { list_ = list; }
  int AddString(const std::wstring& text) override;
  void SetItemData(int index, std::intptr_t data) override;
  std::intptr_t GetItemData(int index) const override;
  void SetCurSel(int index) override;
  int GetCurSel() const override;
  int GetCount() const override;

 private:
  HWND list_ = nullptr;
};

class Win32DetailListView final : public DetailListView {
 public:
  void Attach(HWND list) { list_ = list; }
  int GetWindowWidth() const override;
  void SetFullRowSelect() override;
  void InsertColumn(int index, const std::wstring& heading, int width) override;
  int GetItemCount() const override;
  void DeleteAllItems() override;
  void InsertItem(int row, const std::wstring& text) override;
  void SetItemText(int row, int column, const std::wstring& text) override;
  std::wstring GetItemText(int row, int column) const override;
  std::vector<int> GetSelectedRows() const override;

  HWND Handle() const { return list_; }
  // Whether the cell's text is wider than its column leaves room for, so
  // that the list shows it cut, ending in "...".
  bool IsCut(int row, int column) const;

 private:
  HWND list_ = nullptr;
};

class Win32Button final : public Button {
 public:
  void Attach(HWND button) { button_ = button; }
  void Enable(bool enabled) override;
  bool IsEnabled() const override;

 private:
  HWND button_ = nullptr;
};

class Win32MessageBox final : public MessageBoxes {
 public:
  void SetOwner(HWND owner) { owner_ = owner; }
  void Show(const std::wstring& text, const std::wstring& title, MessageIcon icon) override;

 private:
  HWND owner_ = nullptr;
};

// A dialog as the resizer sees it, moving its controls in one deferred batch.
class Win32ResizableWindow final : public app::ResizableWindow {
 public:
  void Attach(HWND dialog) { dialog_ = dialog; }
  app::Rect ClientRect() const override;
  std::optional<app::Rect> ControlRect(std::int32_t id) const override;
  void MoveControls(const std::vector<app::ControlPlacement>& placements) override;

 private:
  HWND dialog_ = nullptr;
};

}  // namespace ui::win32
