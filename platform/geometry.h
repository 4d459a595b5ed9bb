// @brief Points, sizes and rectangles in pixels, as the window and its controls are placed.
#pragma once

namespace cdist::platform {

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// Left, top, width, height: the form the layout constants are written in.
struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  int Right() const { return left + width; }  // one past the last column
  int Bottom() const { return top + height; }
  Size Extent() const { return {width, height}; }
  Point Centre() const { return {left + width / 2, top + height / 2}; }
  bool Contains(const Rect& inner) const {
    return inner.left >= left && inner.top >= top && inner.Right() <= Right() &&
           inner.Bottom() <= Bottom();
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace cdist::platform
