// @brief The plain controls of a window.
#include "platform/controls.h"

#include <qdrawutil.h>

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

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

void DrawFocusRect(QPainter& painter, const QWidget* control, const QRect& area,
                   const QColor& background) {
  QStyleOptionFocusRect option;
  option.initFrom(control);
  option.rect = area;
  option.backgroundColor = background;
  control->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, control);
}

void Button::paintEvent(QPaintEvent* event) {
  QPushButton::paintEvent(event);
  if (!hasFocus()) return;
  QStyleOptionButton option;
  initStyleOption(&option);
  QPainter painter(this);
  DrawFocusRect(painter, this,
                style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this),
                option.palette.color(QPalette::Button));
}

void DrawClientEdge(QPainter& painter, const QRect& outer, const QPalette& palette) {
  qDrawWinPanel(&painter, outer, palette, true);
}

EditBox::EditBox(QWidget* parent, const QString& text) : QLineEdit(text, parent) {
  // Without the style's own frame, which is flat under some styles; the text keeps clear of the
  // edge drawn instead.
  setFrame(false);
  setTextMargins(ClientEdgeWidth, ClientEdgeWidth, ClientEdgeWidth, ClientEdgeWidth);
}

void EditBox::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  QPainter painter(this);
  DrawClientEdge(painter, rect(), palette());
}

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
