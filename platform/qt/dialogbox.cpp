// @brief Modal dialogs built from a description kept as data, run with a dialog procedure.
#include "platform/qt/dialogbox.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QWindow>

#include "platform/qt/controls.h"
#include "platform/qt/lineedit.h"
#include "platform/qt/native.h"
#include "platform/window.h"

namespace cdist::platform {
namespace qt {

// Dividing by 26 gives twice the average width, and adding 1 before halving rounds it: 350 pixels
// give 13, then 14 / 2 = 7, for an average of about 6.7.
DialogBaseUnits BaseUnitsOf(const QFont& font) {
  // The average over the 52 letters, rounded, and the full character height.
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
  return {(letters / 26 + 1) / 2, metrics.height()};
}

// Builds one widget per item in the order of the description, which is also the tab order. The
// font must be set up first, because base_ converts every rectangle from dialog units to pixels.
DialogWidget::DialogWidget(const DialogDescription& description, QWidget* owner, DialogProc proc)
    : QDialog(owner), proc_(proc), items_(description.items) {
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  // CustomizeWindowHint switches off the default title bar buttons, so the close box appears only
  // when asked for here.
  if (description.closeBox) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  setWindowFlags(flags);

  QFont font(QString::fromLatin1(description.fontFace));
  font.setPointSize(description.fontPoints);
  setFont(font);
  base_ = BaseUnitsOf(font);
  setWindowTitle(QString::fromLatin1(description.title));

  QWidget* previousStop = nullptr;
  for (const DialogItem& item : items_) {
    QWidget* widget = nullptr;
    const QString text = QString::fromLatin1(item.text);
    bool tabStop = true;
    switch (item.kind) {
      case DialogItemKind::Label: {
        auto* label = new QLabel(text, this);
        // Keeps Qt from reading a text that looks like markup as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        widget = label;
        tabStop = false;
        break;
      }
      case DialogItemKind::EditField: {
        QLineEdit* edit =
            item.scrollsSideways ? new QLineEdit(this) : new NonScrollingLineEdit(this);
        edit->setText(text);
        // Connected after the first setText, so the initial text sends no event. The id is
        // captured by value because the handler outlives the loop.
        connect(edit, &QLineEdit::textChanged, this,
                [this, id = item.id] { Send(DialogEvent::TextChanged, id); });
        widget = edit;
        break;
      }
      case DialogItemKind::Button: {
        auto* button = new ButtonWidget(text, this);
        // With autoDefault, Return presses the focused button, and the default one when no such
        // button has the focus.
        button->setAutoDefault(true);
        button->setDefault(item.role == ButtonRole::Default);
        connect(button, &QPushButton::clicked, this,
                [this, id = item.id] { Send(DialogEvent::ButtonPressed, id); });
        widget = button;
        break;
      }
    }
    widget->setGeometry(ToQt(DialogUnitsToPixels(item.place, base_)));
    // StrongFocus also serves as the mark of a tab stop, which FocusFirstTabStop looks for.
    if (tabStop) {
      widget->setFocusPolicy(Qt::StrongFocus);
      if (previousStop) setTabOrder(previousStop, widget);
      previousStop = widget;
    } else if (widget->focusPolicy() != Qt::NoFocus) {
      widget->setFocusPolicy(Qt::ClickFocus);
    }
    // Added for every item, labels included, so that widgets_[i] always belongs to items_[i]; Item
    // relies on this.
    widgets_.append(widget);
  }

  const QRect client = ToQt(DialogUnitsToPixels(description.place, base_));
  if (description.resizable) {
    resize(client.size());
  } else {
    setFixedSize(client.size());
  }
  // Placed relative to the owner's client area; this also keeps Qt from centring it by itself.
  const QPoint origin = owner ? owner->mapToGlobal(QPoint(0, 0)) : QPoint(0, 0);
  // The described place counts from the owner's client corner, or from the screen's origin without
  // an owner.
  move(origin + client.topLeft());
  setResult(DialogFailed);
}

// An id that no item has changes nothing, since each cast of null gives null. Changing an edit
// field's text can call the procedure again with TextChanged before this returns.
void DialogWidget::SetItemText(int id, const QString& text) {
  QWidget* widget = Item(id);
  // Must be tried before QLineEdit, which is its base class and would match as well.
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

// The buffer size counts a closing zero, as for a C string: a size of 10 keeps at most 9 UTF-16
// units, and 0 or less gives an empty text.
QString DialogWidget::ItemText(int id, int bufferSize) const {
  QWidget* widget = Item(id);
  QString text;
  if (auto* line = qobject_cast<QLineEdit*>(widget)) {
    text = line->text();
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    text = label->text();
  } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
    text = button->text();
  }
  const int keep = bufferSize > 0 ? bufferSize - 1 : 0;
  if (text.size() > keep) {
    text.truncate(keep);
    // The cut may fall inside a surrogate pair; the half left over is dropped.
    if (!text.isEmpty() && text.back().isHighSurrogate()) text.chop(1);
  }
  return text;
}

// The first item with the id wins; null if there is none.
QWidget* DialogWidget::Item(int id) const {
  for (qsizetype i = 0; i < widgets_.size(); ++i)
    if (items_[static_cast<std::size_t>(i)].id == id) return widgets_[i];
  return nullptr;
}

// The best guess at the frame: the dialog's own margins if known, else its owner's, else none.
QMargins DialogWidget::AssumedFrame() const {
  if (const QWindow* own = windowHandle(); own && !own->frameMargins().isNull())
    return own->frameMargins();
  // Most window systems frame a window only once it is on the screen.
  if (const QWidget* owner = parentWidget(); owner && owner->window()->windowHandle())
    return owner->window()->windowHandle()->frameMargins();
  return {};
}

// The placement gets the size with the frame and answers with the frame's corner, which is what
// move expects of a window. A dialog of 300 by 200 with margins of 8, 31, 8 and 8 is placed as 316
// by 239.
void DialogWidget::MoveFrame(const QMargins& frame) {
  const QSize outer = size().grownBy(frame);
  const Point corner = place_({outer.width(), outer.height()});
  move(corner.x, corner.y);
}

// Places the dialog at once with the assumed frame and keeps the placement, so that
// FrameMayBeKnown can repeat it when the real frame turns out different.
void DialogWidget::PlaceFrame(Dialog::Placement place) {
  place_ = std::move(place);
  placedWithFrame_ = AssumedFrame();
  MoveFrame(placedWithFrame_);
}

// A fixed-size dialog is often framed differently from its resizable owner (no resize handle).
// Looked at after the event at hand, so that Qt has finished placing the window itself.
void DialogWidget::FrameMayBeKnown() {
  // The flag joins a burst of move and resize events into one check.
  if (!place_ || frameCheckQueued_) return;
  frameCheckQueued_ = true;
  // With this as the context object, Qt drops the queued call if the dialog is destroyed first.
  QMetaObject::invokeMethod(
      this,
      [this] {
        frameCheckQueued_ = false;
        const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
        // Empty margins mean the frame is not known yet; the placement is kept for the next event
        // to try again.
        if (!place_ || frame.isNull()) return;
        if (frame != placedWithFrame_) MoveFrame(frame);
        // Dropping the placement ends the corrections, so later moves by the user are left alone.
        place_ = nullptr;
      },
      Qt::QueuedConnection);
}

void DialogWidget::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  FrameMayBeKnown();
}

void DialogWidget::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FrameMayBeKnown();
}

