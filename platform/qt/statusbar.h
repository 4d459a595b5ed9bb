// @brief A status bar in simple mode: one text across the whole bar, and a size grip.
#pragma once

#include <QStatusBar>

class QLabel;

namespace cdist::platform::qt {

class StatusBar : public QStatusBar {
 public:
  explicit StatusBar(QWidget* parent);

  // Shown at once, also while the program is busy between two pumps (a running search).
  void SetText(const QString& text);
  QString Text() const;

 private:
  QLabel* text_;
};

}  // namespace cdist::platform::qt
