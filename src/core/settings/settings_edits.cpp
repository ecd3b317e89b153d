/*
 * Holds the edit rules of an in-memory SettingsProfile. Slider x positions become the DPI step of
 * the current level, pointer and wheel speeds, and fire time. DPI levels are selected or toggled,
 * keeping at least one level enabled and current. Button functions are stored while the left mouse
 * button (function 1) stays on some button. Per-level tables are indexed only through validLevel
 * or dpiLevelIndex, so a stored level outside 0 to kDpiLevelCount - 1 never indexes past them.
 */
#include "core/settings/settings_edits.h"

#include <algorithm>

namespace vel {

namespace {

constexpr std::int32_t kFunctionLeftButton = 1;
// The pointer-speed and wheel-speed sliders have ten positions.
constexpr std::uint32_t kSpeedPositions = 10;
// The last position of those sliders is reached from this distance on, whatever the width.
constexpr std::uint32_t kSpeedTopDistance = 261;
constexpr std::uint32_t kMaxFireTime = 300;
constexpr std::int32_t kFireTimeTopValue = 298;
constexpr std::uint32_t kFireTimeTopDistance = 169;

bool validLevel(int level) {
    return level >= 0 && level < kDpiLevelCount;
}

void setSpeedAt(std::uint8_t& field, const SliderTrack& slider, std::int32_t x) {
    // A zero or negative width would divide by zero, so the field is left unchanged.
    if (slider.width <= 0) {
        return;
    }
    // d is the distance from the track's left edge. For width 200, d 45 gives 45*10/200 + 1 = 3,
    // and d 199 gives 10.
    const auto d = static_cast<std::uint32_t>(x) - static_cast<std::uint32_t>(slider.left);
    auto value = static_cast<std::uint8_t>(
        d * kSpeedPositions / static_cast<std::uint32_t>(slider.width) + 1);
    // For width 300, d 261 gives 2610/300 + 1 = 9, which this rule raises to 10.
    if (value == kSpeedPositions - 1 && d >= kSpeedTopDistance) {
        value = static_cast<std::uint8_t>(kSpeedPositions);
    }
    field = value;
}

} // namespace

int dpiLevelIndex(const SettingsProfile& profile) noexcept {
    return std::clamp(profile.dpiLevel, 0, kDpiLevelCount - 1);
}

std::uint8_t lightingModeIndex(const SettingsProfile& profile) noexcept {
    return std::min<std::uint8_t>(profile.lightingMode, kLightingModeCount - 1);
}

int clampKeyCount(int keyCount) noexcept {
    return std::clamp(keyCount, 0, kProfileButtonCount);
}

// Any level with a non-zero enabled flag can be selected.
void selectDpiLevel(SettingsProfile& profile, int level) {
    if (validLevel(level) && profile.dpiEnabled[static_cast<std::size_t>(level)] != 0) {
        profile.dpiLevel = level;
    }
}

void toggleDpiLevel(SettingsProfile& profile, int level) {
    if (!validLevel(level)) {
        return;
    }
    auto& enabled = profile.dpiEnabled[static_cast<std::size_t>(level)];
    if (enabled == 0) {
        enabled = 1;
        return;
    }
    // Switching off the current level moves the current level forward to the next enabled one,
    // wrapping from the last level to 0.
    enabled = 0;
    if (level != profile.dpiLevel) {
        return;
    }
    // Example: enabled flags {0,1,1,0} with level 2 current and switched off; 3 and 0 are off, so
    // 1 becomes current. The search compares with 1, not with non-zero.
    for (int tries = 0; tries < kDpiLevelCount; ++tries) {
        profile.dpiLevel = profile.dpiLevel == kDpiLevelCount - 1 ? 0 : profile.dpiLevel + 1;
        if (profile.dpiEnabled[static_cast<std::size_t>(profile.dpiLevel)] == 1) {
            return;
        }
    }
    // No other level is on, so the level and its flag are restored. The last enabled level stays
    // on and current.
    profile.dpiLevel = level;
    enabled = 1;
}

void setDpiStepAt(SettingsProfile& profile, const SliderTrack& slider, std::int32_t x,
                  bool dragging) {
    // step is the pixel width of one DPI step, truncated by integer division.
    const std::int64_t step = slider.width / kMaxDpiStep;
    std::int64_t d = static_cast<std::int64_t>(x) - slider.left;
    // While dragging, a pointer left of the track pins to step 0. A click more than half a step
    // left of it matches no index and leaves the step as it was.
    if (dragging && d < 0) {
        d = 0;
    }
    auto& value = profile.dpiStep[static_cast<std::size_t>(dpiLevelIndex(profile))];
    // Every index whose half-step window holds d is taken, the highest last; with a step
    // of 0 every index matches d = 0, which leaves the last one.
    for (int i = 0; i < kDpiStepCount; ++i) {
        const double centre = static_cast<double>(i) * static_cast<double>(step);
        const double half = 0.5 * static_cast<double>(step);
        const auto position = static_cast<double>(d);
        if (d == i * step || (centre - half < position && position < centre + half)) {
            value = static_cast<std::uint8_t>(i);
        }
    }
    // Caps any matched index above kMaxDpiStep.
    if (value > kMaxDpiStep) {
        value = kMaxDpiStep;
    }
}

void setPointerSpeedAt(SettingsProfile& profile, const SliderTrack& slider, std::int32_t x) {
    setSpeedAt(profile.pointerSpeed, slider, x);
}

void setWheelSpeedAt(SettingsProfile& profile, const SliderTrack& slider, std::int32_t x) {
    setSpeedAt(profile.wheelSpeed, slider, x);
}

void setFireTimeAt(SettingsProfile& profile, const SliderTrack& slider, std::int32_t x) {
    if (slider.width <= 0) {
        return;
    }
    // For width 170, d 169 gives 169*300/170 = 298, which the rule below raises to 300.
    const auto d = static_cast<std::uint32_t>(x) - static_cast<std::uint32_t>(slider.left);
    auto value =
        static_cast<std::int32_t>(d * kMaxFireTime / static_cast<std::uint32_t>(slider.width));
    if (value >= kFireTimeTopValue && d >= kFireTimeTopDistance) {
        value = static_cast<std::int32_t>(kMaxFireTime);
    }
    profile.fireTime = value;
}

// A mode outside 0 to kLightingModeCount - 1 changes nothing.
void setLightingMode(SettingsProfile& profile, int mode) {
    if (mode >= 0 && mode < kLightingModeCount) {
        profile.lightingMode = static_cast<std::uint8_t>(mode);
    }
}

bool needsLeftButtonWarning(const SettingsProfile& profile, int keyCount, int button) {
    const int count = clampKeyCount(keyCount);
    // Looks for function 1 on any button but this one. None found, including when count is 0,
    // means true.
    for (int i = 0; i < count; ++i) {
        if (i != button &&
            profile.keyFunction[static_cast<std::size_t>(i)] == kFunctionLeftButton) {
            return false;
        }
    }
    return true;
}

void assignFunction(SettingsProfile& profile, int keyCount, int button, std::int32_t code) {
    const int count = clampKeyCount(keyCount);
    if (button < 0 || button >= count) {
        return;
    }
    profile.keyFunction[static_cast<std::size_t>(button)] = code;
    // Runs after the store, so the left-button check sees the new code.
    keepLeftButton(profile, keyCount, button);
}

void keepLeftButton(SettingsProfile& profile, int keyCount, int button) {
    const int count = clampKeyCount(keyCount);
    if (button < 0 || button >= count) {
        return;
    }
    // If any button already has function 1, the profile is left as it is.
    for (int i = count - 1; i >= 0; --i) {
        if (profile.keyFunction[static_cast<std::size_t>(i)] == kFunctionLeftButton) {
            return;
        }
    }
    // With count 5, button 1 hands function 1 to button 2, while button 4, the last, takes it
    // itself and loses the code just stored.
    const int carrier = button == count - 1 ? button : button + 1;
    profile.keyFunction[static_cast<std::size_t>(carrier)] = kFunctionLeftButton;
}

void advanceReportRate(SettingsProfile& profile) noexcept {
    // 3 wraps to 0; any other value goes up by one.
    profile.reportRate =
        profile.reportRate == 3 ? 0 : static_cast<std::uint8_t>(profile.reportRate + 1);
}

} // namespace vel
