/*
 * Tracks the focused program over XCB, which is loaded on demand. open() loads the library,
 * connects, finds the root window of the display's screen, interns three atoms and subscribes to
 * property changes on that root. receive() drains the queued events and re-reads the active
 * program only when the root's _NET_ACTIVE_WINDOW changed. activeProgram() reads the window id,
 * skips windows whose _NET_WM_PID is this process and returns the class part of WM_CLASS. Each
 * reply is owned by XcbReply and released with free().
 */
#include "platform/linux/x11_focus_tracker.h"

#include "platform/linux/xcb_library.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace vel::platform {

namespace {

// The library open() found: every other use comes after an open() that succeeded.
struct LoadedXcb {
    // Each use fetches the library again and discards its error text, so the code below writes
    // xcb->function(...) without passing an error string around.
    const XcbLibrary* operator->() const {
        std::string unused;
        return xcbLibrary(unused);
    }
};
constexpr LoadedXcb xcb;

// Far above any class name; a longer one is cut.
constexpr std::uint32_t kClassReadWords = 256;

// XCB hands back replies, errors and events as malloc'd memory that the caller releases with
// free().
struct FreeDeleter {
    void operator()(void* p) const noexcept { std::free(p); }
};
template <typename T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

// only_if_exists is 0, so the server creates the atom when it is missing. Each call waits for its
// reply, so open() makes three round trips; without a reply the result is XCB_ATOM_NONE.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    const auto cookie =
        xcb->xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    const XcbReply<xcb_intern_atom_reply_t> reply(
        xcb->xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Reads from offset 0 without deleting the property. A property that is missing or of another type
// comes back without a usable value, so callers check format and length themselves.
XcbReply<xcb_get_property_reply_t> property(xcb_connection_t* connection, xcb_window_t window,
                                            xcb_atom_t name, xcb_atom_t type, std::uint32_t words) {
    const auto cookie = xcb->xcb_get_property(connection, 0, window, name, type, 0, words);
    xcb_generic_error_t* error = nullptr;
    XcbReply<xcb_get_property_reply_t> reply(
        xcb->xcb_get_property_reply(connection, cookie, &error));
    std::free(error); // a window destroyed meanwhile: no reply, nothing to report
    return reply;
}

// WM_CLASS is "instance\0class\0"; blank or control bytes from an odd client become '?' so the
// name stays one printable line.
std::string classNameOf(const xcb_get_property_reply_t& reply) {
    // Format 8 is a byte string; an absent property reports format 0 and yields "".
    if (reply.format != 8) {
        return {};
    }
    const auto* bytes = static_cast<const char*>(xcb->xcb_get_property_value(&reply));
    const auto length = static_cast<std::size_t>(xcb->xcb_get_property_value_length(&reply));
    const std::string value(bytes, length);
    // For "xterm\0XTerm\0", instanceEnd is 5, substr(6) gives "XTerm\0", and the cut at the next
    // '\0' leaves "XTerm".
    const auto instanceEnd = value.find('\0');
    if (instanceEnd == std::string::npos) {
        return {};
    }
    std::string name = value.substr(instanceEnd + 1);
    name = name.substr(0, name.find('\0'));
    for (char& c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 upward are kept, so UTF-8 names pass through.
        if (byte < 0x20 || byte == 0x7F) {
            c = '?';
        }
    }
    return name;
}

} // namespace

std::unique_ptr<X11FocusTracker> X11FocusTracker::open(std::string& error) {
    if (xcbLibrary(error) == nullptr) {
        return nullptr;
    }
    int screenNumber = 0;
    // A null name takes the display from DISPLAY and writes its screen number, e.g. 1 for ":0.1".
    xcb_connection_t* connection = xcb->xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns a connection object even on failure, and that object must still be
    // disconnected.
    if (xcb->xcb_connection_has_error(connection) != 0) {
        xcb->xcb_disconnect(connection);
        const char* display = std::getenv("DISPLAY");
        error = display == nullptr || *display == '\0'
                    ? "no X display (DISPLAY is not set)"
                    : std::string("cannot connect to the X display ") + display;
        return nullptr;
    }
    xcb_screen_iterator_t screens = xcb->xcb_setup_roots_iterator(xcb->xcb_get_setup(connection));
    // Steps through the screens to the numbered one; a number past the last leaves rem at 0.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
        xcb->xcb_screen_next(&screens);
    }
    if (screens.rem == 0) {
        xcb->xcb_disconnect(connection);
        error = "the X display has no such screen";
        return nullptr;
    }
    const xcb_window_t root = screens.data->root;
    const xcb_atom_t active = internAtom(connection, "_NET_ACTIVE_WINDOW");
    const xcb_atom_t supported = internAtom(connection, "_NET_SUPPORTED");
    const xcb_atom_t pid = internAtom(connection, "_NET_WM_PID");
    // Without PropertyChange on the root, changes to _NET_ACTIVE_WINDOW would never arrive as
    // events.
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb->xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    // Sends the subscription now; otherwise it could sit in XCB's output buffer while the owner
    // waits in poll().
    xcb->xcb_flush(connection);
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<X11FocusTracker>(
        new X11FocusTracker(connection, root, active, supported, pid));
}

