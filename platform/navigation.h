// @brief The arrow-key rule both backends move the focus by: the nearest control in the key's
// direction, straight ahead before one off to the side.
#pragma once

#include <vector>

#include "platform/geometry.h"

namespace cdist::platform {

enum class Direction { Up, Down, Left, Right };

// The index of the centre nearest to origin in that direction, or -1 when none lies ahead.
int NearestInDirection(Point origin, const std::vector<Point>& centres, Direction direction);

}  // namespace cdist::platform
