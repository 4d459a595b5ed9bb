// @brief The null application: no window system to reach, a screen of fixed size, message boxes
// and the save dialog answered without a user, and the tick count.
#include "platform/application.h"

#include <chrono>
#include <cstdio>

#include "platform/messagebox.h"
#include "platform/null/native.h"
#include "platform/savedialog.h"
#include "platform/ticks.h"

namespace cdist::platform {

namespace {
Window* mainWindow = nullptr;
}  // namespace

struct Application::Native {};

Application::Application(int&, char**) : native_(std::make_unique<Native>()) {}
Application::~Application() = default;
void Application::StartupDone() {}

void SetApplicationMainWindow(Window* window) { mainWindow = window; }
Window* ApplicationMainWindow() { return mainWindow; }

Rect ScreenRect() { return null::Screen; }
Rect ScreenWorkArea() { return null::Screen; }

void InstallApplicationIcon(const std::string&) {}

void ShowStartupFailure(const std::string& text) {
  if (HookedMessageBox(nullptr, text, "Error")) return;
  null::ShownBoxes().push_back({nullptr, text, "Error"});
}

void ShowErrorBox(Window* owner, const std::string& text, const std::string& caption) {
  if (HookedMessageBox(owner, text, caption)) return;
  null::ShownBoxes().push_back({owner, text, caption});
}

// Without a hook the user cancels.
bool SaveDialog::Run(std::string&, int&) { return false; }

std::uint32_t TickCount() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

namespace null {
std::vector<ShownBox>& ShownBoxes() {
  static std::vector<ShownBox> boxes;
  return boxes;
}
}  // namespace null

}  // namespace cdist::platform
