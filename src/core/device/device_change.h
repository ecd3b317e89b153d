// A device-change event as the system reports it: a HID device node appeared or went away.
#pragma once

#include <string>

namespace vel {

struct DeviceChange {
    enum class Kind { Arrival, Removal, Other };
    Kind kind = Kind::Other;
    std::string path;
};

} // namespace vel
