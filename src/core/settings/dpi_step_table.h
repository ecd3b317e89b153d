// The eighteen DPI steps of the mouse: a profile's dpiStep indexes this table; the device
// code is what the mouse is sent for a level, the DPI value what the window shows.
#pragma once

#include <array>
#include <cstdint>

#include "core/settings/settings_profile.h"

namespace vel {

struct DpiStep {
    std::uint8_t deviceCode;
    std::uint16_t dpi;
};

// Device code 11 is not used by the mouse.
inline constexpr std::array<DpiStep, kDpiStepCount> dpiStepTable{{
    {1, 200},
    {2, 400},
    {3, 600},
    {4, 800},
    {5, 1000},
    {6, 1200},
    {7, 1400},
    {8, 1600},
    {9, 1800},
    {10, 2000},
    {12, 2400},
    {13, 3200},
    {14, 4000},
    {15, 4800},
    {16, 5600},
    {17, 6400},
    {18, 7200},
    {19, 8000},
}};

// A step index from a hand-edited file may lie above the table; it reads as the last step.
inline constexpr const DpiStep& dpiStepAt(std::uint8_t step) noexcept {
    return dpiStepTable[step < kDpiStepCount ? step : kMaxDpiStep];
}

} // namespace vel
