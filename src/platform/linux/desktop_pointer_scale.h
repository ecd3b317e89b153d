// The Windows pointer speed 1..20 (10 in the middle) on the -1..1 scale the libinput
// desktops use: linear with 10 at 0, cut at -1 and 1.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vel {

inline constexpr std::int32_t kWindowsPointerMiddle = 10;
inline constexpr std::int32_t kWindowsPointerMin = 1;
inline constexpr std::int32_t kWindowsPointerMax = 20;

inline double toDesktopAcceleration(std::int32_t windowsSpeed) {
    return std::clamp((windowsSpeed - kWindowsPointerMiddle) / 10.0, -1.0, 1.0);
}

inline std::int32_t fromDesktopAcceleration(double acceleration) {
    const auto speed =
        static_cast<std::int32_t>(std::lround(acceleration * 10.0)) + kWindowsPointerMiddle;
    return std::clamp(speed, kWindowsPointerMin, kWindowsPointerMax);
}

} // namespace vel
