/*
 * Expands the shared loader macros for XlibLibrary, bound to the file libX11.so.6.
 */
#include "platform/linux/xlib_library.h"

namespace vel::platform {

VEL_LIBRARY_LOADER(XlibLibrary, VEL_XLIB_FUNCTIONS)
VEL_LIBRARY_INSTANCE(XlibLibrary, xlibLibrary, "libX11.so.6")

} // namespace vel::platform