// As the cancel button; a dialog without one stays open.
void DialogWidget::reject() {
  // Escape and the close box arrive here. The base class is not called, so the dialog closes only
  // if the procedure answers the button with EndDialog.
  for (const DialogItem& item : items_)
    if (item.kind == DialogItemKind::Button && item.role == ButtonRole::Cancel)
      Send(DialogEvent::ButtonPressed, item.id);
}

void DialogWidget::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FrameMayBeKnown();
  // A dialog can be shown more than once; the focus is set just the first time, so a later show
  // leaves it where the user had it.
  if (!focusGiven_) {
    focusGiven_ = true;
    FocusFirstTabStop();
  }
}

// The procedure sets no focus, so the first tab stop gets it: an edit field with its text
// selected, ready to be typed over.
void DialogWidget::FocusFirstTabStop() {
  for (QWidget* widget : widgets_) {
    if (widget->focusPolicy() != Qt::StrongFocus) continue;
    widget->setFocus(Qt::TabFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->selectAll();
    return;
  }
}

// The Dialog is a handle made for this one call, so the procedure must not keep a reference to it.
void DialogWidget::Send(DialogEvent event, int item) {
  Dialog dialog(native_);
  proc_(dialog, event, item);
}

}  // namespace qt

void Dialog::SetTitle(const std::string& title) { native_.widget->setWindowTitle(qt::ToQt(title)); }
void Dialog::SetItemText(int id, const std::string& text) {
  native_.widget->SetItemText(id, qt::ToQt(text));
}
std::string Dialog::ItemText(int id, int bufferSize) const {
  return qt::FromQt(native_.widget->ItemText(id, bufferSize));
}
void Dialog::PlaceFrame(const Placement& place) { native_.widget->PlaceFrame(place); }
// Ends the exec in RunDialog, which then returns this result.
void Dialog::EndDialog(int result) { native_.widget->done(result); }
DialogBaseUnits Dialog::BaseUnits() const { return native_.widget->BaseUnits(); }

// Opened is sent before exec shows the dialog, so the procedure can fill in texts and place the
// frame unseen. The call blocks until the dialog ends, and the widget is destroyed on return.
int RunDialog(const DialogDescription& description, Window* owner, DialogProc proc) {
  qt::DialogWidget dialog(description, owner ? qt::Widget(*owner) : nullptr, proc);
  dialog.Send(DialogEvent::Opened, 0);
  return dialog.exec();
}

}  // namespace cdist::platform
