// @brief Fonts asked for by face and character cell height, with substitutes where a face is
// missing.
#pragma once

#include <QFont>
#include <QStringList>

namespace cdist::platform::qt {

// The first of faces that this machine has, at the largest pixel size whose character cell
// (ascent plus descent) is at most cellHeight pixels. fixedPitch keeps any substitute monospaced.
QFont CellHeightFont(const QStringList& faces, int cellHeight, bool fixedPitch);

}  // namespace cdist::platform::qt
