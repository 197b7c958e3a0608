// Sizes that follow the DPI of the monitor a window is on. The program is
// per-monitor DPI aware: the system no longer stretches its bitmaps, so
// whatever it draws in pixels of its own (the size grip, the status images,
// the icons) is sized here for the window's DPI. The calls that know a
// window's DPI came with Windows 10; before them, and under Wine, the
// system's DPI is every window's.
#pragma once

#include <windows.h>

namespace ui::win32 {

inline constexpr UINT kDefaultDpi = 96;

UINT WindowDpi(HWND window);
// The DPI that the system's metrics (GetSystemMetrics) are given for.
UINT SystemDpi();

// A size given for 96 DPI (100 percent), at this DPI.
int ScaledForDpi(int pixelsAt96, UINT dpi);

// GetSystemMetrics at this DPI.
int SystemMetricForDpi(int index, UINT dpi);

// On a change of DPI the dialog manager resizes the dialog and gives its
// controls fonts of the new size, and leaves where the controls stand to the
// dialog's resizer, which keeps them anchored as the user left them.
void LeaveControlPlacementToResizer(HWND dialog);

}  // namespace ui::win32
