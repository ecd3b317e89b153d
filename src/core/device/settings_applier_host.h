// What an apply needs of the program that owns it: the profile in memory, the product key
// map and the current profile number, and the two moments its front end takes part in.
#pragma once

#include "core/settings/settings_profile.h"

#include <array>
#include <cstdint>

namespace vel {

class SettingsApplierHost {
public:
    virtual ~SettingsApplierHost() = default;

    // Before anything is read: the macro page commits the repeat count being typed.
    virtual void commitPendingMacroEdits() = 0;
    // A copy of the profile in memory; an apply takes one and sends and records only that.
    virtual SettingsProfile profile() const = 0;
    // The profile as the program last read it from or wrote it to the settings file: an apply
    // writes only the keys in which profile() differs from it, so a key another program
    // changed meanwhile keeps its new value.
    virtual SettingsProfile storedProfile() const { return profile(); }
    // The apply recorded profile (the one in memory with any key another program changed)
    // and sends it next: from now on it is both the profile in memory and the stored one.
    virtual void recorded(const SettingsProfile& /*profile*/) {}
    // The number of buttons from the product key map, as read (not yet limited).
    virtual int keyCount() const = 0;
    // The mouse's own number of each button.
    virtual std::array<std::uint8_t, kProfileButtonCount> keyMap() const = 0;
    virtual int currentProfile() const = 0;
    // The mouse has the new settings: the window shows them.
    virtual void repaintRequested() = 0;
};

} // namespace vel
