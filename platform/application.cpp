// @brief The application's main window.
#include "platform/application.h"

#include <QPointer>
#include <QWidget>

namespace cdist::platform {

namespace {
QPointer<QWidget> mainWindow;
}  // namespace

void SetApplicationMainWindow(QWidget* window) { mainWindow = window; }
QWidget* ApplicationMainWindow() { return mainWindow.data(); }

}  // namespace cdist::platform
