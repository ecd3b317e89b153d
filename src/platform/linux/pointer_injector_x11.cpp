#include "platform/linux/pointer_injector_x11.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <map>

namespace vel::platform {

namespace {

struct DisplayCloser {
    void operator()(Display* display) const noexcept { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

DisplayPtr openXTestDisplay(const std::string& name) {
    DisplayPtr display(XOpenDisplay(name.empty() ? nullptr : name.c_str()));
    if (!display) {
        return nullptr;
    }
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display.get(), &eventBase, &errorBase, &major, &minor)) {
        return nullptr;
    }
    return display;
}

// The connections of the calling thread, by display name; closed when the thread ends.
std::map<std::string, DisplayPtr>& threadDisplays() {
    thread_local std::map<std::string, DisplayPtr> displays;
    return displays;
}

} // namespace

std::unique_ptr<PointerInjectorX11> PointerInjectorX11::open(const std::string& displayName) {
    if (!openXTestDisplay(displayName)) {
        return nullptr;
    }
    return std::unique_ptr<PointerInjectorX11>(new PointerInjectorX11(displayName));
}

PointerInjectorX11::PointerInjectorX11(std::string displayName)
    : m_displayName(std::move(displayName)) {}

void PointerInjectorX11::moveRelative(int dx, int dy) {
    auto& displays = threadDisplays();
    auto it = displays.find(m_displayName);
    if (it == displays.end()) {
        it = displays.emplace(m_displayName, openXTestDisplay(m_displayName)).first;
    }
    Display* display = it->second.get();
    if (display == nullptr) {
        return;
    }
    XTestFakeRelativeMotionEvent(display, dx, dy, CurrentTime);
    XFlush(display);
}

} // namespace vel::platform
