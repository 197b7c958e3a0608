/*
 * Implements the in-memory controls and the standard-error message boxes that stand in for the
 * main dialog's window.
 */
#include "report_command/headless_view.h"

#include <algorithm>

#include "model/sys_info.h"
#include "report_command/console_text.h"

namespace ui::headless {

std::wstring MemoryComboBox::GetItemText(int index) const {
  // An index outside the list gives an empty text instead of failing.
  if (index < 0 || index >= GetCount()) return std::wstring();
  return items_[static_cast<std::size_t>(index)];
}

int MemoryComboBox::AddString(const std::wstring& text) {
  items_.push_back(text);
  // Items are only ever appended, so the new item's index is the count minus one.
  return GetCount() - 1;
}

void MemoryListView::InsertItem(int row, const std::wstring& text, int) {
  // A negative row inserts at the top and a row past the end appends, so any row number is
  // accepted. The image argument is ignored.
  const std::size_t at = row < 0 ? 0 : std::min(static_cast<std::size_t>(row), rows_.size());
  rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(at), Row{text, L""});
}

void MemoryListView::SetItemText(int row, int column, const std::wstring& text) {
  // Rows that do not exist are ignored. Column 0 sets the status; any other column sets the
  // description.
  if (row < 0 || row >= GetItemCount()) return;
  Row& r = rows_[static_cast<std::size_t>(row)];
  (column == 0 ? r.status : r.description) = text;
}

std::wstring MemoryListView::StatusText(int row) const {
  if (row < 0 || row >= GetItemCount()) return std::wstring();
  return rows_[static_cast<std::size_t>(row)].status;
}

void StderrMessages::Show(const std::wstring& text, const std::wstring& title, MessageIcon) {
  ++count_;
  WriteLine(stderr, title + L": " + text);
}

void StderrMessages::ShowWithDetail(const std::wstring& text, const std::wstring& detail, const std::wstring& title,
                                    MessageIcon icon) {
  Show(detail.empty() ? text : text + L": " + detail, title, icon);
}

void HeadlessMainDialog::RunSysInfoDialog(CategorySource& parent, const std::wstring&, const std::wstring&) {
  InfoEntryList shown;
  // The entries are fetched and then thrown away; only the request itself matters here.
  parent.GetCategoryEntries(CategoryHardware, shown);
}

void HeadlessMainDialog::EndDialog(int) { ended_ = true; }

}  // namespace ui::headless
