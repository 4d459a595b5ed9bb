// @brief The widgets behind panels and edit boxes.
#pragma once

#include <functional>

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>

class QPainter;

namespace cdist::platform::qt {

// The style's own focus rectangle around area, drawn for control on a background of that colour.
void DrawFocusRect(QPainter& painter, const QWidget* control, const QRect& area,
                   const QColor& background);

// Marks the keyboard focus with the focus rectangle, also under styles that would mark it only by
// the default button's frame, which the default button wears with or without the focus.
class ButtonWidget : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The sunken 3D edge of text boxes and lists: two lines, shadowed at the top and left, lit at the
// bottom and right, the same under every style.
inline constexpr int ClientEdgeWidth = 2;
void DrawClientEdge(QPainter& painter, const QRect& outer, const QPalette& palette);

class PanelWidget : public QFrame {
 public:
  PanelWidget(QWidget* parent, bool sunken);
};

// Single line, left-aligned, no length limit, inside a client edge.
class EditWidget : public QLineEdit {
 public:
  EditWidget(QWidget* parent, const QString& text);
  void SetEnterHandler(std::function<void()> handler) { enterHandler_ = std::move(handler); }

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  std::function<void()> enterHandler_;
};

}  // namespace cdist::platform::qt
