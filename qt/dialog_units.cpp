/*
 * Turns dialog units into pixels. The constructor measures the font once, and X and Y then scale
 * by a quarter of the width base and an eighth of the height base.
 */
#include "qt/dialog_units.h"

#include <QFontMetrics>

namespace ui::qt {

namespace {
// Rounds like the system's MulDiv does.
int Scale(int value, int numerator, int denominator) {
  // The 64-bit product avoids overflow, and halves round away from zero: Scale(199, 7, 4) is (1393
  // + 2) / 4 = 348.
  const long long product = static_cast<long long>(value) * numerator;
  const long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}
}  // namespace

DialogUnits::DialogUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // This rounds the average letter width: a 364-pixel run gives 364 / 26 = 14, then (14 + 1) / 2 =
  // 7. Both bases are at least 1.
  baseX_ = std::max(1, (letters / 26 + 1) / 2);
  baseY_ = std::max(1, metrics.height());
}

int DialogUnits::X(int units) const { return Scale(units, baseX_, 4); }
int DialogUnits::Y(int units) const { return Scale(units, baseY_, 8); }

QRect DialogUnits::Rect(int x, int y, int width, int height) const {
  return QRect(X(x), Y(y), X(width), Y(height));
}

}  // namespace ui::qt
