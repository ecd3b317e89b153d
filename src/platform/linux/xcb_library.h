// XCB's functions, loaded when the focused program is first followed on X11 (see
// on_demand_library.h). In the window XCB is the toolkit's own, already loaded, and this is
// the same library.
#pragma once

#include "platform/linux/on_demand_library.h"

#include <xcb/xcb.h>

#include <optional>
#include <string>

#define VEL_XCB_FUNCTIONS(F)                                                                       \
    F(xcb_connect)                                                                                 \
    F(xcb_disconnect)                                                                              \
    F(xcb_connection_has_error)                                                                    \
    F(xcb_get_file_descriptor)                                                                     \
    F(xcb_get_setup)                                                                               \
    F(xcb_setup_roots_iterator)                                                                    \
    F(xcb_screen_next)                                                                             \
    F(xcb_intern_atom)                                                                             \
    F(xcb_intern_atom_reply)                                                                       \
    F(xcb_get_property)                                                                            \
    F(xcb_get_property_reply)                                                                      \
    F(xcb_get_property_value)                                                                      \
    F(xcb_get_property_value_length)                                                               \
    F(xcb_change_window_attributes)                                                                \
    F(xcb_flush)                                                                                   \
    F(xcb_poll_for_event)

namespace vel::platform {

struct XcbLibrary {
    VEL_LIBRARY_FUNCTIONS(VEL_XCB_FUNCTIONS)
};

// The process's libxcb, loaded at the first call; null when it cannot be, with the reason in
// error.
const XcbLibrary* xcbLibrary(std::string& error);

std::optional<XcbLibrary> loadXcbLibrary(const char* fileName, std::string& error);

} // namespace vel::platform
