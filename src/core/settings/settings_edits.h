// The edit rules of the in-memory profile: what a click on the advanced or lighting page or
// a choice in a function menu changes. Memory only; the settings file and the mouse see the
// result when the profile is saved or applied.
#pragma once

#include <cstdint>

#include "core/settings/settings_profile.h"
#include "core/settings/slider_track.h"

namespace vel {

// The DPI level that indexes the per-level tables; a level outside 0-3 from a hand-edited
// file is taken as the nearest level.
int dpiLevelIndex(const SettingsProfile& profile) noexcept;
// The lighting mode as a choice of the lighting page; above 3 reads as 3.
std::uint8_t lightingModeIndex(const SettingsProfile& profile) noexcept;

// Makes an enabled level current; a disabled or unknown level changes nothing.
void selectDpiLevel(SettingsProfile& profile, int level);
// Switches a level on or off; the last enabled level stays on and current.
void toggleDpiLevel(SettingsProfile& profile, int level);
// The DPI slider: the step of the current level from the pointer's x.
void setDpiStepAt(SettingsProfile& profile, const SliderTrack& slider, std::int32_t x,
                  bool dragging);
void setPointerSpeedAt(SettingsProfile& profile, const SliderTrack& slider, std::int32_t x);
void setWheelSpeedAt(SettingsProfile& profile, const SliderTrack& slider, std::int32_t x);
void setFireTimeAt(SettingsProfile& profile, const SliderTrack& slider, std::int32_t x);
void setLightingMode(SettingsProfile& profile, int mode);

// True when no button but this one carries the left mouse button, so taking it away needs
// the warning first.
bool needsLeftButtonWarning(const SettingsProfile& profile, int keyCount, int button);
// Stores the code, then keeps the left mouse button on at least one button.
void assignFunction(SettingsProfile& profile, int keyCount, int button, std::int32_t code);
// The second half of assignFunction alone: when no button holds the left mouse button, the
// button after `button` gets it, or `button` itself when it is the last one.
void keepLeftButton(SettingsProfile& profile, int keyCount, int button);

// The report-rate mirror advances 0, 1, 2, 3, 0, ...
void advanceReportRate(SettingsProfile& profile) noexcept;

// keyCount from the product key map limited to the buttons the model has room for.
int clampKeyCount(int keyCount) noexcept;

} // namespace vel
