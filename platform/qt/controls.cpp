// @brief The plain controls as Qt widgets.
#include "platform/qt/controls.h"

#include <qdrawutil.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

#include "platform/qt/fonts.h"
#include "platform/qt/native.h"
#include "platform/window.h"

namespace cdist::platform {

namespace qt {

namespace {
// Backs the platform's Control classes with Qt widgets. The Create functions build a widget under
// the parent's widget and hand it to qt::Make with its parent and name; later calls find the
// widget again through qt::Widget or qt::WidgetAs. The way back, from widget to Control, is a
// pointer kept in a dynamic property: Tag writes it, ControlOf reads it, and both must use this
// one key. Positions are relative to the parent's client area, so SetBounds and Bounds shift by
// the same origin in opposite directions.
constexpr char ControlProperty[] = "cdist.control";
}  // namespace

// The frame width matters beyond looks: a sunken panel's contents rectangle starts at (1, 1), a
// plain one's at (0, 0), and ClientOrigin places the children by it.
PanelWidget::PanelWidget(QWidget* parent, bool sunken) : QFrame(parent) {
  if (sunken) {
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
  // initFrom also fills in the control's whole rectangle, so area must be set after it.
  option.initFrom(control);
  option.rect = area;
  option.backgroundColor = background;
  control->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, control);
}

void ButtonWidget::paintEvent(QPaintEvent* event) {
  // The style paints the button first; drawn earlier, the focus rectangle would be covered.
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
  // No fill brush is passed, so what was painted inside the edge stays.
  qDrawWinPanel(&painter, outer, palette, true);
}

EditWidget::EditWidget(QWidget* parent, const QString& text) : QLineEdit(text, parent) {
  // Without the style's own frame, which is flat under some styles; the text keeps clear of the
  // edge drawn instead.
  setFrame(false);
  setTextMargins(ClientEdgeWidth, ClientEdgeWidth, ClientEdgeWidth, ClientEdgeWidth);
}

void EditWidget::paintEvent(QPaintEvent* event) {
  // The field paints its background over the whole widget, so the edge has to come last.
  QLineEdit::paintEvent(event);
  QPainter painter(this);
  DrawClientEdge(painter, rect(), palette());
}

// Runs the handler whenever the field gains the focus, by mouse, Tab or code, once Qt's own
// handling is done. The check is needed because calling an empty std::function throws.
void EditWidget::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (enterHandler_) enterHandler_();
}

// Gives null for a null widget and also for one that was never tagged, since a missing property
// converts to a null pointer.
Control* ControlOf(const QWidget* widget) {
  if (!widget) return nullptr;
  return static_cast<Control*>(widget->property(ControlProperty).value<void*>());
}

void Tag(Control& control) {
  QWidget* widget = Widget(control);
  widget->setObjectName(ToQt(control.Name()));
  // Stored from a Control pointer, not one to a derived class, because ControlOf casts the void
  // pointer straight back to Control. The property owns nothing.
  widget->setProperty(ControlProperty, QVariant::fromValue<void*>(&control));
}

Control& Pair(std::unique_ptr<Control> control) {
  // Tagging comes first because the next line gives the pointer away.
  Tag(*control);
  return Control::Register(std::move(control));
}

}  // namespace qt

namespace {

QWidget* ParentWidget(Control& parent) { return qt::Widget(parent); }

// The origin of a parent's client area: inside its frame, if it has one.
QPoint ClientOrigin(const QWidget* control) {
  // Without a parent, or with one that is not a QFrame, the cast gives null and the origin is (0,
  // 0).
  if (const auto* frame = qobject_cast<const QFrame*>(control->parentWidget()))
    return frame->contentsRect().topLeft();
  return {};
}

}  // namespace

Control::~Control() = default;
void NativeControlDeleter::operator()(NativeControl* native) const { delete native; }

// Picks the setter by the widget's type. A window takes the text as its title; any other kind of
// widget ignores it. Text() tests the types in the same order, so both reach the same property.
void Control::SetText(const std::string& text) {
  QWidget* widget = qt::Widget(*this);
  const QString value = qt::ToQt(text);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setText(value);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(value);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(value);
  } else if (widget->isWindow()) {
    widget->setWindowTitle(value);
  }
}

std::string Control::Text() const {
  const QWidget* widget = qt::Widget(*this);
  if (auto* edit = qobject_cast<const QLineEdit*>(widget)) return qt::FromQt(edit->text());
  if (auto* label = qobject_cast<const QLabel*>(widget)) return qt::FromQt(label->text());
  if (auto* button = qobject_cast<const QAbstractButton*>(widget))
    return qt::FromQt(button->text());
  if (widget->isWindow()) return qt::FromQt(widget->windowTitle());
  return {};
}

