/*
 * Opens the first pointer injector that the session's order allows and returns it with its name;
 * when none opens, it falls back to a null injector named "none". pointerInjectorNotice turns that
 * name into the one line shown to the user.
 */
#include "platform/linux/system_pointer_injector.h"

#include "platform/linux/pointer_injector_uinput.h"
#include "platform/linux/pointer_injector_x11.h"

namespace vel::platform {

SystemPointerInjector openSystemPointerInjector(const DisplaySession& session) {
    for (const PointerInjectorKind kind : pointerInjectorOrder(session)) {
        if (kind == PointerInjectorKind::XTest) {
            if (auto x11 = PointerInjectorX11::open()) {
                return {std::move(x11), "xtest"};
            }
        } else if (auto uinput = PointerInjectorUinput::open()) {
            return {std::move(uinput), "uinput"};
        }
    }
    return {std::make_unique<NullPointerInjector>(), "none"};
}

std::string pointerInjectorNotice(const std::string& name) {
    if (name == "xtest") {
        return "pointer moves of macros go through XTest";
    }
    if (name == "uinput") {
        return "pointer moves of macros go through /dev/uinput";
    }
    return "pointer moves of macros are dropped: no XTest here and /dev/uinput cannot be "
           "written (see the udev rule in the README)";
}

} // namespace vel::platform
