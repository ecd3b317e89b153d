#include "platform/linux/desktop_pointer_settings.h"

#include "core/driver/display_session.h"
#include "platform/linux/system_pointer_settings_gnome.h"
#include "platform/linux/system_pointer_settings_kde.h"

#include <cstdio>
#include <cstdlib>

namespace vel {

DesktopKind desktopKindOf(std::string_view currentDesktop) {
    while (!currentDesktop.empty()) {
        const auto colon = currentDesktop.find(':');
        if (currentDesktop.substr(0, colon) == "KDE") {
            return DesktopKind::Plasma;
        }
        if (colon == std::string_view::npos) {
            break;
        }
        currentDesktop.remove_prefix(colon + 1);
    }
    return DesktopKind::Other;
}

std::unique_ptr<SystemPointerSettings> openDesktopPointerSettings() {
    // Read at start, before any worker thread.
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP"); // NOLINT(concurrency-mt-unsafe)
    if (desktopKindOf(desktop != nullptr ? desktop : "") == DesktopKind::Plasma) {
        // KWin takes the pointer speed over D-Bus only as a Wayland compositor; its X11 one
        // reads the speed from its own files at login, so the reads fail and nothing is written.
        if (!DisplaySession::fromEnvironment().wayland()) {
            std::fputs("vel-tamsel: KDE Plasma on X11: the desktop's pointer speed is left "
                       "alone\n",
                       stderr);
        }
        return std::make_unique<KdePointerSettings>(KdePointerSettings::userKdeglobals());
    }
    return std::make_unique<GnomePointerSettings>();
}

} // namespace vel
