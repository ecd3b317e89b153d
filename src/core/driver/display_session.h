// What the program reads of the desktop session from its environment, and the choices that
// depend on it: whether the keyboard of the whole desktop can be taken, what closing the
// window does where nothing can show it again, and which pointer injectors to try.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vel {

struct DisplaySession {
    // WAYLAND_DISPLAY is set: a Wayland compositor runs, also when this program is an X client
    // of its XWayland (which then sees only the X clients' keys and pointer).
    bool waylandDisplay = false;
    // XDG_SESSION_TYPE=wayland (a user service may lack WAYLAND_DISPLAY, and the reverse).
    bool waylandSessionType = false;
    // DISPLAY is set.
    bool x11Display = false;
    // XDG_CURRENT_DESKTOP, upper case, e.g. "KDE", "UBUNTU:GNOME".
    std::string currentDesktop;

    // Reads the variables through lookup (null for an unset one).
    static DisplaySession read(const std::function<const char*(const char*)>& lookup);
    static DisplaySession fromEnvironment();

    bool wayland() const noexcept { return waylandDisplay || waylandSessionType; }
    // An X keyboard grab takes the keys of every window only where every window is an X
    // client.
    bool keyboardGrabCoversDesktop() const noexcept { return x11Display && !wayland(); }
    // GNOME and Plasma list minimised windows (dock, overview, task bar) and restore them;
    // plain Wayland compositors may not.
    bool desktopRestoresMinimised() const;
};

// What closing the main window does where no notification area can show it again.
enum class CloseWithoutTray {
    // X11 window managers and the desktops that list minimised windows give it back.
    Minimise,
    // Elsewhere a minimised Wayland window may be out of reach: it stays.
    KeepShown,
};
CloseWithoutTray closeWithoutTray(const DisplaySession& session);

// Whether text received from another start may be handed to the compositor as an activation
// token: 1 to 512 printable ASCII characters without spaces (the tokens compositors hand out).
bool isActivationToken(std::string_view text);

enum class PointerInjectorKind { XTest, Uinput };
// In the order to try them: XTest first on X11; a uinput pointer first under Wayland, where
// XTest moves the pointer over X clients only, and XTest through XWayland as the last resort.
std::vector<PointerInjectorKind> pointerInjectorOrder(const DisplaySession& session);

} // namespace vel
