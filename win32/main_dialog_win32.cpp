#include "win32/main_dialog_win32.h"

#include "ui/resource.h"
#include "win32/dpi.h"
#include "win32/sysinfo_dialog_win32.h"

namespace ui::win32 {

namespace {


// The About box has no handlers of its own: OK and the close box end it.
class AboutDialog final : public Dialog {
 public:
  explicit AboutDialog(HINSTANCE instance) : Dialog(instance, IDD_ABOUTBOX) {}

 protected:
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM) override {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
      ::EndDialog(Handle(), LOWORD(wParam));
      return TRUE;
    }
    return FALSE;
  }
};

}  // namespace

MainDialog::MainDialog(HINSTANCE instance) : Dialog(instance, IDD_VELOINSPECT_DIALOG) {
  icon_ = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                        GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
  smallIcon_ = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
}

MainDialog::~MainDialog() {
  if (icon_) DestroyIcon(icon_);
  if (smallIcon_) DestroyIcon(smallIcon_);
}

// The icons at the sizes of the window's DPI, which differ from the
// system's when the window is on another monitor; the icon resource has
// artwork for 16 to 48 pixels (and 256), so these are drawn, not stretched.
void MainDialog::SetIconsForDpi(UINT dpi) {
  auto load = [&](int width, int height) {
    return static_cast<HICON>(LoadImageW(Instance(), MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON,
                                         SystemMetricForDpi(width, dpi), SystemMetricForDpi(height, dpi),
                                         LR_DEFAULTCOLOR));
  };
  HICON icon = load(SM_CXICON, SM_CYICON);
  HICON smallIcon = load(SM_CXSMICON, SM_CYSMICON);
  SendMessageW(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  SendMessageW(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));
  if (icon_) DestroyIcon(icon_);
  if (smallIcon_) DestroyIcon(smallIcon_);
  icon_ = icon;
  smallIcon_ = smallIcon;
}

INT_PTR MainDialog::Run(app::MainDialogCommands& commands) {
  commands_ = &commands;
  return DoModal(nullptr);
}

bool MainDialog::AppendSystemMenuCommand(unsigned id, const std::wstring&) {
  HMENU menu = GetSystemMenu(Handle(), FALSE);
  if (!menu) return false;
  // The menu text is the program's string resource, as the template's
  // other texts are resources.
  wchar_t text[128] = {};
  if (LoadStringW(Instance(), IDS_ABOUTBOX, text, 128) <= 0) return true;
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, id, text);
  return true;
}

bool MainDialog::CreateToolTips() {
  toolTip_ = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_BALLOON, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr, Instance(), nullptr);
  if (!toolTip_) return false;
  SendMessageW(toolTip_, TTM_ACTIVATE, TRUE, 0);
  return true;
}

// Each control has two tools with its text. The first is the control
// itself: the tooltip subclasses it, which relays its mouse messages (a
// modal dialog's own message loop offers no other place to do that). A
// disabled control gets no mouse messages, the dialog under it does, so the
// second is the control's rectangle on the dialog, which follows the
// control when the dialog is resized.
void MainDialog::AddToolTip(int controlId, const std::wstring& text) {
  HWND control = GetDlgItem(Handle(), controlId);
  if (!toolTip_ || !control) return;
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = Handle();
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = const_cast<LPWSTR>(text.c_str());
  SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  TTTOOLINFOW area{};
  area.cbSize = sizeof area;
  area.uFlags = TTF_SUBCLASS;
  area.hwnd = Handle();
  area.uId = static_cast<UINT_PTR>(controlId);
  area.rect = ControlArea(control);
  area.lpszText = const_cast<LPWSTR>(text.c_str());
  SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&area));
  toolAreas_.push_back(controlId);
}

RECT MainDialog::ControlArea(HWND control) const {
  RECT area{};
  GetWindowRect(control, &area);
  MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&area), 2);
  return area;
}

void MainDialog::MoveToolAreas() {
  for (const int controlId : toolAreas_) {
    HWND control = GetDlgItem(Handle(), controlId);
    if (!control) continue;
    TTTOOLINFOW area{};
    area.cbSize = sizeof area;
    area.hwnd = Handle();
    area.uId = static_cast<UINT_PTR>(controlId);
    area.rect = ControlArea(control);
    SendMessageW(toolTip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&area));
  }
}

