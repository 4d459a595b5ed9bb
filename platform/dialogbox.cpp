// @brief Modal dialogs built from a template kept as data, run with a dialog procedure.
#include "platform/dialogbox.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QWindow>

#include "platform/controls.h"
#include "platform/lineedit.h"

namespace cdist::platform {

namespace {

// Rounds half away from zero, as dialog units are scaled.
int Scale(int value, int numerator, int denominator) {
  // The product is formed in 64 bits so that it cannot overflow before the division. Negative
  // products are rounded by magnitude: 7 * 6 / 4 is 10.5 and gives 11, while -7 gives -11.
  const long long product = static_cast<long long>(value) * numerator;
  const long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator
                                       : -((-product + half) / denominator));
}

QRect ItemRect(const DialogItemTemplate& item) {
  return QRect(item.x, item.y, item.cx, item.cy);
}

}  // namespace

DialogBaseUnits BaseUnitsOf(const QFont& font) {
  // The average over the 52 letters, rounded, and the full character height.
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
  // Dividing by 26, adding one and halving rounds the average over 52 in whole numbers: 340 pixels
  // give 13, then 14 / 2 = 7, for a true average of 6.54.
  return {(letters / 26 + 1) / 2, metrics.height()};
}

QRect DialogUnitsToPixels(const QRect& units, DialogBaseUnits base) {
  return QRect(Scale(units.x(), base.x, 4), Scale(units.y(), base.y, 8),
               Scale(units.width(), base.x, 4), Scale(units.height(), base.y, 8));
}

Dialog::Dialog(const DialogTemplate& tmpl, QWidget* owner, DialogProc proc)
    : QDialog(owner), proc_(proc), items_(tmpl.items) {
  // CustomizeWindowHint turns off the default title bar decorations, so the close box appears only
  // when the template asks for it.
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (tmpl.style & StyleSysMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  setWindowFlags(flags);

  QFont font(QString::fromLatin1(tmpl.fontFace));
  font.setPointSize(tmpl.fontPoints);
  setFont(font);
  // Taken from the dialog's own font, and needed before any item or the client area can be placed.
  base_ = BaseUnitsOf(font);
  setWindowTitle(QString::fromLatin1(tmpl.title));

  QWidget* previousStop = nullptr;
  for (const DialogItemTemplate& item : items_) {
    QWidget* widget = nullptr;
    const QString text = QString::fromLatin1(item.text);
    switch (item.itemClass) {
      case DialogItemClass::Static: {
        auto* label = new QLabel(text, this);
        // Keeps Qt from reading a text that looks like markup as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        widget = label;
        break;
      }
      case DialogItemClass::Edit: {
        QLineEdit* edit =
            (item.style & EditAutoHScroll) ? new QLineEdit(this) : new NonScrollingLineEdit(this);
        edit->setFrame((item.style & StyleBorder) != 0);
        // Set before the signal is connected, so the initial text sends no EditChanged while the
        // dialog is still being built.
        edit->setText(text);
        connect(edit, &QLineEdit::textChanged, this, [this, id = item.id] {
          // For id 5 the parameter is 0x03000005.
          Send(DialogMessage::Command, (EditChanged << 16) | static_cast<std::uint32_t>(id));
        });
        widget = edit;
        break;
      }
      case DialogItemClass::Button: {
        auto* button = new Button(text, this);
        button->setAutoDefault(true);
        button->setDefault((item.style & ButtonDefault) != 0);
        connect(button, &QPushButton::clicked, this, [this, id = item.id] {
          Send(DialogMessage::Command, (ButtonClicked << 16) | static_cast<std::uint32_t>(id));
        });
        widget = button;
        break;
      }
    }
    widget->setGeometry(DialogUnitsToPixels(ItemRect(item), base_));
    // Tab stops are chained in template order. Other edits and buttons drop to ClickFocus, which
    // leaves StrongFocus as the mark that FocusFirstTabStop looks for.
    if (item.style & StyleTabStop) {
      widget->setFocusPolicy(Qt::StrongFocus);
      if (previousStop) setTabOrder(previousStop, widget);
      previousStop = widget;
    } else if (widget->focusPolicy() != Qt::NoFocus) {
      widget->setFocusPolicy(Qt::ClickFocus);
    }
    // One widget per item, in the same order, because Item pairs the two lists by index.
    widgets_.append(widget);
  }

  const QRect client = DialogUnitsToPixels(QRect(tmpl.x, tmpl.y, tmpl.cx, tmpl.cy), base_);
  if (tmpl.style & StyleThickFrame) {
    resize(client.size());
  } else {
    setFixedSize(client.size());
  }
  // Placed relative to the owner's client area; this also keeps Qt from centring it by itself.
  const QPoint origin = owner ? owner->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
  move(origin + client.topLeft());
  setResult(DialogFailed);
}

// The non-scrolling edit is tested first because it is a QLineEdit too and would otherwise take
// the plain setText branch. With an unknown id every cast gives null and nothing happens.
void Dialog::SetItemText(int id, const QString& text) {
  QWidget* widget = Item(id);
  if (auto* edit = qobject_cast<NonScrollingLineEdit*>(widget)) {
    edit->SetFullText(text);
  } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
    line->setText(text);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(text);
  } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
    button->setText(text);
  }
}

