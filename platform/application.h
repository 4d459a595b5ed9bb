// @brief The program's set-up with the window system, its main window, and what it shows before
// that window stands.
#pragma once

#include <memory>
#include <string>

#include "platform/geometry.h"

namespace cdist::platform {

class Window;

// One per process, first thing in main. Until StartupDone, a window system that cannot be
// reached ends the process with exit code 1 and a report on standard error.
class Application {
 public:
  Application(int& argc, char** argv);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  void StartupDone();

  struct Native;  // the backend's

 private:
  std::unique_ptr<Native> native_;
};

// The window whose closing ends the program; the owner of every box and dialog it shows.
void SetApplicationMainWindow(Window* window);
Window* ApplicationMainWindow();

// The primary screen's full area, and the part of it that windows may take, without the
// desktop's panels.
Rect ScreenRect();
Rect ScreenWorkArea();

// The program's icon on every window; applicationId names the installed desktop entry where the
// desktop takes the icon from there.
void InstallApplicationIcon(const std::string& applicationId);

// A failure before the main window stands: a box owned by no window, with the error icon.
void ShowStartupFailure(const std::string& text);

}  // namespace cdist::platform
