// The main window of the Windows build: dialog template 102 and its
// controls. It is passive: it shows what the logic hands it and forwards the
// user's commands to the logic's handlers.
#pragma once

#include <vector>

#include "app/main_dialog_view.h"
#include "app/resizer.h"
#include "win32/dialog.h"
#include "win32/resizable_layout.h"
#include "win32/win32_controls.h"

namespace ui::win32 {

class MainDialog final : public Dialog, public app::MainDialogView {
 public:
  explicit MainDialog(HINSTANCE instance);
  ~MainDialog() override;

  INT_PTR Run(app::MainDialogCommands& commands);

  // Each accessor returns a reference to a control that the dialog holds as a member, so the
  // reference is valid only as long as the dialog is.
  ui::ComboBox& VersionSelector() override { return versionSelector_; }
  ui::ListView& StatusList() override { return statusList_; }
  ui::Button& CreateReportButton() override { return createReport_; }
  ui::Button& SysInfoButton() override { return sysInfo_; }
  ui::MessageBoxes& Messages() override { return messages_; }
  bool AppendSystemMenuCommand(unsigned id, const std::wstring& text) override;
  bool CreateToolTips() override;
  void AddToolTip(int controlId, const std::wstring& text) override;
  void ShowAboutBox() override;
  void RunSysInfoDialog(ui::CategorySource& parent, const std::wstring& extensionsText,
                        const std::wstring& versionText) override;
  void EndDialog(int result) override;
  // Gives the platform-neutral view interface the window handle as an integer, so that interface
  // needs no Windows types; cast it back to HWND to use it.
  std::uintptr_t NativeHandle() const override { return reinterpret_cast<std::uintptr_t>(Handle()); }

 protected:
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnInitDialog();
  void OnPaint();
  void OnCommand(WORD id, WORD code);
  void SetIconsForDpi(UINT dpi);
  RECT ControlArea(HWND control) const;
  void MoveToolAreas();

  app::MainDialogCommands* commands_ = nullptr;
  HICON icon_ = nullptr;
  HICON smallIcon_ = nullptr;
  HWND toolTip_ = nullptr;
  std::vector<int> toolAreas_;
  Win32ComboBox versionSelector_;
  Win32ListView statusList_;
  Win32Button createReport_;
  Win32Button sysInfo_;
  Win32MessageBox messages_;
  // Call Init once the dialog and its controls exist, then CreateSizeGrip; until the grip exists,
  // resizes move nothing. WM_SIZE, WM_GETMINMAXINFO and WM_DPICHANGED must all be passed on to it.
  ResizableLayout layout_;
};

}  // namespace ui::win32
