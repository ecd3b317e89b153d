// Arrival and removal of hidraw nodes, from a udev monitor. The descriptor is for the
// front end's event loop (a QSocketNotifier in the window, poll() in the command-line tool);
// when it is readable, receive() returns the event.
#pragma once

#include "core/device/device_change.h"
#include "core/device/result.h"

#include <memory>
#include <optional>

struct udev;
struct udev_monitor;

namespace vel::platform {
struct UdevLibrary;
}

namespace vel {

class HidrawDeviceMonitor {
public:
    static Result<std::unique_ptr<HidrawDeviceMonitor>> create();

    HidrawDeviceMonitor(const HidrawDeviceMonitor&) = delete;
    HidrawDeviceMonitor& operator=(const HidrawDeviceMonitor&) = delete;
    ~HidrawDeviceMonitor();

    int fd() const noexcept;
    // One pending event, or nothing when none is waiting.
    std::optional<DeviceChange> receive();

private:
    HidrawDeviceMonitor(const platform::UdevLibrary& lib, udev* context,
                        udev_monitor* monitor) noexcept;

    const platform::UdevLibrary& m_udev;
    udev* m_context;
    udev_monitor* m_monitor;
};

} // namespace vel
