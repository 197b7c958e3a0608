/*
 * Wraps Qt widgets in the core's control interfaces. Each adapter keeps a widget pointer it never
 * deletes and maps the core's index-based calls onto that widget, copying system-control behaviour
 * where Qt differs. SetControlId tags widgets with template ids, and FindControl looks them up
 * again by that tag.
 */
#include "qt/qt_controls.h"

#include <algorithm>

#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QAbstractButton>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

#include "ui/resource.h"

namespace ui::qt {

// FindControl reads this property. The object name, "control5" for id 5, also lets Qt's findChild
// reach the widget.
void SetControlId(QWidget* widget, int id) {
  widget->setProperty(kControlIdProperty, id);
  widget->setObjectName(QStringLiteral("control%1").arg(id));
}

QWidget* FindControl(const QWidget* dialog, int id) {
  // findChildren searches all descendants. Widgets without the property give an invalid QVariant
  // and are skipped, and among duplicate ids the first found wins.
  for (QWidget* child : dialog->findChildren<QWidget*>()) {
    const QVariant value = child->property(kControlIdProperty);
    if (value.isValid() && value.toInt() == id) return child;
  }
  return nullptr;
}

int QtComboBox::GetCurSel() const { return combo_->currentIndex(); }

void QtComboBox::SetCurSel(int index) { combo_->setCurrentIndex(index); }

int QtComboBox::GetCount() const { return combo_->count(); }

std::wstring QtComboBox::GetItemText(int index) const { return combo_->itemText(index).toStdWString(); }

// A combo box of the system selects nothing when an item is added; Qt's
// selects the first item, so the selection is put back.
int QtComboBox::AddString(const std::wstring& text) {
  // On an empty combo, currentIndex is -1, addItem makes it 0, and it is set back to -1; an
  // existing selection is left alone.
  const int selected = combo_->currentIndex();
  combo_->addItem(QString::fromStdWString(text));
  if (selected < 0) combo_->setCurrentIndex(-1);
  return combo_->count() - 1;
}

int QtListView::GetWindowWidth() const { return tree_->width(); }

void QtListView::InsertColumn(int index, const std::wstring& heading, int width) {
  // This only grows the column count. A heading at an existing index replaces that column's
  // heading rather than shifting columns right.
  if (tree_->columnCount() <= index) tree_->setColumnCount(index + 1);
  QTreeWidgetItem* header = tree_->headerItem();
  header->setText(index, QString::fromStdWString(heading));
  header->setTextAlignment(index, Qt::AlignLeft | Qt::AlignVCenter);
  tree_->setColumnWidth(index, width);
}

bool QtListView::AttachStatusImages() {
  QVector<QIcon> images;
  QStringList names = {QStringLiteral("status_ok"), QStringLiteral("status_error")};
  // Image indexes follow this list: 0 is ok, 1 is error, and the busy frames follow, named with
  // two digits from busy_01.
  for (int frame = 1; frame <= IDB_BUSY_LAST - IDB_BUSY_FIRST + 1; ++frame) {
    names << QStringLiteral("busy_%1").arg(frame, 2, 10, QLatin1Char('0'));
  }
  for (const QString& name : names) {
    const QPixmap pixmap(QStringLiteral(":/res/%1.bmp").arg(name));
    // One missing bitmap fails the whole call and leaves any earlier images_ in place.
    if (pixmap.isNull()) return false;
    images.push_back(QIcon(pixmap));
  }
  images_ = std::move(images);
  tree_->setIconSize(QSize(16, 16));
  return true;
}

int QtListView::GetItemCount() const { return tree_->topLevelItemCount(); }

void QtListView::DeleteAllItems() { tree_->clear(); }

void QtListView::InsertItem(int row, const std::wstring& text, int image) {
  auto* item = new QTreeWidgetItem;
  item->setText(0, QString::fromStdWString(text));
  item->setIcon(0, Image(image));
  // Rows are clamped: with three rows, row 10 appends at 3 and row -1 inserts at the front.
  tree_->insertTopLevelItem(std::clamp(row, 0, tree_->topLevelItemCount()), item);
}

void QtListView::SetItemText(int row, int column, const std::wstring& text) {
  if (QTreeWidgetItem* item = tree_->topLevelItem(row)) item->setText(column, QString::fromStdWString(text));
}

void QtListView::SetItemImage(int row, int image) {
  if (QTreeWidgetItem* item = tree_->topLevelItem(row)) item->setIcon(0, Image(image));
}

void QtListView::SetItemToolTip(int row, const std::wstring& text) {
  QTreeWidgetItem* item = tree_->topLevelItem(row);
  if (item == nullptr) return;
  // Every column gets the tip, so it shows wherever the pointer rests on the row.
  for (int column = 0; column < tree_->columnCount(); ++column) item->setToolTip(column, QString::fromStdWString(text));
}

// repaint paints the whole viewport at once instead of queueing an update, so the change shows
// before control returns to the event loop. The row is not used.
void QtListView::RepaintNow(int) { tree_->viewport()->repaint(); }

QIcon QtListView::Image(int image) const {
  if (image >= 0 && image < images_.size()) return images_[image];
  // Without attached images, no room is reserved and rows carry no icon.
  if (images_.empty()) return QIcon();
  // A row without an image keeps the image's room, as a list view with an
  // image list does, so that its text lines up with the other rows'.
  QPixmap blank(tree_->iconSize());
  blank.fill(Qt::transparent);
  return QIcon(blank);
}

int QtListBox::AddString(const std::wstring& text) {
  const QString item = QString::fromStdWString(text);
  int row = list_->count();
  if (sorted_) {
    // The scan passes every item whose text compares less than or equal, ignoring case. With
    // "alpha" and "Beta" present, "beta" equals "Beta" and lands after it, at index 2.
    row = 0;
    while (row < list_->count() && QString::compare(list_->item(row)->text(), item, Qt::CaseInsensitive) <= 0) ++row;
  }
  list_->insertItem(row, item);
  return row;
}

void QtListBox::SetItemData(int index, std::intptr_t data) {
  // The value is stored as qlonglong so a pointer-sized value round-trips. GetItemData gives 0 for
  // a missing row or one never set.
  if (QListWidgetItem* item = list_->item(index)) item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(data));
}