void MainDialog::ShowAboutBox() {
  AboutDialog about(Instance());
  about.DoModal(Handle());
}

void MainDialog::RunSysInfoDialog(ui::CategorySource& parent, const std::wstring& extensionsText,
                                  const std::wstring& versionText) {
  SysInfoDialog window(Instance());
  CSysInfoDlg dialog(window, &parent);
  dialog.extensionsText = extensionsText;
  dialog.versionText = versionText;
  window.Run(Handle(), dialog);
}

void MainDialog::EndDialog(int result) { ::EndDialog(Handle(), result); }

INT_PTR MainDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog();
      return TRUE;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_SYSCOMMAND:
      if (commands_ && commands_->OnSysCommand(static_cast<unsigned>(wParam))) {
        SetWindowLongPtrW(Handle(), DWLP_MSGRESULT, 0);
        return TRUE;
      }
      return FALSE;
    case WM_CLOSE:
      if (commands_) commands_->OnClose();
      return TRUE;
    case WM_SIZE:
      layout_.OnSize();
      MoveToolAreas();
      return TRUE;
    case WM_GETMINMAXINFO:
      layout_.OnGetMinMaxInfo(*reinterpret_cast<MINMAXINFO*>(lParam));
      return FALSE;
    case WM_DPICHANGED:
      // The default processing then resizes the dialog and sends the new
      // fonts; the layout follows from the WM_SIZE it brings.
      layout_.OnDpiChanged(HIWORD(wParam));
      SetIconsForDpi(HIWORD(wParam));
      statusList_.AttachStatusImagesForDpi(HIWORD(wParam));
      return FALSE;
    case WM_PAINT:
      if (IsIconic(Handle())) {
        OnPaint();
        return TRUE;
      }
      return FALSE;
    case WM_QUERYDRAGICON:
      SetWindowLongPtrW(Handle(), DWLP_MSGRESULT, reinterpret_cast<LONG_PTR>(icon_));
      return TRUE;
    default:
      return FALSE;
  }
}

void MainDialog::OnInitDialog() {
  HWND dialog = Handle();
  // The resizer captures the template's rectangles before anything else,
  // and the dialog's initial size is the smallest it may become.
  layout_.Init(dialog, app::MainDialogResizeRules());

  versionSelector_.Attach(GetDlgItem(dialog, IDC_VERSION_COMBO));
  statusList_.Attach(GetDlgItem(dialog, IDC_STATUS_LIST), Instance());
  createReport_.Attach(GetDlgItem(dialog, IDC_CREATE_REPORT));
  sysInfo_.Attach(GetDlgItem(dialog, IDC_SYSINFO_BUTTON));
  messages_.SetOwner(dialog);

  SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
  SendMessageW(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
  if (layout_.Dpi() != SystemDpi()) SetIconsForDpi(layout_.Dpi());

  layout_.CreateSizeGrip(Instance());

  if (commands_) commands_->OnInitDialog();
}

void MainDialog::OnPaint() {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(Handle(), &paint);
  SendMessageW(Handle(), WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  RECT client{};
  GetClientRect(Handle(), &client);
  const int cx = GetSystemMetrics(SM_CXICON);
  const int cy = GetSystemMetrics(SM_CYICON);
  DrawIcon(dc, (client.right - client.left - cx + 1) / 2, (client.bottom - client.top - cy + 1) / 2, icon_);
  EndPaint(Handle(), &paint);
}

// The "Sys info..." button carries the cancel id, so Enter (it is the
// default button) and Esc both arrive here as its command; neither does
// anything while it is disabled, and Esc never closes the dialog.
void MainDialog::OnCommand(WORD id, WORD code) {
  if (!commands_) return;
  switch (id) {
    case IDC_SYSINFO_BUTTON:
      if (code == BN_CLICKED && IsWindowEnabled(GetDlgItem(Handle(), IDC_SYSINFO_BUTTON))) commands_->OnSysInfo();
      break;
    case IDC_CREATE_REPORT:
      if (code == BN_CLICKED) commands_->OnCreateReport();
      break;
    case IDC_VERSION_COMBO:
      if (code == CBN_SELCHANGE) commands_->OnVersionSelected();
      break;
    default:
      break;
  }
}

}  // namespace ui::win32
