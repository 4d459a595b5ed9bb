// @brief The window program: builds the main window, then runs the error loop until it is closed.
#include <cstdio>
#include <exception>
#include <string>

#include "platform/application.h"
#include "ui/appicon.h"
#include "ui/errorloop.h"
#include "ui/mainform.h"

int main(int argc, char** argv) {
  cdist::platform::Application application(argc, argv);
  cdist::ui::InstallApplicationIcon();

  cdist::ui::MainForm* form = nullptr;
  try {
    form = &cdist::ui::CreateMainForm();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "codedistance: the main window could not be built: %s\n", e.what());
    cdist::platform::ShowStartupFailure(std::string("The main window could not be built:\n") +
                                        e.what());
    return 1;
  }
  application.StartupDone();

  cdist::ui::RunErrorLoop(form->MainWindow);
  return 0;
}
