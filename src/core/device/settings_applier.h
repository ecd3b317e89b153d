// Apply: records the profile in memory as the applied snapshot and the current profile in the
// settings file, then sends it whole to the mouse and to the desktop in one fixed sequence,
// and prepares the per-button marks and macros the executor plays.
#pragma once

#include "core/device/button_play_table.h"
#include "core/device/macro_loader.h"
#include "core/device/settings_applier_host.h"
#include "core/device/system_pointer_settings.h"
#include "core/device/vendor_report.h"

#include <atomic>
#include <cstdint>
#include <optional>

namespace vel {

class SettingsFile;

class SettingsApplier {
public:
    SettingsApplier(SettingsApplierHost& host, SettingsFile& file, VendorReport& report,
                    SystemPointerSettings& pointer, MacroLoader& macros, ButtonPlayTable& table);

    // UI thread: record, then send what was recorded. Without a mouse the sends are skipped and
    // the desktop's pointer settings stay the user's: only the settings file is written. False when
    // the settings file could not be written (its error() says why): nothing is sent then.
    bool ApplySettings();
    // The first half: the profile in memory recorded in the settings file as the current
    // profile and the snapshot. The profile as recorded, or nothing when the file could not
    // be written. Inside an IniTransaction of the caller, it is part of that one replacement.
    std::optional<SettingsProfile> record();
    // The second half: profile to the mouse and the desktop, and the play table filled.
    void send(const SettingsProfile& profile);

    // Whether an apply reached a mouse and so set the desktop's pointer settings this run;
    // only then does the exit put the pointer speed back.
    bool desktopSettingsApplied() const noexcept { return m_desktopSettingsApplied.load(); }

    // The lighting mode last applied, read by the lighting preview worker.
    std::uint8_t appliedLightingMode() const noexcept { return m_appliedLightingMode.load(); }

    // Lighting effect code of command 0x13 for a lighting mode; a mode above 3 (hand-edited
    // file) is taken as 3.
    static std::uint8_t lightingCode(std::uint8_t lightingMode) noexcept;
    // Desktop pointer speed (Windows scale 1..20) for the profile's pointer speed.
    static std::int32_t desktopPointerSpeed(std::uint8_t pointerSpeed) noexcept;
    // Wheel scroll lines: wheelSpeed + 1 in 8 bits, so 255 gives 0.
    static std::uint8_t wheelLines(std::uint8_t wheelSpeed) noexcept;
    // FunctionCodes the mouse acts on itself; every other code is played by the host from
    // the button's PlayMacroTable slot.
    static bool deviceHandles(std::int32_t functionCode) noexcept;

private:
    SettingsApplierHost& m_host;
    SettingsFile& m_file;
    VendorReport& m_report;
    SystemPointerSettings& m_pointer;
    MacroLoader& m_macros;
    ButtonPlayTable& m_table;
    std::atomic<std::uint8_t> m_appliedLightingMode{0};
    std::atomic<bool> m_desktopSettingsApplied{false};
};

} // namespace vel
