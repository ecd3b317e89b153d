/*
 * Expands the shared loader macros for XTestLibrary, bound to the file libXtst.so.6.
 */
#include "platform/linux/xtest_library.h"

namespace vel::platform {

VEL_LIBRARY_LOADER(XTestLibrary, VEL_XTEST_FUNCTIONS)
VEL_LIBRARY_INSTANCE(XTestLibrary, xtestLibrary, "libXtst.so.6")

} // namespace vel::platform
