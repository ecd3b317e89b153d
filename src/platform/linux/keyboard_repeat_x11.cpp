#include "platform/linux/keyboard_repeat_x11.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace vel::platform {

bool enableDetectableAutoRepeat(void* xlibDisplay) noexcept {
    if (xlibDisplay == nullptr) {
        return false;
    }
    Bool supported = False;
    XkbSetDetectableAutoRepeat(static_cast<Display*>(xlibDisplay), True, &supported);
    return supported == True;
}

void flushDisplay(void* xlibDisplay) noexcept {
    if (xlibDisplay != nullptr) {
        XFlush(static_cast<Display*>(xlibDisplay));
    }
}

} // namespace vel::platform
