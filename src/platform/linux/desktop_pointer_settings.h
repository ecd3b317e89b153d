// The desktop pointer settings port of the session the program runs in: KDE Plasma's where
// XDG_CURRENT_DESKTOP names KDE, else GNOME's (whose read fails where GNOME's settings are
// absent, so a desktop with neither skips the writes).
#pragma once

#include "core/device/system_pointer_settings.h"

#include <memory>
#include <string_view>

namespace vel {

enum class DesktopKind { Plasma, Other };

// XDG_CURRENT_DESKTOP is a colon-separated list, e.g. "KDE" or "ubuntu:GNOME".
DesktopKind desktopKindOf(std::string_view currentDesktop);

std::unique_ptr<SystemPointerSettings> openDesktopPointerSettings();

} // namespace vel