X11FocusTracker::X11FocusTracker(xcb_connection_t* connection, unsigned root,
                                 unsigned activeWindowAtom, unsigned supportedAtom,
                                 unsigned pidAtom)
    : m_connection(connection), m_root(root), m_activeWindowAtom(activeWindowAtom),
      m_supportedAtom(supportedAtom), m_pidAtom(pidAtom) {}

X11FocusTracker::~X11FocusTracker() {
    xcb->xcb_disconnect(m_connection);
}

int X11FocusTracker::fd() const noexcept {
    return xcb->xcb_get_file_descriptor(m_connection);
}

bool X11FocusTracker::lost() const noexcept {
    return xcb->xcb_connection_has_error(m_connection) != 0;
}

bool X11FocusTracker::windowManagerReportsFocus() {
    // Reads at most 1024 atoms; an atom listed past them is not found.
    const auto reply = property(m_connection, m_root, m_supportedAtom, XCB_ATOM_ATOM, 1024);
    if (!reply || reply->format != 32) {
        return false;
    }
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb->xcb_get_property_value(reply.get()));
    const int count = xcb->xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i) {
        if (atoms[i] == m_activeWindowAtom) {
            return true;
        }
    }
    return false;
}

// For example, the first pass sees the change and reads the class. Events that arrive during that
// read are drained by the second pass, and the loop returns the last name read once a pass finds
// no change.
std::optional<std::string> X11FocusTracker::receive() {
    std::optional<std::string> program;
    // Reading the class waits for a reply, and events that come meanwhile are queued inside
    // XCB, where poll() on the descriptor cannot see them: so take events until none is left.
    for (;;) {
        bool changed = false;
        while (xcb_generic_event_t* event = xcb->xcb_poll_for_event(m_connection)) {
            // The mask clears the bit that marks events sent by another client.
            if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
                const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
                changed =
                    changed || (notify->window == m_root && notify->atom == m_activeWindowAtom);
            }
            std::free(event);
        }
        // A broken connection stops the loop before another read is attempted.
        if (!changed || lost()) {
            return program;
        }
        program = activeProgram();
    }
}

std::string X11FocusTracker::activeProgram() {
    const auto active = property(m_connection, m_root, m_activeWindowAtom, XCB_ATOM_WINDOW, 1);
    // The value length is in bytes, so fewer than 4 means no window id is present.
    if (!active || active->format != 32 || xcb->xcb_get_property_value_length(active.get()) < 4) {
        return {};
    }
    const xcb_window_t window =
        *static_cast<const xcb_window_t*>(xcb->xcb_get_property_value(active.get()));
    if (window == XCB_WINDOW_NONE) {
        return {};
    }
    // The program's own window: the user works on the profiles there, by hand.
    const auto pid = property(m_connection, window, m_pidAtom, XCB_ATOM_CARDINAL, 1);
    // A window without _NET_WM_PID falls through to the class lookup.
    if (pid && pid->format == 32 && xcb->xcb_get_property_value_length(pid.get()) >= 4 &&
        *static_cast<const std::uint32_t*>(xcb->xcb_get_property_value(pid.get())) ==
            static_cast<std::uint32_t>(::getpid())) {
        return {};
    }
    const auto wmClass =
        property(m_connection, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, kClassReadWords);
    // No reply, for instance because the window was destroyed, gives "".
    return wmClass ? classNameOf(*wmClass) : std::string();
}

} // namespace vel::platform
