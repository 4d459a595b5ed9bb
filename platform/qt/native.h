// @brief What lies behind the platform's objects in the Qt backend: each control is a QWidget.
// Only this backend and its own tests include it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QPointer>
#include <QWidget>

#include "platform/controls.h"
#include "platform/geometry.h"

namespace cdist::platform {

struct NativeControl {
  QPointer<QWidget> widget;
};

namespace qt {

inline QWidget* Widget(const Control& control) { return control.Native().widget.data(); }
template <typename W>
W* WidgetAs(const Control& control) {
  return static_cast<W*>(control.Native().widget.data());
}

// The control a widget was made for, or null.
Control* ControlOf(const QWidget* widget);
// Pairs a control with its widget, which takes the control's name as its object name.
void Tag(Control& control);
// Tags a new control, which its top-level window then owns.
Control& Pair(std::unique_ptr<Control> control);

template <typename T>
T& Make(Control* parent, QWidget* widget, const std::string& name) {
  NativeControlPtr native(new NativeControl);
  native->widget = widget;
  return static_cast<T&>(Pair(std::make_unique<T>(parent, name, std::move(native))));
}

inline QString ToQt(const std::string& text) { return QString::fromStdString(text); }
inline std::string FromQt(const QString& text) { return text.toStdString(); }
inline QRect ToQt(const Rect& r) { return QRect(r.left, r.top, r.width, r.height); }
inline Rect FromQt(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

}  // namespace qt
}  // namespace cdist::platform
