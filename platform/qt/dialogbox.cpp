// @brief Modal dialogs built from a template kept as data, run with a dialog procedure.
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

namespace {

// Runs modal dialogs described by a template and steered by a procedure. RunDialog builds a
// DialogWidget, whose constructor turns the items into child widgets, sends InitDialog and then
// enters exec(). Edits, clicks and closing requests reach the procedure through Send as Command
// messages; it answers through the Dialog wrapper, and EndDialog closes the box with the result
// that exec() returns. Positions in the template are dialog units, scaled by the font's base
// units. The item array is viewed, not copied, so it must outlive the dialog.
Rect ItemRect(const DialogItemTemplate& item) { return {item.x, item.y, item.cx, item.cy}; }

}  // namespace

DialogBaseUnits BaseUnitsOf(const QFont& font) {
  // The average over the 52 letters, rounded, and the full character height.
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
  // Dividing by 26 gives twice the average, so adding 1 and halving rounds it. 338 pixels for the
  // 52 letters average 6.5: 338 / 26 is 13, and (13 + 1) / 2 is 7. 312 pixels give 12, then 6.
  return {(letters / 26 + 1) / 2, metrics.height()};
}

DialogWidget::DialogWidget(const DialogTemplate& tmpl, QWidget* owner, DialogProc proc)
    : QDialog(owner), proc_(proc), items_(tmpl.items) {
  // CustomizeWindowHint drops the default title bar buttons, so a close box appears just with
  // StyleSysMenu.
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (tmpl.style & StyleSysMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  setWindowFlags(flags);

  QFont font(QString::fromLatin1(tmpl.fontFace));
  font.setPointSize(tmpl.fontPoints);
  setFont(font);
  // Needed before the loop, since the item rectangles and the dialog's own size are scaled by it.
  base_ = BaseUnitsOf(font);
  setWindowTitle(QString::fromLatin1(tmpl.title));

  QWidget* previousStop = nullptr;
  for (const DialogItemTemplate& item : items_) {
    QWidget* widget = nullptr;
    const QString text = QString::fromLatin1(item.text);
    switch (item.itemClass) {
      case DialogItemClass::Static: {
        auto* label = new QLabel(text, this);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        widget = label;
        break;
      }
      case DialogItemClass::Edit: {
        QLineEdit* edit =
            (item.style & EditAutoHScroll) ? new QLineEdit(this) : new NonScrollingLineEdit(this);
        edit->setFrame((item.style & StyleBorder) != 0);
        edit->setText(text);
        // Connected after the first text is set, so building the dialog sends no EditChanged.
        // Later changes do, including those the procedure makes with SetItemText.
        connect(edit, &QLineEdit::textChanged, this, [this, id = item.id] {
          // The notification code sits in the high 16 bits and the item's id in the low 16, so an
          // id must lie between 0 and 65535 or it would alter the code.
          Send(DialogMessage::Command, (EditChanged << 16) | static_cast<std::uint32_t>(id));
        });
        widget = edit;
        break;
      }
      case DialogItemClass::Button: {
        auto* button = new ButtonWidget(text, this);
        // Enter presses the button that has the focus; the default button set next gets it when no
        // such button is focused.
        button->setAutoDefault(true);
        button->setDefault((item.style & ButtonDefault) != 0);
        connect(button, &QPushButton::clicked, this, [this, id = item.id] {
          Send(DialogMessage::Command, (ButtonClicked << 16) | static_cast<std::uint32_t>(id));
        });
        widget = button;
        break;
      }
    }
    widget->setGeometry(ToQt(DialogUnitsToPixels(ItemRect(item), base_)));
    // StrongFocus doubles as the mark of a tab stop, which FocusFirstTabStop looks for. Other
    // widgets that can take the focus get it by click alone, and labels stay without it.
    if (item.style & StyleTabStop) {
      widget->setFocusPolicy(Qt::StrongFocus);
      if (previousStop) setTabOrder(previousStop, widget);
      previousStop = widget;
    } else if (widget->focusPolicy() != Qt::NoFocus) {
      widget->setFocusPolicy(Qt::ClickFocus);
    }
    // One widget is appended per item, in order, because Item() uses the same index in both lists.
    widgets_.append(widget);
  }

  const QRect client = ToQt(DialogUnitsToPixels({tmpl.x, tmpl.y, tmpl.cx, tmpl.cy}, base_));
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

void DialogWidget::SetItemText(int id, const QString& text) {
  QWidget* widget = Item(id);
  // Tested before QLineEdit, which it derives from: SetFullText takes the program's text whole,
  // while setText would cut it to the visible width.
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
  // One place is reserved for a terminator: a size of 8 keeps 7 UTF-16 units, and 1, 0 or less
  // keeps none.
  const int keep = bufferSize > 0 ? bufferSize - 1 : 0;
  if (text.size() > keep) {
    text.truncate(keep);
    // The cut may split a surrogate pair. Two letters and an emoji are 4 units; a size of 4 keeps
    // 3, ending in half the emoji, so that half goes too.
    if (!text.isEmpty() && text.back().isHighSurrogate()) text.chop(1);
  }
  return text;
}

// Returns the first item with the id, or null. SetItemText then does nothing and ItemText gives an
// empty string, as casting null yields null.
QWidget* DialogWidget::Item(int id) const {
  for (qsizetype i = 0; i < widgets_.size(); ++i)
    if (items_[static_cast<std::size_t>(i)].id == id) return widgets_[i];
  return nullptr;
}

QMargins DialogWidget::AssumedFrame() const {
  if (const QWindow* own = windowHandle(); own && !own->frameMargins().isNull())
    return own->frameMargins();
  // Most window systems frame a window only once it is on the screen.
  if (const QWidget* owner = parentWidget(); owner && owner->window()->windowHandle())
    return owner->window()->windowHandle()->frameMargins();
  return {};
}

void DialogWidget::MoveFrame(const QMargins& frame) {
  const QSize outer = size().grownBy(frame);
  // The placement callback is given the outer size, frame included, and returns the frame's top
  // left corner, which is what move() takes for a window.
  const Point corner = place_({outer.width(), outer.height()});
  move(corner.x, corner.y);
}

void DialogWidget::PlaceFrame(Dialog::Placement place) {
  // Stored before MoveFrame, which calls it, and kept so that FrameMayBeKnown can repeat the
  // placing with the real frame.
  place_ = std::move(place);
  placedWithFrame_ = AssumedFrame();
  MoveFrame(placedWithFrame_);
}

// A fixed-size dialog is often framed differently from its resizable owner (no resize handle).
// Looked at after the event at hand, so that Qt has finished placing the window itself.
void DialogWidget::FrameMayBeKnown() {
  // One queued check serves a whole burst of move and resize events.
  if (!place_ || frameCheckQueued_) return;
  frameCheckQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        frameCheckQueued_ = false;
        const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
        // With no frame reported yet, place_ is kept and a later event tries again.
        if (!place_ || frame.isNull()) return;
        if (frame != placedWithFrame_) MoveFrame(frame);
        // Cleared after MoveFrame has used it. From here on, moving the dialog no longer triggers
        // placing.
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

// Does not close the dialog. It reports a cancel click, and the procedure decides whether to call
// EndDialog.
void DialogWidget::reject() {
  Send(DialogMessage::Command, (ButtonClicked << 16) | CancelCommand);
}

void DialogWidget::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FrameMayBeKnown();
  // Done at the first show alone, so hiding and showing again leaves the focus where it was.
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

void DialogWidget::Send(DialogMessage message, std::uint32_t param) {
  Dialog dialog(native_);
  proc_(dialog, message, param);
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
void Dialog::EndDialog(int result) { native_.widget->done(result); }
DialogBaseUnits Dialog::BaseUnits() const { return native_.widget->BaseUnits(); }

int RunDialog(const DialogTemplate& tmpl, Window* owner, DialogProc proc) {
  qt::DialogWidget dialog(tmpl, owner ? qt::Widget(*owner) : nullptr, proc);
  // Sent before the dialog is on the screen, so the procedure can fill in and place it unseen.
  dialog.Send(DialogMessage::InitDialog, 0);
  return dialog.exec();
}

}  // namespace cdist::platform
