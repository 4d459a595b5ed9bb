// @brief Fonts asked for by face and character cell height.
#include "platform/qt/fonts.h"

#include <QFontMetrics>

namespace cdist::platform::qt {

QFont CellHeightFont(const QStringList& faces, int cellHeight, bool fixedPitch) {
  QFont font;
  font.setFamilies(faces);
  font.setStyleHint(fixedPitch ? QFont::TypeWriter : QFont::SansSerif);
  font.setFixedPitch(fixedPitch);
  int size = cellHeight;
  font.setPixelSize(size);
  while (size > 1 && QFontMetrics(font).height() > cellHeight) font.setPixelSize(--size);
  return font;
}

}  // namespace cdist::platform::qt
