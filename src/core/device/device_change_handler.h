// Reacts to the system's device-change events for the mouse: a search on arrival while no
// mouse is connected, the end of the program on its removal.
#pragma once

#include "core/device/device_change.h"
#include "core/device/device_link.h"
#include "core/device/device_removal_listener.h"
#include "core/device/hid_transport.h"

#include <cstdint>
#include <string_view>

namespace vel {

class DeviceChangeHandler {
public:
    DeviceChangeHandler(HidTransport& transport, DeviceLink& link, DeviceRemovalListener& listener);

    // `connected` is the connected flag of the application state; it is updated here.
    void handle(const DeviceChange& change, std::uint8_t& connected);

private:
    HidTransport& m_transport;
    DeviceLink& m_link;
    DeviceRemovalListener& m_listener;
};

// Interface paths compare without regard to letter case, as the system reports them.
bool samePath(std::string_view a, std::string_view b);

} // namespace vel
