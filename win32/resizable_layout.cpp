/*
 * Keeps a dialog's controls anchored as the dialog is resized. Init records the controls'
 * rectangles through the resizer and keeps the dialog's starting window size as the minimum track
 * size. CreateSizeGrip adds the corner grip. The message handlers then move the grip, run the
 * layout, enforce the minimum size, and rescale the layout and the minimum for a new DPI. OnSize
 * does nothing until the grip exists. If the resizer's Init fails, the controls are never moved
 * and the size has no lower limit.
 */
#include "win32/resizable_layout.h"

#include "win32/dpi.h"

namespace ui::win32 {

namespace {
// The grip's side at 96 DPI.
constexpr int kSizeGrip = 11;
}  // namespace

void ResizableLayout::Init(HWND dialog, const std::vector<app::ResizeRule>& rules) {
  dialog_ = dialog;
  dpi_ = WindowDpi(dialog);
  LeaveControlPlacementToResizer(dialog);
  window_.Attach(dialog);
  layoutReady_ = resizer_.Init(window_, rules.data(), static_cast<int>(rules.size()));
  RECT window{};
  GetWindowRect(dialog, &window);
  // This is the whole window's size, not the client area's, because ptMinTrackSize measures the
  // window.
  minimumTrackSize_ = SIZE{window.right - window.left, window.bottom - window.top};
}

void ResizableLayout::CreateSizeGrip(HINSTANCE instance) {
  RECT client{};
  GetClientRect(dialog_, &client);
  const int side = ScaledForDpi(kSizeGrip, dpi_);
  sizeGrip_ = CreateWindowExW(0, L"SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | SBS_SIZEGRIP,
                              client.right - side, client.bottom - side, side, side, dialog_, nullptr, instance,
                              nullptr);
}

void ResizableLayout::OnSize() {
  if (!sizeGrip_) return;
  RECT client{};
  GetClientRect(dialog_, &client);
  const int side = ScaledForDpi(kSizeGrip, dpi_);
  SetWindowPos(sizeGrip_, nullptr, client.right - side, client.bottom - side, side, side,
               SWP_NOZORDER | SWP_SHOWWINDOW);
  if (layoutReady_) resizer_.Layout();
}

// Arrives before the system resizes the dialog for the new DPI, so the
// WM_SIZE that follows lays the controls out at the new scale.
void ResizableLayout::OnDpiChanged(UINT dpi) {
  if (dpi == 0 || dpi == dpi_) return;
  resizer_.Scale(static_cast<std::int32_t>(dpi), static_cast<std::int32_t>(dpi_));
  // For example, a minimum width of 600 at 96 DPI becomes MulDiv(600, 144, 96) = 900 at 144 DPI.
  minimumTrackSize_.cx = MulDiv(minimumTrackSize_.cx, static_cast<int>(dpi), static_cast<int>(dpi_));
  minimumTrackSize_.cy = MulDiv(minimumTrackSize_.cy, static_cast<int>(dpi), static_cast<int>(dpi_));
  dpi_ = dpi;
}

void ResizableLayout::OnGetMinMaxInfo(MINMAXINFO& info) const {
  if (!layoutReady_) return;
  info.ptMinTrackSize.x = minimumTrackSize_.cx;
  info.ptMinTrackSize.y = minimumTrackSize_.cy;
}

}  // namespace ui::win32
