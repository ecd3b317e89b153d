// Xlib's functions, loaded when a pointer move is injected through XTest or a key grab sets
// the toolkit's display (see on_demand_library.h). In the window Xlib is the toolkit's own,
// already loaded, and this is the same library.
#pragma once

#include "platform/linux/on_demand_library.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <optional>
#include <string>

#define VEL_XLIB_FUNCTIONS(F)                                                                      \
    F(XOpenDisplay)                                                                                \
    F(XCloseDisplay)                                                                               \
    F(XFlush)                                                                                      \
    F(XSetIOErrorHandler)                                                                          \
    F(XSetIOErrorExitHandler)                                                                      \
    F(XkbSetDetectableAutoRepeat)

namespace vel::platform {

struct XlibLibrary {
    VEL_LIBRARY_FUNCTIONS(VEL_XLIB_FUNCTIONS)
};

// The process's Xlib, loaded at the first call; null when it cannot be, with the reason in
// error.
const XlibLibrary* xlibLibrary(std::string& error);

std::optional<XlibLibrary> loadXlibLibrary(const char* fileName, std::string& error);

} // namespace vel::platform