void Control::SetEnabled(bool enabled) { qt::Widget(*this)->setEnabled(enabled); }
// Tells whether this control itself was disabled. isEnabled() would also be false when just a
// parent is disabled.
bool Control::Enabled() const { return !qt::Widget(*this)->testAttribute(Qt::WA_ForceDisabled); }
bool Control::Visible() const { return qt::Widget(*this)->isVisible(); }
void Control::SetFocus() { qt::Widget(*this)->setFocus(Qt::OtherFocusReason); }
bool Control::Focused() const { return qt::Widget(*this)->hasFocus(); }

void Control::SetBounds(const Rect& bounds) {
  QWidget* widget = qt::Widget(*this);
  const QPoint origin = ClientOrigin(widget);
  // In a sunken panel, whose contents start at (1, 1), bounds with left 10 and top 5 put the
  // widget at (11, 6); Bounds() takes the 1 off again.
  widget->setGeometry(origin.x() + bounds.left, origin.y() + bounds.top, bounds.width,
                      bounds.height);
}

Rect Control::Bounds() const {
  const QWidget* widget = qt::Widget(*this);
  return qt::FromQt(widget->geometry().translated(-ClientOrigin(widget)));
}

Rect Control::ScreenBounds() const {
  const QWidget* widget = qt::Widget(*this);
  // A window is measured with its title bar and borders, a child control by its own rectangle
  // moved to screen coordinates.
  if (widget->isWindow()) return qt::FromQt(widget->frameGeometry());
  return qt::FromQt(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
}

void Control::SetFont(const FontSpec& font) {
  QStringList faces;
  for (const std::string& face : font.faces) faces << qt::ToQt(face);
  qt::Widget(*this)->setFont(qt::CellHeightFont(faces, font.cellHeight, font.fixedPitch));
}

void Control::SetColours(Colours colours) {
  QWidget* widget = qt::Widget(*this);
  const QPalette desktop = QApplication::palette();
  // Starts from the widget's own palette so that the roles not set below keep their colours.
  QPalette palette = widget->palette();
  if (colours == Colours::ButtonFace) {
    palette.setColor(QPalette::Window, desktop.color(QPalette::Button));
    palette.setColor(QPalette::WindowText, desktop.color(QPalette::Text));
  } else {
    palette.setColor(QPalette::Base, desktop.color(QPalette::Base));
    palette.setColor(QPalette::Text, desktop.color(QPalette::Text));
  }
  widget->setPalette(palette);
}

void Control::BringToFront() { qt::Widget(*this)->raise(); }

Panel& Panel::Create(Control& parent, const std::string& name, Edge edge) {
  auto* widget = new qt::PanelWidget(ParentWidget(parent), edge == Edge::Sunken);
  return qt::Make<Panel>(&parent, widget, name);
}

Label& Label::Create(Control& parent, const std::string& name, const std::string& text) {
  auto* label = new QLabel(qt::ToQt(text), ParentWidget(parent));
  Label& made = qt::Make<Label>(&parent, label, name);
  // Plain text keeps Qt from reading markup in the label's text.
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  return made;
}

EditBox& EditBox::Create(Control& parent, const std::string& name, const std::string& text) {
  auto* edit = new qt::EditWidget(ParentWidget(parent), qt::ToQt(text));
  return qt::Make<EditBox>(&parent, edit, name);
}

void EditBox::SelectAll() { qt::WidgetAs<QLineEdit>(*this)->selectAll(); }
std::string EditBox::SelectedText() const {
  return qt::FromQt(qt::WidgetAs<QLineEdit>(*this)->selectedText());
}
void EditBox::SetEnterHandler(std::function<void()> handler) {
  // The cast needs an EditWidget, since a bare QLineEdit has no such handler. A new handler
  // replaces the previous one.
  qt::WidgetAs<qt::EditWidget>(*this)->SetEnterHandler(std::move(handler));
}

Button& Button::Create(Control& parent, const std::string& name, const std::string& text) {
  auto* button = new qt::ButtonWidget(qt::ToQt(text), ParentWidget(parent));
  Button& made = qt::Make<Button>(&parent, button, name);
  // In a QDialog push buttons are auto-default from the start, and Enter would then press
  // whichever has the focus.
  button->setAutoDefault(false);
  return made;
}

void Button::SetClickHandler(std::function<void()> handler) {
  auto* button = qt::WidgetAs<QPushButton>(*this);
  // The signal's checked argument is dropped because the handler takes none.
  QObject::connect(button, &QAbstractButton::clicked, button, std::move(handler));
}

}  // namespace cdist::platform
