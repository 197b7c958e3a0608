// The system information dialog of the Windows build: template 129 with its
// category list and detail list, resizable through its size grip. It is
// passive: it shows what the logic hands it and forwards the user's
// selections to the logic's handlers. Esc, Enter and the close box close it.
#pragma once

#include "app/resizer.h"
#include "ui/sysinfo_dlg.h"
#include "win32/dialog.h"
#include "win32/resizable_layout.h"
#include "win32/win32_controls.h"

namespace ui::win32 {

class SysInfoDialog final : public Dialog, public ui::SysInfoDialogView {
 public:
  explicit SysInfoDialog(HINSTANCE instance);

  INT_PTR Run(HWND parent, CSysInfoDlg& logic);

  ui::ListBox& CategoryList() override { return categories_; }
  ui::DetailListView& DetailList() override { return details_; }
  void RunExtensionsDialog(const std::wstring& extensionsText) override;
  void SetClipboardText(const std::wstring& text) override;

 protected:
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnInitDialog();
  void OnItemChanged(const NMLISTVIEW& change);
  // The detail list's notifications: selection changes and Ctrl+C.
  bool OnDetailListNotify(const NMHDR& header);
  // The context menu of the detail list, at a point on the screen or, from
  // the keyboard, at the list's first selected row.
  void ShowContextMenu(LPARAM point);
  // The tooltip of a cut cell: its whole text, or none.
  void OnToolTipText(NMTTDISPINFOW& info);
  // The cell under the pointer; a new one asks the tooltip for its text.
  void OnDetailListMouseMove(LPARAM point);
  static LRESULT CALLBACK DetailListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                         DWORD_PTR self);

  CSysInfoDlg* logic_ = nullptr;
  HWND toolTip_ = nullptr;
  std::wstring toolTipText_;
  // The cell the pointer was last over, as row and column; -1 for none.
  int hotRow_ = -1;
  int hotColumn_ = -1;
  Win32ListBox categories_;
  Win32DetailListView details_;
  ResizableLayout layout_;
};

}  // namespace ui::win32
