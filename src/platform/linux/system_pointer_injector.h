// Picks the pointer injector of the session: XTest on an X11 session, else a uinput pointer
// where /dev/uinput may be written, else XTest through XWayland, else none.
#pragma once

#include "core/engine/pointer_injector.h"

#include <memory>

namespace vel::platform {

std::unique_ptr<PointerInjector> openSystemPointerInjector();

} // namespace vel::platform
