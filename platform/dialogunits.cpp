// @brief Dialog units to pixels, as the backends place a dialog's items.
#include "platform/dialogbox.h"

namespace cdist::platform {

namespace {
// Rounds half away from zero, as dialog units are scaled.
int Scale(int value, int numerator, int denominator) {
  const long long product = static_cast<long long>(value) * numerator;
  const long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator
                                       : -((-product + half) / denominator));
}
}  // namespace

Rect DialogUnitsToPixels(const Rect& units, DialogBaseUnits base) {
  return {Scale(units.left, base.x, 4), Scale(units.top, base.y, 8), Scale(units.width, base.x, 4),
          Scale(units.height, base.y, 8)};
}

}  // namespace cdist::platform
