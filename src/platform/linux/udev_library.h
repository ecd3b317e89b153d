// libudev's functions, loaded when the mouse is first looked for or watched (see
// on_demand_library.h).
#pragma once

#include "platform/linux/on_demand_library.h"

#include <libudev.h>

#include <optional>
#include <string>

// One list names each libudev function the program calls; it is passed both to the struct below
// and to the loader in udev_library.cpp, so a function added here once becomes a member and is
// loaded with the rest.
#define VEL_UDEV_FUNCTIONS(F)                                                                      \
    F(udev_new)                                                                                    \
    F(udev_unref)                                                                                  \
    F(udev_enumerate_new)                                                                          \
    F(udev_enumerate_unref)                                                                        \
    F(udev_enumerate_add_match_subsystem)                                                          \
    F(udev_enumerate_scan_devices)                                                                 \
    F(udev_enumerate_get_list_entry)                                                               \
    F(udev_list_entry_get_next)                                                                    \
    F(udev_list_entry_get_name)                                                                    \
    F(udev_device_new_from_syspath)                                                                \
    F(udev_device_unref)                                                                           \
    F(udev_device_get_devnode)                                                                     \
    F(udev_device_get_action)                                                                      \
    F(udev_device_get_syspath)                                                                     \
    F(udev_device_get_property_value)                                                              \
    F(udev_device_get_parent_with_subsystem_devtype)                                               \
    F(udev_monitor_new_from_netlink)                                                               \
    F(udev_monitor_unref)                                                                          \
    F(udev_monitor_filter_add_match_subsystem_devtype)                                             \
    F(udev_monitor_enable_receiving)                                                               \
    F(udev_monitor_get_fd)                                                                         \
    F(udev_monitor_receive_device)

namespace vel::platform {

// The functions are called as members through the pointer udevLibrary returns, or through the
// value loadUdevLibrary returns; a null pointer or nullopt, with the reason in error, means none
// of them may be called.
struct UdevLibrary {
    // Expands the list above into one member per function name, so the member names match
    // libudev's own.
    VEL_LIBRARY_FUNCTIONS(VEL_UDEV_FUNCTIONS)
};

// The process's libudev, loaded at the first call; null when it cannot be, with the reason in
// error.
const UdevLibrary* udevLibrary(std::string& error);

// The same functions from fileName, for a test of a library that is missing or not libudev.
std::optional<UdevLibrary> loadUdevLibrary(const char* fileName, std::string& error);

} // namespace vel::platform
