/*
 * Defines the loader for the udev function list and its process-wide libudev.so.1 instance.
 */
#include "platform/linux/udev_library.h"

namespace vel::platform {

VEL_LIBRARY_LOADER(UdevLibrary, VEL_UDEV_FUNCTIONS)
VEL_LIBRARY_INSTANCE(UdevLibrary, udevLibrary, "libudev.so.1")

} // namespace vel::platform
