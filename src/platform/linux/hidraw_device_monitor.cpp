/*
 * Listens for udev's hidraw events. create() builds a udev context and a netlink monitor filtered
 * to the hidraw subsystem, undoing each step that succeeded when a later one fails. The object
 * owns both and unrefs the monitor, then the context. fd() is the monitor's socket, and receive()
 * turns one received device into a DeviceChange.
 */
#include "platform/linux/hidraw_device_monitor.h"

#include "platform/linux/udev_library.h"

#include <cstring>
#include <string>

namespace vel {

Result<std::unique_ptr<HidrawDeviceMonitor>> HidrawDeviceMonitor::create() {
    std::string error;
    const platform::UdevLibrary* const lib = platform::udevLibrary(error);
    if (lib == nullptr) {
        return makeError("no device monitor: " + error);
    }
    udev* context = lib->udev_new();
    if (context == nullptr) {
        return makeError("udev_new failed");
    }
    // The "udev" source delivers events after udev has processed them.
    udev_monitor* monitor = lib->udev_monitor_new_from_netlink(context, "udev");
    if (monitor == nullptr) {
        lib->udev_unref(context);
        return makeError("udev monitor: netlink socket refused");
    }
    if (lib->udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr) < 0 ||
        lib->udev_monitor_enable_receiving(monitor) < 0) {
        lib->udev_monitor_unref(monitor);
        lib->udev_unref(context);
        return makeError("udev monitor: cannot listen for hidraw events");
    }
    return std::unique_ptr<HidrawDeviceMonitor>(new HidrawDeviceMonitor(*lib, context, monitor));
}

HidrawDeviceMonitor::HidrawDeviceMonitor(const platform::UdevLibrary& lib, udev* context,
                                         udev_monitor* monitor) noexcept
    : m_udev(lib), m_context(context), m_monitor(monitor) {}

HidrawDeviceMonitor::~HidrawDeviceMonitor() {
    m_udev.udev_monitor_unref(m_monitor);
    m_udev.udev_unref(m_context);
}

int HidrawDeviceMonitor::fd() const noexcept {
    return m_udev.udev_monitor_get_fd(m_monitor);
}

// The udev device is released before returning, so the action and node strings are used only
// before then and the path is copied.
std::optional<DeviceChange> HidrawDeviceMonitor::receive() {
    udev_device* device = m_udev.udev_monitor_receive_device(m_monitor);
    if (device == nullptr) {
        return std::nullopt;
    }
    DeviceChange change;
    const char* action = m_udev.udev_device_get_action(device);
    const char* devnode = m_udev.udev_device_get_devnode(device);
    // Actions other than "add" and "remove", or none at all, leave kind at DeviceChange's default;
    // an event without a node leaves the path empty.
    if (action != nullptr && std::strcmp(action, "add") == 0) {
        change.kind = DeviceChange::Kind::Arrival;
    } else if (action != nullptr && std::strcmp(action, "remove") == 0) {
        change.kind = DeviceChange::Kind::Removal;
    }
    if (devnode != nullptr) {
        change.path = devnode;
    }
    m_udev.udev_device_unref(device);
    return change;
}

} // namespace vel
