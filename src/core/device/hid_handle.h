// One open HID device, as the transport hands it out.
#pragma once

#include "core/device/result.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace vel {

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

} // namespace vel
