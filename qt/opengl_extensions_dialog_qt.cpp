/*
 * Builds the fixed-size extensions dialog around one list widget, which the caller fills through
 * the sorted QtListBox that Extensions() returns. The user can scroll the list but never select in
 * it, and unmodified Enter closes the dialog by accepting it.
 */
#include "qt/opengl_extensions_dialog_qt.h"

#include <QKeyEvent>
#include <QListWidget>

#include "qt/dialog_units.h"
#include "ui/resource.h"

namespace ui::qt {

OpenGLExtensionsDialog::OpenGLExtensionsDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      list_(new QListWidget(this)),
      extensions_(list_, true) {
  setWindowTitle(QStringLiteral("OpenGL Extensions"));
  const DialogUnits du(font());
  setFixedSize(du.X(309), du.Y(178));

  SetControlId(list_, IDC_EXTENSION_LIST);
  list_->setGeometry(du.Rect(7, 7, 295, 164));
  // With selection off, clicks only move focus and highlight nothing.
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  list_->setUniformItemSizes(true);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Focus starts on the list so the arrow and page keys scroll it at once.
  list_->setFocus(Qt::OtherFocusReason);
}

// The dialog has no buttons: Enter closes it as Esc does.
void OpenGLExtensionsDialog::keyPressEvent(QKeyEvent* event) {
  // Keypad Enter carries KeypadModifier, so it counts as plain too.
  const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
  if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    accept();
    return;
  }
  // Esc reaches QDialog here, which rejects the dialog.
  QDialog::keyPressEvent(event);
}

}  // namespace ui::qt
