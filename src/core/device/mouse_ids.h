// USB identifiers of the product's mouse; fixed in the program, not settings.
#pragma once

#include <cstdint>

namespace vel {

inline constexpr std::uint16_t MouseVendorId = 0x35c7;
inline constexpr std::uint16_t MouseProductId = 0x0e21;

// Top-level collections of the mouse that the driver talks to.
inline constexpr std::uint16_t kInputCollectionUsagePage = 0xff00;   // input report 0x06
inline constexpr std::uint16_t kFeatureCollectionUsagePage = 0xff01; // feature report 0x07
inline constexpr std::uint16_t kVendorCollectionUsage = 0x0001;

} // namespace vel
