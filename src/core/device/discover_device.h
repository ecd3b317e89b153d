// Finding the mouse among the present HID collections and opening its two vendor
// collections: input reports from usage page 0xFF00, feature reports to usage page 0xFF01.
#pragma once

#include "core/device/device_link.h"
#include "core/device/hid_transport.h"

#include <cstddef>
#include <cstdint>

namespace vel {

// At most this many interface indices are tried per search.
inline constexpr std::size_t kDiscoveryIndexLimit = 100;

// Fills `link` and returns 1 when a collection with the mouse's vendor and product id was
// seen, 0 otherwise. Stops as soon as both handles are set (a failed open counts as set).
// Handles of an earlier search are closed first.
std::uint8_t DiscoverDevice(HidTransport& transport, DeviceLink& link);

} // namespace vel
