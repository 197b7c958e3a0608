/*
 * Builds the fixed-size About dialog. Its geometry comes from dialog units measured on the
 * dialog's own font, and it shows the program bitmap, the about text and an OK button that accepts
 * the dialog.
 */
#include "qt/about_dialog_qt.h"

#include <QLabel>
#include <QPushButton>

#include "app/about_box.h"
#include "qt/dialog_units.h"
#include "qt/qt_controls.h"
#include "ui/resource.h"

namespace ui::qt {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(QString::fromWCharArray(app::kAboutCaption));
  const DialogUnits du(font());
  setFixedSize(du.X(199), du.Y(62));

  auto* icon = new QLabel(this);
  icon->setPixmap(QPixmap(QStringLiteral(":/res/program.bmp")));
  icon->setGeometry(du.Rect(14, 14, 21, 20));

  auto* name = new QLabel(QString::fromWCharArray(app::kAboutText), this);
  name->setGeometry(du.Rect(42, 14, 114, 8));
  // If the 8-unit row is shorter than the text's height, this raises the label to that height so
  // the line is not clipped.
  name->setMinimumHeight(name->sizeHint().height());

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  SetControlId(ok, IDC_OK_BUTTON);
  ok->setGeometry(du.Rect(142, 41, 50, 14));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

}  // namespace ui::qt
