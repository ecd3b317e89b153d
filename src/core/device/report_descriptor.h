// A parser of HID report descriptors giving what the host needs of a device: each top-level
// collection's usage page and usage and the byte length of each of its reports, counted as
// Windows counts them (one byte for the report ID, also when the device numbers no reports).
#pragma once

#include "core/device/hid_capabilities.h"
#include "core/device/hid_transport.h"
#include "core/device/result.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vel {

struct ReportLengths {
    std::uint8_t reportId = 0; // 0 when the device does not number its reports
    std::uint16_t inputByteLength = 0;
    std::uint16_t outputByteLength = 0;
    std::uint16_t featureByteLength = 0;

    friend bool operator==(const ReportLengths&, const ReportLengths&) = default;
};

struct TopLevelCollection {
    // The capabilities' lengths are the longest report of each kind in the collection.
    HidCapabilities caps;
    // One entry per report ID used in the collection, in order of first appearance.
    std::vector<ReportLengths> reports;
};

class ReportDescriptor {
public:
    // Fails on a truncated item, unbalanced collections, a pop without a push or nesting
    // deeper than any real device uses.
    static Result<ReportDescriptor> parse(std::span<const std::uint8_t> bytes);

    const std::vector<TopLevelCollection>& collections() const noexcept { return m_collections; }

private:
    std::vector<TopLevelCollection> m_collections;
};

// One entry per top-level collection of a device node; a descriptor that does not parse
// gives none, so the node cannot match.
std::vector<HidInterfaceInfo> interfacesFromDescriptor(const std::string& path,
                                                       std::uint16_t vendorId,
                                                       std::uint16_t productId,
                                                       std::span<const std::uint8_t> descriptor);

} // namespace vel
