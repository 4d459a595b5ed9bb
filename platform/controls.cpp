// @brief The plain controls of a window.
#include "platform/controls.h"

#include <QApplication>
#include <QPalette>

namespace cdist::platform {

Panel::Panel(QWidget* parent, Edge edge) : QFrame(parent) {
  if (edge == Edge::Sunken) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
  } else {
    setFrameStyle(QFrame::NoFrame);
  }
  setFocusPolicy(Qt::NoFocus);
}

EditBox::EditBox(QWidget* parent, const QString& text) : QLineEdit(text, parent) {}

void EditBox::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (enterHandler_) enterHandler_();
}

void SetBounds(QWidget* control, int left, int top, int width, int height) {
  QPoint origin;
  if (const auto* frame = qobject_cast<const QFrame*>(control->parentWidget()))
    origin = frame->contentsRect().topLeft();
  control->setGeometry(origin.x() + left, origin.y() + top, width, height);
}

void UseButtonFaceColours(QWidget* control) {
  const QPalette desktop = QApplication::palette();
  QPalette palette = control->palette();
  palette.setColor(QPalette::Window, desktop.color(QPalette::Button));
  palette.setColor(QPalette::WindowText, desktop.color(QPalette::Text));
  control->setPalette(palette);
}

void UseWindowColours(QWidget* control) {
  const QPalette desktop = QApplication::palette();
  QPalette palette = control->palette();
  palette.setColor(QPalette::Base, desktop.color(QPalette::Base));
  palette.setColor(QPalette::Text, desktop.color(QPalette::Text));
  control->setPalette(palette);
}

}  // namespace cdist::platform
