// @brief A status bar in simple mode.
#include "platform/qt/statusbar.h"

#include <QLabel>

namespace cdist::platform::qt {

// Fills the bar with a single plain-text label that SetText repaints directly, so a new text shows
// without waiting for the event loop.
StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent), text_(new QLabel(this)) {
  setSizeGripEnabled(true);
  text_->setTextFormat(Qt::PlainText);
  addWidget(text_, 1);
}

void StatusBar::SetText(const QString& text) {
  text_->setText(text);
  if (text_->isVisible()) text_->repaint();
}

QString StatusBar::Text() const { return text_->text(); }

}  // namespace cdist::platform::qt
