#include "win32/win32_controls.h"

#include <algorithm>
#include <iterator>

#include "ui/resource.h"
#include "win32/dpi.h"

namespace ui::win32 {

int Win32ComboBox::GetCurSel() const { return static_cast<int>(SendMessageW(combo_, CB_GETCURSEL, 0, 0)); }

void Win32ComboBox::SetCurSel(int index) { SendMessageW(combo_, CB_SETCURSEL, static_cast<WPARAM>(index), 0); }

int Win32ComboBox::GetCount() const { return static_cast<int>(SendMessageW(combo_, CB_GETCOUNT, 0, 0)); }

std::wstring Win32ComboBox::GetItemText(int index) const {
  const LRESULT length = SendMessageW(combo_, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == CB_ERR) return std::wstring();
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const LRESULT copied =
      SendMessageW(combo_, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(copied == CB_ERR ? 0 : static_cast<std::size_t>(copied));
  return text;
}

int Win32ComboBox::AddString(const std::wstring& text) {
  return static_cast<int>(SendMessageW(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

int Win32ListView::GetWindowWidth() const {
  RECT r{};
  GetWindowRect(list_, &r);
  return r.right - r.left;
}

void Win32ListView::InsertColumn(int index, const std::wstring& heading, int width) {
  LVCOLUMNW column{};
  column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
  column.fmt = LVCFMT_LEFT;
  column.cx = width;
  column.pszText = const_cast<LPWSTR>(heading.c_str());
  column.iSubItem = index;
  SendMessageW(list_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
}

namespace {

constexpr int kStatusImageCount = 2 + (IDB_BUSY_LAST - IDB_BUSY_FIRST + 1);

// At 96 DPI: 16 by 16 in 16-bit colour, the check mark, the cross, then the
// twelve frames of the busy animation, each its own bitmap.
HIMAGELIST StatusImagesAt96(HINSTANCE instance) {
  HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR16, 15, 1);
  if (!images) return nullptr;
  auto add = [&](int id) {
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!bitmap) return;
    ImageList_Add(images, bitmap, nullptr);
    DeleteObject(bitmap);
  };
  add(IDB_STATUS_OK);
  add(IDB_STATUS_ERROR);
  for (int id = IDB_BUSY_FIRST; id <= IDB_BUSY_LAST; ++id) add(id);
  return images;
}

// A strip of the fourteen images, drawn at a larger size.
struct Strip {
  int size;
  int id;
};
constexpr Strip kStrips[] = {{20, IDB_STATUS_STRIP_20}, {24, IDB_STATUS_STRIP_24}, {32, IDB_STATUS_STRIP_32},
                             {48, IDB_STATUS_STRIP_48}};

// The strip of this size, or the next larger one (the largest above all)
// scaled to it with the system's halftone filter, which averages instead of
// dropping pixels.
HBITMAP StripOfSize(HINSTANCE instance, int size) {
  const Strip* strip = &kStrips[std::size(kStrips) - 1];
  for (const Strip& candidate : kStrips) {
    if (candidate.size >= size) {
      strip = &candidate;
      break;
    }
  }
  auto* drawn = static_cast<HBITMAP>(
      LoadImageW(instance, MAKEINTRESOURCEW(strip->id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (!drawn || strip->size == size) return drawn;
  HBITMAP scaled = nullptr;
  HDC screen = GetDC(nullptr);
  HDC from = CreateCompatibleDC(screen);
  HDC to = CreateCompatibleDC(screen);
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = size * kStatusImageCount;
  format.bmiHeader.biHeight = size;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  scaled = CreateDIBSection(screen, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (scaled && from && to) {
    HGDIOBJ oldFrom = SelectObject(from, drawn);
    HGDIOBJ oldTo = SelectObject(to, scaled);
    SetStretchBltMode(to, HALFTONE);
    SetBrushOrgEx(to, 0, 0, nullptr);
    StretchBlt(to, 0, 0, size * kStatusImageCount, size, from, 0, 0, strip->size * kStatusImageCount, strip->size,
               SRCCOPY);
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
  }
  if (to) DeleteDC(to);
  if (from) DeleteDC(from);
  ReleaseDC(nullptr, screen);
  DeleteObject(drawn);
  return scaled;
}

HIMAGELIST StatusImagesOfSize(HINSTANCE instance, int size) {
  HIMAGELIST images = ImageList_Create(size, size, ILC_COLOR24, 15, 1);
  if (!images) return nullptr;
  if (HBITMAP strip = StripOfSize(instance, size)) {
    // A bitmap wider than one image is split into as many images.
    ImageList_Add(images, strip, nullptr);
    DeleteObject(strip);
  }
  return images;
}

}  // namespace

bool Win32ListView::AttachStatusImages() { return AttachStatusImagesForDpi(WindowDpi(list_)); }

// The images are added without a mask in the order the rows name them: the
// check mark, the cross, then the twelve frames of the busy animation. They
// are as large as the DPI makes 16 pixels; called again when the DPI
// changes, the new list replaces the old.
bool Win32ListView::AttachStatusImagesForDpi(UINT dpi) {
  const int size = ScaledForDpi(16, dpi);
  HIMAGELIST images = size == 16 ? StatusImagesAt96(instance_) : StatusImagesOfSize(instance_, size);
  if (!images) return false;
  ListView_SetImageList(list_, images, LVSIL_SMALL);
  // The list view lets go of a replaced image list without destroying it.
  if (images_) ImageList_Destroy(images_);
  images_ = images;
  return true;
}

int Win32ListView::GetItemCount() const { return ListView_GetItemCount(list_); }

void Win32ListView::DeleteAllItems() {
  ListView_DeleteAllItems(list_);
  for (const int row : rowsWithToolTips_) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = list_;
    tool.uId = static_cast<UINT_PTR>(row) + 1;
    SendMessageW(toolTip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  rowsWithToolTips_.clear();
}

void Win32ListView::InsertItem(int row, const std::wstring& text, int image) {
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE;
  item.iItem = row;
  item.pszText = const_cast<LPWSTR>(text.c_str());
  item.iImage = image < 0 ? I_IMAGENONE : image;
  SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  MoveToolBands();
}

void Win32ListView::SetItemText(int row, int column, const std::wstring& text) {
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = const_cast<LPWSTR>(text.c_str());
  SendMessageW(list_, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

void Win32ListView::SetItemImage(int row, int image) {
  LVITEMW item{};
  item.mask = LVIF_IMAGE;
  item.iItem = row;
  item.iImage = image < 0 ? I_IMAGENONE : image;
  SendMessageW(list_, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

// Wine's list view sends no LVN_GETINFOTIP, so the rows' texts are tools of
// a tooltip control of the list's own. Each tool subclasses the list, which
// relays the mouse messages a modal dialog's loop would not.
void Win32ListView::SetItemToolTip(int row, const std::wstring& text) {
  if (!toolTip_) {
    toolTip_ = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, GetParent(list_), nullptr, instance_,
                               nullptr);
    if (!toolTip_) return;
  }
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = list_;
  tool.uId = static_cast<UINT_PTR>(row) + 1;
  SendMessageW(toolTip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  std::erase(rowsWithToolTips_, row);
  if (text.empty()) return;
  tool.uFlags = TTF_SUBCLASS;
  tool.rect = RowBand(row);
  tool.lpszText = const_cast<LPWSTR>(text.c_str());
  if (SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) rowsWithToolTips_.push_back(row);
}

RECT Win32ListView::RowBand(int row) const {
  RECT band{};
  band.left = LVIR_BOUNDS;
  SendMessageW(list_, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&band));
  // Whatever the columns' widths, the whole line is the row's.
  band.left = 0;
  band.right = 0x7FFF;
  return band;
}

void Win32ListView::MoveToolBands() {
  for (const int row : rowsWithToolTips_) {
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = list_;
    tool.uId = static_cast<UINT_PTR>(row) + 1;
    tool.rect = RowBand(row);
    SendMessageW(toolTip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

void Win32ListView::RepaintNow(int row) {
  ListView_Update(list_, row);
  InvalidateRect(list_, nullptr, TRUE);
  UpdateWindow(list_);
}

int Win32ListBox::AddString(const std::wstring& text) {
  return static_cast<int>(SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

void Win32ListBox::SetItemData(int index, std::intptr_t data) {
  SendMessageW(list_, LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data));
}

std::intptr_t Win32ListBox::GetItemData(int index) const {
  return static_cast<std::intptr_t>(SendMessageW(list_, LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

void Win32ListBox::SetCurSel(int index) { SendMessageW(list_, LB_SETCURSEL, static_cast<WPARAM>(index), 0); }

int Win32ListBox::GetCurSel() const { return static_cast<int>(SendMessageW(list_, LB_GETCURSEL, 0, 0)); }

int Win32ListBox::GetCount() const { return static_cast<int>(SendMessageW(list_, LB_GETCOUNT, 0, 0)); }

int Win32DetailListView::GetWindowWidth() const {
  RECT r{};
  GetWindowRect(list_, &r);
  return r.right - r.left;
}

void Win32DetailListView::SetFullRowSelect() {
  ListView_SetExtendedListViewStyleEx(list_, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
}

void Win32DetailListView::InsertColumn(int index, const std::wstring& heading, int width) {
  LVCOLUMNW column{};
  column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
  column.fmt = LVCFMT_LEFT;
  column.cx = width;
  column.pszText = const_cast<LPWSTR>(heading.c_str());
  column.iSubItem = index;
  SendMessageW(list_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
}

int Win32DetailListView::GetItemCount() const { return ListView_GetItemCount(list_); }

void Win32DetailListView::DeleteAllItems() { ListView_DeleteAllItems(list_); }

void Win32DetailListView::InsertItem(int row, const std::wstring& text) {
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.pszText = const_cast<LPWSTR>(text.c_str());
  SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

void Win32DetailListView::SetItemText(int row, int column, const std::wstring& text) {
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.iSubItem = column;
  item.pszText = const_cast<LPWSTR>(text.c_str());
  SendMessageW(list_, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

// The list view copies at most the buffer's size less one; a text that
// fills the buffer may be longer, so the buffer grows until it does not, up
// to a length no display text comes near.
std::wstring Win32DetailListView::GetItemText(int row, int column) const {
  constexpr std::size_t kLongestText = 1 << 16;
  if (row < 0 || row >= GetItemCount()) return std::wstring();
  std::wstring text(256, L'\0');
  for (;;) {
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text.data();
    item.cchTextMax = static_cast<int>(text.size());
    const auto copied = static_cast<std::size_t>(
        SendMessageW(list_, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)));
    if (copied + 1 < text.size() || text.size() >= kLongestText) {
      text.resize(std::min(copied, text.size() - 1));
      return text;
    }
    text.resize(text.size() * 2);
  }
}

std::vector<int> Win32DetailListView::GetSelectedRows() const {
  std::vector<int> rows;
  int row = -1;
  while ((row = static_cast<int>(SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED))) >= 0) {
    rows.push_back(row);
  }
  return rows;
}

// A report-style list view draws a cell's text inside a margin of about 6
// pixels at either side of its column (the first column's a little more);
// 12 in all errs towards showing the whole text once too often.
bool Win32DetailListView::IsCut(int row, int column) const {
  const std::wstring text = GetItemText(row, column);
  if (text.empty()) return false;
  const auto width = static_cast<int>(SendMessageW(list_, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text.c_str())));
  const auto room = static_cast<int>(SendMessageW(list_, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0));
  return width + 12 > room;
}

void Win32Button::Enable(bool enabled) { EnableWindow(button_, enabled ? TRUE : FALSE); }

bool Win32Button::IsEnabled() const { return IsWindowEnabled(button_) != FALSE; }

void Win32MessageBox::Show(const std::wstring& text, const std::wstring& title, MessageIcon icon) {
  MessageBoxW(owner_, text.c_str(), title.c_str(), MB_OK | (icon == MessageIcon::Error ? MB_ICONERROR : 0));
}

app::Rect Win32ResizableWindow::ClientRect() const {
  RECT r{};
  GetClientRect(dialog_, &r);
  return app::Rect{r.left, r.top, r.right, r.bottom};
}

std::optional<app::Rect> Win32ResizableWindow::ControlRect(std::int32_t id) const {
  HWND control = GetDlgItem(dialog_, id);
  if (!control) return std::nullopt;
  RECT r{};
  GetWindowRect(control, &r);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  ScreenToClient(dialog_, &corners[0]);
  ScreenToClient(dialog_, &corners[1]);
  return app::Rect{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void Win32ResizableWindow::MoveControls(const std::vector<app::ControlPlacement>& placements) {
  HDWP batch = BeginDeferWindowPos(0);
  for (const app::ControlPlacement& p : placements) {
    HWND control = GetDlgItem(dialog_, p.controlId);
    if (!control || !batch) continue;
    batch = DeferWindowPos(batch, control, nullptr, p.rect.left, p.rect.top, p.rect.right - p.rect.left,
                           p.rect.bottom - p.rect.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
  }
  if (batch) EndDeferWindowPos(batch);
  // What the controls uncovered is painted afresh, and so is every control:
  // a static text or a group box does not repaint itself when it only grows
  // or shrinks, so its text would keep its old wrapping and its frame its
  // old corners.
  RedrawWindow(dialog_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

}  // namespace ui::win32