QString Dialog::ItemText(int id, int bufferSize) const {
  QWidget* widget = Item(id);
  QString text;
  if (auto* line = qobject_cast<QLineEdit*>(widget)) {
    text = line->text();
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    text = label->text();
  } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
    text = button->text();
  }
  // One place is set aside for a terminator: a buffer of 10 keeps 9 UTF-16 units, and a size of 1
  // or less gives an empty text.
  const int keep = bufferSize > 0 ? bufferSize - 1 : 0;
  if (text.size() > keep) {
    text.truncate(keep);
    // The cut may fall inside a surrogate pair; the orphaned first half is dropped too.
    if (!text.isEmpty() && text.back().isHighSurrogate()) text.chop(1);
  }
  return text;
}

// Returns the first match if ids repeat, and null for an unknown id.
QWidget* Dialog::Item(int id) const {
  for (qsizetype i = 0; i < widgets_.size(); ++i)
    if (items_[static_cast<std::size_t>(i)].id == id) return widgets_[i];
  return nullptr;
}

QMargins Dialog::AssumedFrame() const {
  // A null margin means the frame is not known yet, so the owner's is tried next, and no frame at
  // all is the last resort.
  if (const QWindow* own = windowHandle(); own && !own->frameMargins().isNull())
    return own->frameMargins();
  // Most window systems frame a window only once it is on the screen.
  if (const QWidget* owner = parentWidget(); owner && owner->window()->windowHandle())
    return owner->window()->windowHandle()->frameMargins();
  return {};
}

// Places at once with the assumed frame and keeps the callback for FrameMayBeKnown. It may
// therefore run again after this returns, so whatever it captures must live as long as the dialog.
void Dialog::PlaceFrame(Placement place) {
  placedWithFrame_ = AssumedFrame();
  move(place(size().grownBy(placedWithFrame_)));
  place_ = std::move(place);
}

// A fixed-size dialog is often framed differently from its resizable owner (no resize handle).
// Looked at after the event at hand, so that Qt has finished placing the window itself.
void Dialog::FrameMayBeKnown() {
  // A burst of move, resize and show events shares one queued check.
  if (!place_ || frameCheckQueued_) return;
  frameCheckQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        frameCheckQueued_ = false;
        const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
        // With the frame still unknown the callback is kept, so a later event tries again.
        if (!place_ || frame.isNull()) return;
        const Placement place = std::move(place_);
        // Cleared before the move below, whose own moveEvent would otherwise queue another check.
        // Each PlaceFrame is thus corrected at most once.
        place_ = nullptr;
        if (frame != placedWithFrame_) move(place(size().grownBy(frame)));
      },
      Qt::QueuedConnection);
}

// Does not close the dialog itself: the procedure receives the cancel command and decides.
void Dialog::reject() {
  Send(DialogMessage::Command, (ButtonClicked << 16) | CancelCommand);
}

void Dialog::Send(DialogMessage message, std::uint32_t param) {
  proc_(*this, message, param);
}

void Dialog::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  FrameMayBeKnown();
}

void Dialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FrameMayBeKnown();
}

void Dialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FrameMayBeKnown();
  // A dialog can be shown more than once; only the first time sets the focus, so a later one
  // leaves the user's choice alone.
  if (!focusGiven_) {
    focusGiven_ = true;
    FocusFirstTabStop();
  }
}

// The procedure sets no focus, so the first tab stop gets it: an edit field with its text
// selected, ready to be typed over.
void Dialog::FocusFirstTabStop() {
  for (QWidget* widget : widgets_) {
    if (widget->focusPolicy() != Qt::StrongFocus) continue;
    widget->setFocus(Qt::TabFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->selectAll();
    return;
  }
}

int RunDialog(const DialogTemplate& tmpl, QWidget* owner, DialogProc proc) {
  Dialog dialog(tmpl, owner, proc);
  // Sent before exec, so the procedure can fill the items and place the frame before anything is
  // on the screen.
  dialog.Send(DialogMessage::InitDialog, 0);
  return dialog.exec();
}

}  // namespace cdist::platform
