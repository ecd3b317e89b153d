// The XTest extension's client functions, loaded when macros' pointer moves are first set up
// (see on_demand_library.h).
#pragma once

#include "platform/linux/on_demand_library.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <optional>
#include <string>

#define VEL_XTEST_FUNCTIONS(F)                                                                     \
    F(XTestQueryExtension)                                                                         \
    F(XTestFakeRelativeMotionEvent)

namespace vel::platform {

struct XTestLibrary {
    VEL_LIBRARY_FUNCTIONS(VEL_XTEST_FUNCTIONS)
};

// The process's libXtst, loaded at the first call; null when it cannot be, with the reason in
// error.
const XTestLibrary* xtestLibrary(std::string& error);

std::optional<XTestLibrary> loadXTestLibrary(const char* fileName, std::string& error);

} // namespace vel::platform
