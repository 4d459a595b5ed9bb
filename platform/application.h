// @brief The application's main window: owner of every box and dialog the program shows.
#pragma once

class QWidget;

namespace cdist::platform {

void SetApplicationMainWindow(QWidget* window);
QWidget* ApplicationMainWindow();

}  // namespace cdist::platform
