// The port to the HID devices of the system: list the top-level collections, open one for
// reading input reports or for sending feature reports. The hidraw backend, the simulated
// mouse and the test fakes implement it.
#pragma once

#include "core/device/hid_capabilities.h"
#include "core/device/result.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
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

// An open device. setFeature is used by one sender at a time (the report lock);
// readInputReport by the event reader only; wake may be called from any thread.
class HidHandle {
public:
    virtual ~HidHandle() = default;

    // Sends one feature report; report[0] is the report ID.
    virtual Result<void> setFeature(std::span<const std::uint8_t> report) = 0;

    // Blocks until one input report arrives and returns its length (report ID byte
    // included). A report longer than the buffer is cut to it.
    virtual Result<std::size_t> readInputReport(std::span<std::uint8_t> buffer) = 0;

    // Makes a blocked read, and every later one, return ErrorKind::Woken at once; used to
    // stop the reader at shutdown or before the handle is closed.
    virtual void wake() = 0;
};

class HidTransport {
public:
    virtual ~HidTransport() = default;

    // The present collections in a stable order (the interface index of discovery).
    // Entries whose attributes could not be read are left out.
    virtual std::vector<HidInterfaceInfo> enumerate() = 0;

    virtual Result<std::unique_ptr<HidHandle>> open(const std::string& path, HidAccess access) = 0;
};

} // namespace vel
