#include "platform/linux/keyboard_repeat_x11.h"

#include "platform/linux/xlib_library.h"

#include <string>

namespace vel::platform {

bool enableDetectableAutoRepeat(void* xlibDisplay) noexcept {
    if (xlibDisplay == nullptr) {
        return false;
    }
    // The display is the toolkit's, so its Xlib is loaded and this finds it.
    std::string error;
    const XlibLibrary* const xlib = xlibLibrary(error);
    if (xlib == nullptr) {
        return false;
    }
    Bool supported = False;
    xlib->XkbSetDetectableAutoRepeat(static_cast<Display*>(xlibDisplay), True, &supported);
    return supported == True;
}

void flushDisplay(void* xlibDisplay) noexcept {
    std::string error;
    if (xlibDisplay == nullptr) {
        return;
    }
    if (const XlibLibrary* const xlib = xlibLibrary(error)) {
        xlib->XFlush(static_cast<Display*>(xlibDisplay));
    }
}

} // namespace vel::platform
