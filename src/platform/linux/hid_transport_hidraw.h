// The HID port on Linux: hidraw nodes found through libudev, identified with HIDIOCGRAWINFO,
// described with HIDIOCGRDESC and our own descriptor parser, written with HIDIOCSFEATURE and
// read with poll() beside an eventfd that wakes a blocked reader.
#pragma once

#include "core/device/hid_transport.h"

namespace vel {

class HidrawTransport final : public HidTransport {
public:
    // Nodes in the order of their number (hidraw2 before hidraw10), each node's
    // collections in descriptor order.
    std::vector<HidInterfaceInfo> enumerate() override;
    Result<std::unique_ptr<HidHandle>> open(const std::string& path, HidAccess access) override;
};

} // namespace vel
