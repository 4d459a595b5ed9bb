// @brief The window program: builds the main window, then runs the error loop until it is closed.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include <QApplication>

#include "platform/messagebox.h"
#include "ui/appicon.h"
#include "ui/errorloop.h"
#include "ui/mainform.h"

namespace {

QtMessageHandler defaultMessageHandler = nullptr;

// Until the window stands, a fatal Qt message (no display, no platform plugin) is a start-up
// failure like any other: exit code 1 instead of an abort.
void StartupMessageHandler(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
  if (type != QtFatalMsg) {
    if (defaultMessageHandler) defaultMessageHandler(type, context, message);
    return;
  }
  std::fprintf(stderr, "codedistance: cannot start: %s\n", message.toLocal8Bit().constData());
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  defaultMessageHandler = qInstallMessageHandler(StartupMessageHandler);
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);  // our own message loop decides when to end
  cdist::ui::InstallApplicationIcon();

  cdist::ui::MainForm* form = nullptr;
  try {
    form = &cdist::ui::CreateMainForm();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "codedistance: the main window could not be built: %s\n", e.what());
    cdist::platform::ShowErrorBox(
        nullptr, QString("The main window could not be built:\n%1").arg(e.what()), "Error");
    return 1;
  }
  qInstallMessageHandler(defaultMessageHandler);

  cdist::ui::RunErrorLoop(form->MainWindow);
  return 0;
}
