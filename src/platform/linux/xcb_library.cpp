/*
 * Expands the shared loader macros for XcbLibrary, bound to the file libxcb.so.1.
 */
#include "platform/linux/xcb_library.h"

namespace vel::platform {

VEL_LIBRARY_LOADER(XcbLibrary, VEL_XCB_FUNCTIONS)
VEL_LIBRARY_INSTANCE(XcbLibrary, xcbLibrary, "libxcb.so.1")

} // namespace vel::platform
