// @brief A one-line edit field that never scrolls sideways.
#include "platform/qt/lineedit.h"

#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>

namespace cdist::platform::qt {

namespace {
// QLineEdit keeps this much room between its contents rectangle and the text on either side.
constexpr int TextSideMargin = 2;
}  // namespace

// Cuts the inserted part of a change from its end until the whole text fits.
class FitValidator : public QValidator {
 public:
  explicit FitValidator(NonScrollingLineEdit* edit) : QValidator(edit), edit_(edit) {}

  State validate(QString& input, int& pos) const override {
    if (edit_->settingFullText_ || edit_->Fits(input)) return Acceptable;
    const QString& old = edit_->accepted_;
    qsizetype prefix = 0;
    while (prefix < old.size() && prefix < input.size() && old[prefix] == input[prefix]) ++prefix;
    qsizetype suffix = 0;
    while (suffix < old.size() - prefix && suffix < input.size() - prefix &&
           old[old.size() - 1 - suffix] == input[input.size() - 1 - suffix])
      ++suffix;
    const QString head = input.left(prefix);
    const QString tail = input.right(suffix);
    QString inserted = input.mid(prefix, input.size() - prefix - suffix);
    while (!inserted.isEmpty() && !edit_->Fits(head + inserted + tail)) inserted.chop(1);
    input = head + inserted + tail;
    pos = static_cast<int>(head.size() + inserted.size());
    return Acceptable;
  }

 private:
  NonScrollingLineEdit* edit_;
};

NonScrollingLineEdit::NonScrollingLineEdit(QWidget* parent) : QLineEdit(parent) {
  setValidator(new FitValidator(this));
  connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { accepted_ = text; });
}

void NonScrollingLineEdit::SetFullText(const QString& text) {
  settingFullText_ = true;
  setText(text);
  settingFullText_ = false;
  setCursorPosition(0);  // show the start, as a field that does not scroll would
}

bool NonScrollingLineEdit::Fits(const QString& text) const {
  QStyleOptionFrame option;
  initStyleOption(&option);
  const QRect contents = style()
                             ->subElementRect(QStyle::SE_LineEditContents, &option, this)
                             .marginsRemoved(textMargins());
  const int cursor = style()->pixelMetric(QStyle::PM_TextCursorWidth, &option, this);
  return fontMetrics().horizontalAdvance(text) <= contents.width() - 2 * TextSideMargin - cursor;
}

}  // namespace cdist::platform::qt
