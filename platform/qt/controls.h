// @brief The widgets behind panels and edit boxes.
#pragma once

#include <functional>

#include <QFrame>
#include <QLineEdit>

namespace cdist::platform::qt {

class PanelWidget : public QFrame {
 public:
  PanelWidget(QWidget* parent, bool sunken);
};

class EditWidget : public QLineEdit {
 public:
  EditWidget(QWidget* parent, const QString& text) : QLineEdit(text, parent) {}
  void SetEnterHandler(std::function<void()> handler) { enterHandler_ = std::move(handler); }

 protected:
  void focusInEvent(QFocusEvent* event) override;

 private:
  std::function<void()> enterHandler_;
};

}  // namespace cdist::platform::qt
