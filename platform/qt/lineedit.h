// @brief A one-line edit field that never scrolls sideways: the user can type only what fits.
#pragma once

#include <QLineEdit>
#include <QString>

namespace cdist::platform::qt {

// Typed, pasted and dropped text is cut to what fits the visible width; SetFullText (the
// program's own text) is taken whole even when it does not fit. Plain setText counts as typing.
class NonScrollingLineEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit NonScrollingLineEdit(QWidget* parent = nullptr);

  void SetFullText(const QString& text);
  bool Fits(const QString& text) const;

 private:
  friend class FitValidator;
  QString accepted_;  // the text before the change being validated
  bool settingFullText_ = false;
};

}  // namespace cdist::platform::qt
