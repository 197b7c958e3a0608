/*
 * Looks up the newer per-window DPI calls in user32 at run time, each once, in a function-local
 * static. When a call is absent, it falls back to the system's DPI and metrics, so the same code
 * runs on older systems.
 */
#include "win32/dpi.h"

namespace ui::win32 {

namespace {

template <typename Function>
Function User32Function(const char* name) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (!user32) return nullptr;
  // Casting through a plain function pointer turns GetProcAddress's result into the wanted type. A
  // missing export stays null.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(user32, name)));
}

}  // namespace

UINT SystemDpi() {
  HDC screen = GetDC(nullptr);
  if (!screen) return kDefaultDpi;
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // A failed or zero reading falls back to 96.
  return dpi > 0 ? static_cast<UINT>(dpi) : kDefaultDpi;
}

UINT WindowDpi(HWND window) {
  static const auto getDpiForWindow = User32Function<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
  if (getDpiForWindow && window) {
    if (const UINT dpi = getDpiForWindow(window); dpi > 0) return dpi;
  }
  return SystemDpi();
}

// MulDiv rounds to the nearest integer: 13 pixels at 144 DPI is 19.5, which gives 20.
int ScaledForDpi(int pixelsAt96, UINT dpi) { return MulDiv(pixelsAt96, static_cast<int>(dpi), kDefaultDpi); }

int SystemMetricForDpi(int index, UINT dpi) {
  static const auto getSystemMetricsForDpi = User32Function<int(WINAPI*)(int, UINT)>("GetSystemMetricsForDpi");
  if (getSystemMetricsForDpi) return getSystemMetricsForDpi(index, dpi);
  return GetSystemMetrics(index);
}

void LeaveControlPlacementToResizer(HWND dialog) {
  // DDC_DISABLE_CONTROL_RELAYOUT, from Windows 10 version 1703 on.
  constexpr int kDisableControlRelayout = 0x0004;
  static const auto setDialogDpiChangeBehavior =
      User32Function<BOOL(WINAPI*)(HWND, int, int)>("SetDialogDpiChangeBehavior");
  // Where the call is absent, nothing is changed.
  if (setDialogDpiChangeBehavior) setDialogDpiChangeBehavior(dialog, kDisableControlRelayout, kDisableControlRelayout);
}

}  // namespace ui::win32
