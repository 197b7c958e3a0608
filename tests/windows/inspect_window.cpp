// A test helper for the Windows build under Wine: waits for a top-level
// window with the given title and prints what a user sees of it, one line per
// control, read back through the system's own calls:
//   window|<title>|<class>
//   placement|<its rectangle>|work|<its monitor's work area>|owner|<its owner's rectangle>
//   control|<id>|<class>|<text>|<style in hex>
//   rect|<id>|<the control's rectangle on the screen>
//   tooltip|<the rectangle of a tooltip shown now>|<its text>
//
// With --syscommand ID it then sends the window that system command, as
// choosing a system menu item does; with --close it sends it WM_CLOSE; with
// --redraw it has the window and all its controls painted afresh, and waits
// until that is done; with --clipboard it prints the clipboard's text, one
// "clipboard|<line>" a line.
// Exit status 1 when no such window appears within the time given.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), bytes, nullptr, nullptr);
  return out;
}

std::wstring Text(HWND window) {
  wchar_t buffer[1024] = {};
  // WM_GETTEXT reads other processes' controls, which GetWindowText does not.
  SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000, nullptr);
  return buffer;
}

std::wstring ClassOf(HWND window) {
  wchar_t buffer[256] = {};
  GetClassNameW(window, buffer, 256);
  return buffer;
}

BOOL CALLBACK PrintChild(HWND child, LPARAM parent) {
  if (GetParent(child) != reinterpret_cast<HWND>(parent)) return TRUE;
  std::printf("control|%d|%s|%s|%08lx\n", GetDlgCtrlID(child), Utf8(ClassOf(child)).c_str(), Utf8(Text(child)).c_str(),
              static_cast<unsigned long>(GetWindowLongW(child, GWL_STYLE)));
  RECT box{};
  GetWindowRect(child, &box);
  std::printf("rect|%d|%ld|%ld|%ld|%ld\n", GetDlgCtrlID(child), box.left, box.top, box.right, box.bottom);
  return TRUE;
}

// Tooltips are top-level windows of their own, shown only while they speak.
BOOL CALLBACK PrintToolTip(HWND window, LPARAM) {
  if (ClassOf(window) != L"tooltips_class32" || !IsWindowVisible(window)) return TRUE;
  RECT box{};
  GetWindowRect(window, &box);
  std::printf("tooltip|%ld|%ld|%ld|%ld|%s\n", box.left, box.top, box.right, box.bottom, Utf8(Text(window)).c_str());
  return TRUE;
}

// The clipboard's text as lines; a line end is CR LF, as the clipboard's
// text has it, so a lone LF shows as part of a line.
void PrintClipboard() {
  if (!OpenClipboard(nullptr)) return;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
      std::wstring all(text);
      GlobalUnlock(data);
      std::size_t start = 0;
      while (start < all.size()) {
        std::size_t end = all.find(L"\r\n", start);
        if (end == std::wstring::npos) end = all.size();
        std::printf("clipboard|%s\n", Utf8(all.substr(start, end - start)).c_str());
        start = end + 2;
      }
    }
  }
  CloseClipboard();
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
  if (argc < 2) {
    std::fputs("usage: inspect_window TITLE [SECONDS] [--syscommand ID | --close | --redraw | --clipboard]\n", stderr);
    return 2;
  }
  const double seconds = argc > 2 ? std::wcstod(argv[2], nullptr) : 20.0;
  HWND window = nullptr;
  for (int waited = 0; waited <= seconds * 10; ++waited) {
    window = FindWindowW(nullptr, argv[1]);
    if (window && IsWindowVisible(window)) break;
    window = nullptr;
    Sleep(100);
  }
  if (!window) return 1;
  std::printf("window|%s|%s\n", Utf8(Text(window)).c_str(), Utf8(ClassOf(window)).c_str());
  // Where the window stands, beside the work area of its monitor and the
  // rectangle of its owner (the work area's when it has none).
  RECT box{};
  GetWindowRect(window, &box);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
  RECT owner = monitor.rcWork;
  if (HWND ownerWindow = GetWindow(window, GW_OWNER); ownerWindow && IsWindowVisible(ownerWindow)) {
    GetWindowRect(ownerWindow, &owner);
  }
  std::printf("placement|%ld|%ld|%ld|%ld|work|%ld|%ld|%ld|%ld|owner|%ld|%ld|%ld|%ld\n", box.left, box.top, box.right,
              box.bottom, monitor.rcWork.left, monitor.rcWork.top, monitor.rcWork.right, monitor.rcWork.bottom,
              owner.left, owner.top, owner.right, owner.bottom);
  EnumChildWindows(window, &PrintChild, reinterpret_cast<LPARAM>(window));
  EnumWindows(&PrintToolTip, 0);
  std::fflush(stdout);
  if (argc > 4 && std::wcscmp(argv[3], L"--syscommand") == 0) {
    PostMessageW(window, WM_SYSCOMMAND, static_cast<WPARAM>(std::wcstoul(argv[4], nullptr, 0)), 0);
  } else if (argc > 3 && std::wcscmp(argv[3], L"--close") == 0) {
    PostMessageW(window, WM_CLOSE, 0, 0);
  } else if (argc > 3 && std::wcscmp(argv[3], L"--redraw") == 0) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    // The window paints in its own thread; a message sent to it returns only
    // once the thread has handled what was queued before, its painting too.
    SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
  } else if (argc > 3 && std::wcscmp(argv[3], L"--clipboard") == 0) {
    PrintClipboard();
  }
  return 0;
}
