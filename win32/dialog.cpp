#include "win32/dialog.h"

#include <algorithm>

namespace ui::win32 {

namespace {

// Where a dialog framework puts a modal dialog: centred on its owner, or on
// the work area of its monitor when it has none (or the owner is hidden or
// minimised), and never beyond that work area.
void PlaceDialog(HWND dialog) {
  HWND owner = GetWindow(dialog, GW_OWNER);
  if (owner && (!IsWindowVisible(owner) || IsIconic(owner))) owner = nullptr;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoW(MonitorFromWindow(owner ? owner : dialog, MONITOR_DEFAULTTONEAREST), &monitor)) return;
  const RECT area = monitor.rcWork;
  RECT around = area;
  if (owner) GetWindowRect(owner, &around);
  RECT box{};
  GetWindowRect(dialog, &box);
  const LONG width = box.right - box.left;
  const LONG height = box.bottom - box.top;
  LONG x = around.left + ((around.right - around.left) - width) / 2;
  LONG y = around.top + ((around.bottom - around.top) - height) / 2;
  // A dialog larger than the work area keeps its top left corner in it.
  x = std::max(area.left, std::min(x, area.right - width));
  y = std::max(area.top, std::min(y, area.bottom - height));
  SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A dialog opened from another shows the program's icon as its owner does,
// rather than the system's default one in its caption and the task
// switcher. The icons stay the owner's, which outlives the dialog.
void TakeOwnersIcons(HWND dialog) {
  HWND owner = GetWindow(dialog, GW_OWNER);
  if (owner == nullptr) return;
  for (const WPARAM size : {ICON_SMALL, ICON_BIG}) {
    const LRESULT icon = SendMessageW(owner, WM_GETICON, size, 0);
    if (icon != 0 && SendMessageW(dialog, WM_GETICON, size, 0) == 0) SendMessageW(dialog, WM_SETICON, size, icon);
  }
}

}  // namespace

INT_PTR Dialog::DoModal(HWND parent) {
  return DialogBoxParamW(instance_, MAKEINTRESOURCEW(templateId_), parent, &Dialog::StaticProc,
                         reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK Dialog::StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Dialog* self = nullptr;
  if (message == WM_INITDIALOG) {
    self = reinterpret_cast<Dialog*>(lParam);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
  } else {
    self = reinterpret_cast<Dialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
  }
  // Messages that arrive before WM_INITDIALOG (WM_SETFONT and the like) get
  // the default handling.
  if (!self) return FALSE;
  const INT_PTR result = self->OnMessage(message, wParam, lParam);
  // The dialog is placed once it has its size, before it is first shown.
  if (message == WM_INITDIALOG) {
    PlaceDialog(hwnd);
    TakeOwnersIcons(hwnd);
  }
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, DWLP_USER, 0);
    self->hwnd_ = nullptr;
  }
  return result;
}

}  // namespace ui::win32
