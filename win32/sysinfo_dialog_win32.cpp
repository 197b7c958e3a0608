#include "win32/sysinfo_dialog_win32.h"

#include <windowsx.h>

#include <cstring>
#include <string>
#include <vector>

#include "ui/resource.h"
#include "win32/opengl_extensions_dialog_win32.h"

namespace ui::win32 {

namespace {

constexpr UINT_PTR kCopyCommand = 1;
constexpr UINT_PTR kDetailListSubclass = 1;

}  // namespace

SysInfoDialog::SysInfoDialog(HINSTANCE instance) : Dialog(instance, IDD_SYSINFO_DIALOG) {}

INT_PTR SysInfoDialog::Run(HWND parent, CSysInfoDlg& logic) {
  logic_ = &logic;
  const INT_PTR result = DoModal(parent);
  logic_ = nullptr;
  return result;
}

void SysInfoDialog::RunExtensionsDialog(const std::wstring& extensionsText) {
  OpenGLExtensionsDialog dialog(Instance());
  dialog.Run(Handle(), extensionsText);
}

INT_PTR SysInfoDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog();
      return TRUE;
    case WM_COMMAND:
      // The dialog has no buttons: Enter arrives as IDOK, and Esc and the
      // close box as IDCANCEL.
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(Handle(), LOWORD(wParam));
        return TRUE;
      }
      if (LOWORD(wParam) == IDC_CATEGORY_LIST && HIWORD(wParam) == LBN_SELCHANGE && logic_) {
        logic_->OnCategorySelected();
        return TRUE;
      }
      return FALSE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->hwndFrom == toolTip_ && header->code == TTN_GETDISPINFOW) {
        OnToolTipText(*reinterpret_cast<NMTTDISPINFOW*>(lParam));
        return TRUE;
      }
      if (header->idFrom != IDC_DETAIL_LIST || !OnDetailListNotify(*header)) return FALSE;
      SetWindowLongPtrW(Handle(), DWLP_MSGRESULT, 0);
      return TRUE;
    }
    case WM_CONTEXTMENU:
      if (reinterpret_cast<HWND>(wParam) != details_.Handle()) return FALSE;
      ShowContextMenu(lParam);
      return TRUE;
    case WM_SIZE:
      layout_.OnSize();
      return TRUE;
    case WM_GETMINMAXINFO:
      layout_.OnGetMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(lParam));
      return FALSE;
    case WM_DPICHANGED:
      layout_.OnDpiChanged(HIWORD(wParam));
      return FALSE;
    default:
      return FALSE;
  }
}

void SysInfoDialog::OnInitDialog() {
  HWND dialog = Handle();
  // The resizer captures the template's rectangles before anything else,
  // and the dialog's initial size is the smallest it may become.
  layout_.Init(dialog, app::SysInfoDialogResizeRules());

  categories_.Attach(GetDlgItem(dialog, IDC_CATEGORY_LIST));
  details_.Attach(GetDlgItem(dialog, IDC_DETAIL_LIST));

  layout_.CreateSizeGrip(Instance());

  // One tool is the whole detail list, its text asked for each time it
  // shows. The tooltip subclasses the list for the mouse messages that a
  // modal dialog's loop does not relay; the dialog's own subclass tells it
  // when the pointer enters another cell.
  toolTip_ = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr, Instance(), nullptr);
  if (toolTip_) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = dialog;
    tool.uId = reinterpret_cast<UINT_PTR>(details_.Handle());
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // A whole installation folder on one line, up to the screen's width.
    SendMessageW(toolTip_, TTM_SETMAXTIPWIDTH, 0, GetSystemMetrics(SM_CXSCREEN));
    SetWindowSubclass(details_.Handle(), &SysInfoDialog::DetailListProc, kDetailListSubclass,
                      reinterpret_cast<DWORD_PTR>(this));
  }

  if (logic_) logic_->OnInitDialog();
}

