// @brief The window's icon, compiled into the program.
#pragma once

namespace cdist::ui {

// The application id under which the desktop entry, the icon and the metadata are installed.
inline constexpr char ApplicationId[] = "io.github.codedistance.codedistance";

// Sets the icon of every window of the program, and names the desktop entry, from which a
// Wayland compositor takes the icon instead. Call once the platform::Application exists.
void InstallApplicationIcon();

}  // namespace cdist::ui
