#include "platform/linux/hidraw_device_monitor.h"

#include <libudev.h>

#include <cstring>

namespace vel {

Result<std::unique_ptr<HidrawDeviceMonitor>> HidrawDeviceMonitor::create() {
    udev* context = udev_new();
    if (context == nullptr) {
        return makeError("udev_new failed");
    }
    udev_monitor* monitor = udev_monitor_new_from_netlink(context, "udev");
    if (monitor == nullptr) {
        udev_unref(context);
        return makeError("udev monitor: netlink socket refused");
    }
    if (udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor) < 0) {
        udev_monitor_unref(monitor);
        udev_unref(context);
        return makeError("udev monitor: cannot listen for hidraw events");
    }
    return std::unique_ptr<HidrawDeviceMonitor>(new HidrawDeviceMonitor(context, monitor));
}

HidrawDeviceMonitor::HidrawDeviceMonitor(udev* context, udev_monitor* monitor) noexcept
    : m_context(context), m_monitor(monitor) {}

HidrawDeviceMonitor::~HidrawDeviceMonitor() {
    udev_monitor_unref(m_monitor);
    udev_unref(m_context);
}

int HidrawDeviceMonitor::fd() const noexcept {
    return udev_monitor_get_fd(m_monitor);
}

std::optional<DeviceChange> HidrawDeviceMonitor::receive() {
    udev_device* device = udev_monitor_receive_device(m_monitor);
    if (device == nullptr) {
        return std::nullopt;
    }
    DeviceChange change;
    const char* action = udev_device_get_action(device);
    const char* devnode = udev_device_get_devnode(device);
    if (action != nullptr && std::strcmp(action, "add") == 0) {
        change.kind = DeviceChange::Kind::Arrival;
    } else if (action != nullptr && std::strcmp(action, "remove") == 0) {
        change.kind = DeviceChange::Kind::Removal;
    }
    if (devnode != nullptr) {
        change.path = devnode;
    }
    udev_device_unref(device);
    return change;
}

} // namespace vel
