// @brief Binding a control's event to a handler that gets the form as its context and the control
// as its sender. Every handler runs through RunHandler, so a failure never crosses the toolkit's
// or the window system's own code.
#pragma once

#include <type_traits>

#include "platform/controls.h"
#include "platform/eventloop.h"
#include "platform/window.h"

namespace cdist::platform {

namespace detail {
// A handler may leave out the sender when it does not need it.
template <typename Handler, typename Context, typename Sender, typename... Rest>
void Invoke(Handler handler, Context& context, Sender& sender, Rest&... rest) {
  if constexpr (std::is_invocable_v<Handler, Context&, Sender&, Rest&...>)
    handler(context, sender, rest...);
  else
    handler(context, rest...);
}
}  // namespace detail

template <typename Context, typename Handler>
void OnClick(Button& button, Context& context, Handler handler) {
  button.SetClickHandler([&context, &button, handler] {
    RunHandler([&] { detail::Invoke(handler, context, button); });
  });
}

// Focus gained.
template <typename Context, typename Handler>
void OnEnter(EditBox& edit, Context& context, Handler handler) {
  edit.SetEnterHandler([&context, &edit, handler] {
    RunHandler([&] { detail::Invoke(handler, context, edit); });
  });
}

// Close request; the handler clears the flag to refuse it.
template <typename Context, typename Handler>
void OnCloseQuery(Window& window, Context& context, Handler handler) {
  window.SetCloseQuery([&context, &window, handler](bool& accept) {
    RunHandler([&] { detail::Invoke(handler, context, window, accept); });
  });
}

}  // namespace cdist::platform
