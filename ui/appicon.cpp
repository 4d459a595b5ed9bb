// @brief The window's icon, compiled into the program.
#include "ui/appicon.h"

#include "platform/application.h"

namespace cdist::ui {

void InstallApplicationIcon() { platform::InstallApplicationIcon(ApplicationId); }

}  // namespace cdist::ui
