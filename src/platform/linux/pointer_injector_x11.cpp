#include "platform/linux/pointer_injector_x11.h"

#include "platform/linux/xlib_library.h"
#include "platform/linux/xtest_library.h"

#include <atomic>
#include <mutex>
#include <set>
#include <string>

namespace vel::platform {

struct PointerInjectorX11::Connection {
    Display* display = nullptr;
    std::atomic<bool> lost{false};
};

namespace {

// The libraries open() found: every other use comes after an open() that succeeded.
struct LoadedXlib {
    const XlibLibrary* operator->() const {
        std::string unused;
        return xlibLibrary(unused);
    }
};
struct LoadedXTest {
    const XTestLibrary* operator->() const {
        std::string unused;
        return xtestLibrary(unused);
    }
};
constexpr LoadedXlib xlib;
constexpr LoadedXTest xtest;

bool librariesLoaded() {
    std::string error;
    return xlibLibrary(error) != nullptr && xtestLibrary(error) != nullptr;
}

// Xlib's default I/O error handler ends the process. For our own connections the handler
// returns instead, and the exit handler of the connection marks it lost; the connections of
// the rest of the program keep the handler they had.
std::mutex ownDisplaysMutex;
std::set<Display*> ownDisplays;
XIOErrorHandler previousIoErrorHandler = nullptr;

int onIoError(Display* display) {
    {
        std::lock_guard lock(ownDisplaysMutex);
        if (ownDisplays.count(display) != 0) {
            return 0;
        }
    }
    return previousIoErrorHandler != nullptr ? previousIoErrorHandler(display) : 0;
}

void markLost(Display* /*display*/, void* connection) {
    static_cast<PointerInjectorX11::Connection*>(connection)->lost = true;
}

void adoptDisplay(Display* display, PointerInjectorX11::Connection* connection) {
    static std::once_flag installed;
    std::call_once(installed,
                   [] { previousIoErrorHandler = xlib->XSetIOErrorHandler(&onIoError); });
    {
        std::lock_guard lock(ownDisplaysMutex);
        ownDisplays.insert(display);
    }
    xlib->XSetIOErrorExitHandler(display, &markLost, connection);
}

void forgetDisplay(Display* display) {
    std::lock_guard lock(ownDisplaysMutex);
    ownDisplays.erase(display);
}

Display* openXTestDisplay(const std::string& name) {
    Display* display = xlib->XOpenDisplay(name.empty() ? nullptr : name.c_str());
    if (display == nullptr) {
        return nullptr;
    }
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!xtest->XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        xlib->XCloseDisplay(display);
        return nullptr;
    }
    return display;
}

} // namespace

std::unique_ptr<PointerInjectorX11> PointerInjectorX11::open(const std::string& displayName) {
    // Without Xlib or libXtst there is no XTest here: the caller takes the next way.
    if (!librariesLoaded()) {
        return nullptr;
    }
    Display* probe = openXTestDisplay(displayName);
    if (probe == nullptr) {
        return nullptr;
    }
    xlib->XCloseDisplay(probe);
    return std::unique_ptr<PointerInjectorX11>(new PointerInjectorX11(displayName));
}

PointerInjectorX11::PointerInjectorX11(std::string displayName)
    : m_displayName(std::move(displayName)) {}

PointerInjectorX11::~PointerInjectorX11() {
    for (auto& [thread, connection] : m_connections) {
        // A lost connection would only raise the I/O error again.
        if (connection->display != nullptr && !connection->lost) {
            xlib->XCloseDisplay(connection->display);
        }
        forgetDisplay(connection->display);
    }
}

PointerInjectorX11::Connection& PointerInjectorX11::connectionOfThisThread() {
    std::lock_guard lock(m_connectionsMutex);
    auto& connection = m_connections[std::this_thread::get_id()];
    if (!connection) {
        connection = std::make_unique<Connection>();
        connection->display = openXTestDisplay(m_displayName);
        if (connection->display != nullptr) {
            adoptDisplay(connection->display, connection.get());
        }
    }
    return *connection;
}

void PointerInjectorX11::moveRelative(int dx, int dy) {
    Connection& connection = connectionOfThisThread();
    if (connection.display == nullptr || connection.lost) {
        return;
    }
    xtest->XTestFakeRelativeMotionEvent(connection.display, dx, dy, CurrentTime);
    xlib->XFlush(connection.display);
}

} // namespace vel::platform