void SysInfoDialog::SetClipboardText(const std::wstring& text) {
  // The clipboard's text ends its lines in CR LF.
  std::wstring lines;
  for (const wchar_t c : text) {
    if (c == L'\n') lines += L'\r';
    lines += c;
  }
  const std::size_t bytes = (lines.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!memory) return;
  if (void* data = GlobalLock(memory)) {
    std::memcpy(data, lines.c_str(), bytes);
    GlobalUnlock(memory);
  }
  if (!OpenClipboard(Handle())) {
    GlobalFree(memory);
    return;
  }
  EmptyClipboard();
  // The clipboard owns the memory once it is set.
  if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
  CloseClipboard();
}

bool SysInfoDialog::OnDetailListNotify(const NMHDR& header) {
  if (header.code == LVN_ITEMCHANGED) {
    OnItemChanged(reinterpret_cast<const NMLISTVIEW&>(header));
    return true;
  }
  if (header.code == LVN_KEYDOWN) {
    const auto& key = reinterpret_cast<const NMLVKEYDOWN&>(header);
    if ((key.wVKey == 'C' || key.wVKey == VK_INSERT) && GetKeyState(VK_CONTROL) < 0 && logic_) logic_->OnCopy();
    return true;
  }
  return false;
}

void SysInfoDialog::ShowContextMenu(LPARAM point) {
  POINT at{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
  HWND list = details_.Handle();
  if (point == -1) {
    // From the keyboard (Shift+F10 or the menu key).
    RECT row{};
    row.left = LVIR_LABEL;
    const std::vector<int> selected = details_.GetSelectedRows();
    if (selected.empty() ||
        !SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(selected.front()), reinterpret_cast<LPARAM>(&row))) {
      row = RECT{};
    }
    at = POINT{row.left, row.bottom};
    ClientToScreen(list, &at);
  }
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  AppendMenuW(menu, MF_STRING | (details_.GetSelectedRows().empty() ? MF_GRAYED : 0u), kCopyCommand,
              L"&Copy\tCtrl+C");
  const BOOL chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, Handle(), nullptr);
  DestroyMenu(menu);
  if (chosen == static_cast<BOOL>(kCopyCommand) && logic_) logic_->OnCopy();
}

void SysInfoDialog::OnToolTipText(NMTTDISPINFOW& info) {
  toolTipText_.clear();
  if (hotRow_ >= 0 && hotColumn_ >= 0 && details_.IsCut(hotRow_, hotColumn_)) {
    toolTipText_ = details_.GetItemText(hotRow_, hotColumn_);
  }
  // An empty text shows no tooltip.
  info.lpszText = toolTipText_.data();
  info.hinst = nullptr;
}

void SysInfoDialog::OnDetailListMouseMove(LPARAM point) {
  LVHITTESTINFO hit{};
  hit.pt = POINT{GET_X_LPARAM(point), GET_Y_LPARAM(point)};
  const int row = static_cast<int>(SendMessageW(details_.Handle(), LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  const int column = row >= 0 ? hit.iSubItem : -1;
  if (row == hotRow_ && column == hotColumn_) return;
  hotRow_ = row;
  hotColumn_ = column;
  // Hidden, the tooltip asks for the new cell's text when it shows again.
  SendMessageW(toolTip_, TTM_POP, 0, 0);
}

LRESULT CALLBACK SysInfoDialog::DetailListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                               DWORD_PTR self) {
  if (message == WM_MOUSEMOVE) reinterpret_cast<SysInfoDialog*>(self)->OnDetailListMouseMove(lParam);
  if (message == WM_NCDESTROY) RemoveWindowSubclass(list, &SysInfoDialog::DetailListProc, kDetailListSubclass);
  return DefSubclassProc(list, message, wParam, lParam);
}

// Every change of an item's state arrives here, the focus included; only
// the selected state is passed on.
void SysInfoDialog::OnItemChanged(const NMLISTVIEW& change) {
  if (!logic_ || !(change.uChanged & LVIF_STATE)) return;
  const bool wasSelected = (change.uOldState & LVIS_SELECTED) != 0;
  const bool isSelected = (change.uNewState & LVIS_SELECTED) != 0;
  logic_->OnItemChanged(change.iItem, wasSelected, isSelected);
}

}  // namespace ui::win32
