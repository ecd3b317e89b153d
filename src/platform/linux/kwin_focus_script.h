// On KDE Plasma (Wayland, where no program sees the others' windows) the focus tracker is the
// KWin script installed with the program. The engine loads it into the running KWin through
// KWin's scripting interface on the session bus, once per session: a script already loaded
// (by an earlier start, or turned on by the user) is left as it is.
#pragma once

#include <filesystem>
#include <string>

namespace vel::platform {

inline constexpr const char* kKWinFocusScriptName = "vel-tamsel-focus";

// The installed script beside the factory data folder (<prefix>/share/vel-tamsel gives
// <prefix>/share/kwin/scripts/vel-tamsel-focus/contents/code/main.js).
std::filesystem::path kwinFocusScriptFor(const std::filesystem::path& factoryFolder);

// True when XDG_CURRENT_DESKTOP names KDE.
bool plasmaDesktop();

// Empty when the script runs in KWin now (loaded now or before); else why not.
std::string loadKWinFocusScript(const std::filesystem::path& script);

} // namespace vel::platform
