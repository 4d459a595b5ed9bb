// @brief The plain controls of a window: panels, labels, edit boxes, push buttons, and placing a
// control in its parent's client area.
#pragma once

#include <functional>

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class QPainter;

namespace cdist::platform {

using Label = QLabel;

// The style's own focus rectangle around area, drawn for control on a background of that colour.
void DrawFocusRect(QPainter& painter, const QWidget* control, const QRect& area,
                   const QColor& background);

// Marks the keyboard focus with the focus rectangle, also under styles that would mark it only by
// the default button's frame, which the default button wears with or without the focus.
class Button : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

class Panel : public QFrame {
 public:
  enum class Edge { None, Sunken };
  Panel(QWidget* parent, Edge edge);
};

// The sunken 3D edge of text boxes and lists: two lines, shadowed at the top and left, lit at the
// bottom and right, the same under every style.
inline constexpr int ClientEdgeWidth = 2;
void DrawClientEdge(QPainter& painter, const QRect& outer, const QPalette& palette);

// Single line, left-aligned, no length limit, inside a client edge.
class EditBox : public QLineEdit {
 public:
  explicit EditBox(QWidget* parent, const QString& text = {});
  // Runs each time the box gains the input focus, whatever moved it there.
  void SetEnterHandler(std::function<void()> handler) { enterHandler_ = std::move(handler); }

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  std::function<void()> enterHandler_;
};

// Left, top, width and height in the parent's client area, which lies inside the parent's edge.
void SetBounds(QWidget* control, int left, int top, int width, int height);

// Colours of the desktop's scheme: the face of buttons, and the background of text boxes.
void UseButtonFaceColours(QWidget* control);
void UseWindowColours(QWidget* control);

}  // namespace cdist::platform
