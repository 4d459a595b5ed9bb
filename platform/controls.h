// @brief The plain controls of a window: panels, labels, edit boxes, push buttons, and placing a
// control in its parent's client area.
#pragma once

#include <functional>

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace cdist::platform {

using Label = QLabel;
using Button = QPushButton;

class Panel : public QFrame {
 public:
  enum class Edge { None, Sunken };
  Panel(QWidget* parent, Edge edge);
};

// Single line, left-aligned, no length limit.
class EditBox : public QLineEdit {
 public:
  explicit EditBox(QWidget* parent, const QString& text = {});
  // Runs each time the box gains the input focus, whatever moved it there.
  void SetEnterHandler(std::function<void()> handler) { enterHandler_ = std::move(handler); }

 protected:
  void focusInEvent(QFocusEvent* event) override;

 private:
  std::function<void()> enterHandler_;
};

// Left, top, width and height in the parent's client area, which lies inside the parent's edge.
void SetBounds(QWidget* control, int left, int top, int width, int height);

// Colours of the desktop's scheme: the face of buttons, and the background of text boxes.
void UseButtonFaceColours(QWidget* control);
void UseWindowColours(QWidget* control);

}  // namespace cdist::platform
