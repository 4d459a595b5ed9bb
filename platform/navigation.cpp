// @brief The arrow-key rule.
#include "platform/navigation.h"

#include <cstdlib>
#include <limits>

namespace cdist::platform {

// Scores each centre by its distance ahead plus twice its offset to the side. Going right from (0,
// 0), (50, 0) scores 50 and beats the nearer (20, 20) with 20 + 40 = 60.
int NearestInDirection(Point origin, const std::vector<Point>& centres, Direction direction) {
  int best = -1;
  long long bestScore = std::numeric_limits<long long>::max();
  for (std::size_t i = 0; i < centres.size(); ++i) {
    const int dx = centres[i].x - origin.x;
    const int dy = centres[i].y - origin.y;
    int ahead = 0;
    int aside = 0;
    switch (direction) {
      case Direction::Up:
        ahead = -dy, aside = dx;
        break;
      case Direction::Down:
        ahead = dy, aside = dx;
        break;
      case Direction::Left:
        ahead = -dx, aside = dy;
        break;
      case Direction::Right:
        ahead = dx, aside = dy;
        break;
    }
    // Also drops the origin itself if it is in the list.
    if (ahead <= 0) continue;
    // Straight ahead beats a nearer control off to the side.
    const long long score = ahead + 2LL * std::abs(aside);
    // Strictly less, so the earlier index wins a tie.
    if (score < bestScore) {
      bestScore = score;
      best = static_cast<int>(i);
    }
  }
  return best;
}

}  // namespace cdist::platform
