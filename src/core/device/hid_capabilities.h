// What the host knows of one HID top-level collection: its usage and the byte lengths of its
// reports, counted as Windows counts them (the report ID byte included, 0 when the
// collection has no report of that kind).
#pragma once

#include <cstdint>

namespace vel {

struct HidCapabilities {
    std::uint16_t usagePage = 0;
    std::uint16_t usage = 0;
    std::uint16_t inputReportByteLength = 0;
    std::uint16_t outputReportByteLength = 0;
    std::uint16_t featureReportByteLength = 0;

    friend bool operator==(const HidCapabilities&, const HidCapabilities&) = default;
};

} // namespace vel
