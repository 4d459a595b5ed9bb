// @brief The error loop around the message loop: every failure that escapes a handler is shown in
// a box captioned "Error", and the loop goes on with the same window.
#pragma once

namespace cdist::platform {
class Window;
}

namespace cdist::ui {

// Returns after the window was closed; the message loop has released it by then.
void RunErrorLoop(platform::Window* mainWindow);

}  // namespace cdist::ui
