// @brief The Qt application: its start-up, the main window, the screen, the icon and the tick
// count.
#include "platform/application.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QMessageBox>
#include <QScreen>

#include "platform/messagebox.h"
#include "platform/qt/native.h"
#include "platform/ticks.h"
#include "platform/window.h"

namespace cdist::platform {

namespace {

Window* mainWindow = nullptr;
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

struct Application::Native {
  Native(int& argc, char** argv) : application(argc, argv) {}
  QApplication application;
};

Application::Application(int& argc, char** argv) {
  defaultMessageHandler = qInstallMessageHandler(StartupMessageHandler);
  native_ = std::make_unique<Native>(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);  // our own message loop decides when to end
}

Application::~Application() = default;

void Application::StartupDone() { qInstallMessageHandler(defaultMessageHandler); }

void SetApplicationMainWindow(Window* window) { mainWindow = window; }
Window* ApplicationMainWindow() { return mainWindow; }

Rect ScreenRect() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? qt::FromQt(screen->geometry()) : Rect{};
}

Rect ScreenWorkArea() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? qt::FromQt(screen->availableGeometry()) : Rect{};
}

void InstallApplicationIcon(const std::string& applicationId) {
  // PNG renderings of the SVG in several sizes, so that no image plugin is needed at run time.
  QIcon icon;
  const QDir icons(QStringLiteral(":/icons"));
  for (const QString& name : icons.entryList(QDir::Files)) icon.addFile(icons.filePath(name));
  QApplication::setWindowIcon(icon);
  QGuiApplication::setDesktopFileName(qt::ToQt(applicationId));
}

void ShowStartupFailure(const std::string& text) {
  if (HookedMessageBox(nullptr, text, "Error")) return;
  QMessageBox box(QMessageBox::Critical, "Error", qt::ToQt(text), QMessageBox::Ok);
  box.exec();
}

std::uint32_t TickCount() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace cdist::platform
