// Picks the pointer injector of the session: XTest on X11; under Wayland (WAYLAND_DISPLAY or
// XDG_SESSION_TYPE) a uinput pointer where /dev/uinput may be written, else XTest through
// XWayland; else none, and pointer moves of macros are dropped.
#pragma once

#include "core/driver/display_session.h"
#include "core/engine/pointer_injector.h"

#include <memory>
#include <string>

namespace vel::platform {

struct SystemPointerInjector {
    std::unique_ptr<PointerInjector> injector;
    // "xtest", "uinput" or "none".
    std::string name;
};

SystemPointerInjector openSystemPointerInjector(const DisplaySession& session);

// The one line that tells the user where pointer moves go (or that they are dropped).
std::string pointerInjectorNotice(const std::string& name);

} // namespace vel::platform
