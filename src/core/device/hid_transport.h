// The port to the HID devices of the system: list the top-level collections, open one for
// reading input reports or for sending feature reports. The hidraw backend, the simulated
// mouse and the test fakes implement it.
#pragma once

#include "core/device/hid_capabilities.h"
#include "core/device/hid_handle.h"
#include "core/device/result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vel {

// One top-level collection of one HID device. On Linux a hidraw node carries every
// collection of its USB interface, so several entries can share one path.
struct HidInterfaceInfo {
    std::string path;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    HidCapabilities caps;
};

enum class HidAccess { Read, Write };

class HidTransport {
public:
    virtual ~HidTransport() = default;

    // The present collections in a stable order (the interface index of discovery).
    // Entries whose attributes could not be read are left out.
    virtual std::vector<HidInterfaceInfo> enumerate() = 0;

    virtual Result<std::unique_ptr<HidHandle>> open(const std::string& path, HidAccess access) = 0;
};

} // namespace vel
