// The settings of one profile as the mouse keeps them: button functions, four DPI levels,
// lighting, fire interval and the two values the host applies to the desktop.
#pragma once

#include <array>
#include <cstdint>

namespace vel {

inline constexpr int kProfileButtonCount = 9;
inline constexpr int kDpiLevelCount = 4;
inline constexpr int kDpiStepCount = 18;
inline constexpr int kMaxDpiStep = kDpiStepCount - 1;
inline constexpr int kLightingModeCount = 4;

struct SettingsProfile {
    // One FunctionCode per button; only the first keyCount entries are in use.
    std::array<std::int32_t, kProfileButtonCount> keyFunction{};
    std::int32_t wheelStatus = 0;
    std::int32_t macroStopMode = 0;
    std::int32_t dpiLevel = 0;
    std::array<std::uint8_t, kDpiLevelCount> dpiStep{};
    std::array<std::uint8_t, kDpiLevelCount> dpiEnabled{};
    std::uint8_t lightingMode = 0;
    std::uint8_t pointerSpeed = 0;
    std::uint8_t wheelSpeed = 0;
    std::uint8_t reportRate = 0;
    std::int32_t fireTime = 0;

    bool operator==(const SettingsProfile&) const = default;
};

} // namespace vel