std::intptr_t QtListBox::GetItemData(int index) const {
  const QListWidgetItem* item = list_->item(index);
  return item ? static_cast<std::intptr_t>(item->data(Qt::UserRole).toLongLong()) : 0;
}

// Selecting from the program notifies no one, as with the system's list
// box: only the user's selections reach the dialog's handler.
void QtListBox::SetCurSel(int index) {
  // The blocker restores signals when it leaves scope, on the early return as well. Any
  // out-of-range index, -1 included, clears the selection.
  const QSignalBlocker quiet(list_);
  if (index < 0 || index >= list_->count()) {
    list_->clearSelection();
    return;
  }
  list_->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

int QtListBox::GetCurSel() const {
  const QList<QListWidgetItem*> selected = list_->selectedItems();
  // Returns -1 when nothing is selected, otherwise the row of the first selected item.
  return selected.isEmpty() ? -1 : list_->row(selected.first());
}

int QtListBox::GetCount() const { return list_->count(); }

int QtDetailListView::GetWindowWidth() const { return tree_->width(); }

void QtDetailListView::SetFullRowSelect() { tree_->setAllColumnsShowFocus(true); }

void QtDetailListView::InsertColumn(int index, const std::wstring& heading, int width) {
  if (tree_->columnCount() <= index) tree_->setColumnCount(index + 1);
  QTreeWidgetItem* header = tree_->headerItem();
  header->setText(index, QString::fromStdWString(heading));
  header->setTextAlignment(index, Qt::AlignLeft | Qt::AlignVCenter);
  tree_->setColumnWidth(index, width);
}

int QtDetailListView::GetItemCount() const { return tree_->topLevelItemCount(); }

void QtDetailListView::DeleteAllItems() { tree_->clear(); }

void QtDetailListView::InsertItem(int row, const std::wstring& text) {
  auto* item = new QTreeWidgetItem;
  item->setText(0, QString::fromStdWString(text));
  // The row is clamped as in QtListView::InsertItem, and it has text only in column 0 until
  // SetItemText fills the rest.
  tree_->insertTopLevelItem(std::clamp(row, 0, tree_->topLevelItemCount()), item);
}

void QtDetailListView::SetItemText(int row, int column, const std::wstring& text) {
  if (QTreeWidgetItem* item = tree_->topLevelItem(row)) item->setText(column, QString::fromStdWString(text));
}

std::wstring QtDetailListView::GetItemText(int row, int column) const {
  const QTreeWidgetItem* item = tree_->topLevelItem(row);
  return item ? item->text(column).toStdWString() : std::wstring();
}

std::vector<int> QtDetailListView::GetSelectedRows() const {
  std::vector<int> rows;
  // selectedRows lists rows in selection order; sorting gives callers ascending indices.
  for (const QModelIndex& index : tree_->selectionModel()->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

void QtButton::Enable(bool enabled) { button_->setEnabled(enabled); }

bool QtButton::IsEnabled() const { return button_->isEnabled(); }

void QtMessageBox::Show(const std::wstring& text, const std::wstring& title, MessageIcon icon) {
  // Only MessageIcon::Error gets the critical icon, and every other value gets none. The box is
  // modal to parent_, and when parent_ is null it stands alone.
  QMessageBox box(icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                  QString::fromStdWString(title), QString::fromStdWString(text), QMessageBox::Ok, parent_);
  // Some desktop styles put an icon on a dialog's buttons; the message's own
  // icon is the only one the program shows.
  if (QAbstractButton* ok = box.button(QMessageBox::Ok)) ok->setIcon(QIcon());
  box.exec();
}

}  // namespace ui::qt
