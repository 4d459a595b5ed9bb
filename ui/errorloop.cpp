// @brief The error loop around the message loop.
#include "ui/errorloop.h"

#include <new>

#include "platform/eventloop.h"
#include "platform/messagebox.h"
#include "search/exception.h"

namespace cdist::ui {

void RunErrorLoop(platform::Window* mainWindow) {
  for (bool done = false; !done;) {
    try {
      platform::RunMessageLoop(mainWindow);
      done = true;
    } catch (const Exception& e) {
      platform::ShowErrorBox(mainWindow, e.what(), "Error");
    } catch (const std::bad_alloc&) {
      platform::ShowErrorBox(mainWindow, "Out of memory", "Error");
    } catch (const std::exception& e) {
      // Run-time failures of the library count as the program's own: shown, then go on.
      platform::ShowErrorBox(mainWindow, e.what(), "Error");
    }
  }
}

}  // namespace cdist::ui
