// Follows the program in focus on an X server (also XWayland-only desktops): the window
// manager names the active window in the root window's _NET_ACTIVE_WINDOW, and a change of
// that property comes as an event, so the tracker costs nothing while the focus stays. The
// program is the class name of the window's WM_CLASS.
//
// The tracker has its own connection (XCB: a lost server or a window gone before its class was
// read is an error value here, never an exit of the process), whose descriptor the owner
// watches with poll() beside its others and, when readable, calls receive().
#pragma once

#include <memory>
#include <optional>
#include <string>

struct xcb_connection_t;

namespace vel::platform {

class X11FocusTracker {
public:
    // Null, with the reason in error, when no X server can be reached.
    static std::unique_ptr<X11FocusTracker> open(std::string& error);
    ~X11FocusTracker();
    X11FocusTracker(const X11FocusTracker&) = delete;
    X11FocusTracker& operator=(const X11FocusTracker&) = delete;

    // Readable when events wait (or the server went away: receive() then reports lost()).
    int fd() const noexcept;

    // False when the window manager does not announce _NET_ACTIVE_WINDOW (no EWMH window
    // manager, or none yet): focus changes will not be seen then.
    bool windowManagerReportsFocus();

    // Takes every event that waits. When the active window changed: the class name of the
    // window now active, "" when there is none (the window manager sets None for a moment
    // between two windows), it has no class, or it is a window of this process (where the
    // user chooses profiles by hand). Nullopt when the focus did not change.
    std::optional<std::string> receive();

    // The class name of the window active now ("" as above).
    std::string activeProgram();

    // True once the connection is broken; the tracker reports nothing more.
    bool lost() const noexcept;

private:
    X11FocusTracker(xcb_connection_t* connection, unsigned root, unsigned activeWindowAtom,
                    unsigned supportedAtom, unsigned pidAtom);

    xcb_connection_t* m_connection;
    unsigned m_root;
    unsigned m_activeWindowAtom;
    unsigned m_supportedAtom;
    unsigned m_pidAtom;
};

} // namespace vel::platform
