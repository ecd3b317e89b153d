#include "core/device/settings_applier.h"

#include "core/settings/dpi_step_table.h"
#include "core/settings/function_codes.h"
#include "core/settings/settings_file.h"

#include <algorithm>
#include <array>

namespace vel {
namespace {

// Lighting effect codes of the mouse, by lighting mode 0..3.
constexpr std::array<std::uint8_t, kLightingModeCount> kLightingCodes{0, 3, 6, 7};
// Desktop pointer speed by profile pointer speed 0..8; every other value gives 18.
constexpr std::array<std::int32_t, 9> kPointerSpeeds{1, 2, 4, 6, 8, 10, 12, 14, 16};
constexpr std::int32_t kFastestPointerSpeed = 18;

} // namespace

SettingsApplier::SettingsApplier(SettingsApplierHost& host, SettingsFile& file,
                                 VendorReport& report, SystemPointerSettings& pointer,
                                 MacroLoader& macros, ButtonPlayTable& table)
    : m_host(host), m_file(file), m_report(report), m_pointer(pointer), m_macros(macros),
      m_table(table) {}

std::uint8_t SettingsApplier::lightingCode(std::uint8_t lightingMode) noexcept {
    return kLightingCodes[std::min<std::size_t>(lightingMode, kLightingCodes.size() - 1)];
}

std::int32_t SettingsApplier::desktopPointerSpeed(std::uint8_t pointerSpeed) noexcept {
    return pointerSpeed < kPointerSpeeds.size() ? kPointerSpeeds[pointerSpeed]
                                                : kFastestPointerSpeed;
}

std::uint8_t SettingsApplier::wheelLines(std::uint8_t wheelSpeed) noexcept {
    return static_cast<std::uint8_t>(wheelSpeed + 1);
}

bool SettingsApplier::deviceHandles(std::int32_t functionCode) noexcept {
    return (functionCode >= 0 && functionCode <= 6) || (functionCode >= 11 && functionCode <= 17);
}

void SettingsApplier::ApplySettings(Record record) {
    // The macro page commits the repeat count being typed (nothing without a window).
    m_host.commitPendingMacroEdits();

    // One copy for the whole sequence: what is sent is what the snapshot and the profile's
    // section record, even when the executor follows the mouse's DPI level meanwhile.
    const SettingsProfile profile = m_host.profile();
    const int keyCount = std::clamp(m_host.keyCount(), 0, kProfileButtonCount);
    const int currentProfile = m_host.currentProfile();
    const auto keyMap = m_host.keyMap();

    // "CurConfig", the snapshot and the profile's section go out as one change of the file,
    // before the sends: a kill midway leaves the old file or the whole new one.
    if (record == Record::CurrentProfile) {
        m_file.writeApplied(profile, currentProfile, keyCount);
    }

    for (int i = 0; i < keyCount; ++i) {
        const auto button = static_cast<std::size_t>(i);
        const std::int32_t code = profile.keyFunction[button];
        const bool dpi = isDpiFunction(code);
        const bool rate = isReportRateFunction(code);
        if (deviceHandles(code)) {
            m_table.set(i, dpi, rate, nullptr);
        } else {
            // Codes below 256 give group -1: no macro, an all-zero slot.
            const MacroRecord macro = m_macros.loadMacroFromGroup(code / 256 - 1, code % 256);
            m_table.set(i, dpi, rate, &macro);
        }
        m_report.sendButtonAssignment(keyMap[button], deviceFunctionCode(code));
    }

    m_report.sendWheelStatus(profile.wheelStatus);

    std::uint8_t enableMask = 0;
    for (int level = 0; level < kDpiLevelCount; ++level) {
        if (profile.dpiEnabled[static_cast<std::size_t>(level)] != 0) {
            enableMask = static_cast<std::uint8_t>(enableMask | (1u << level));
        }
    }
    // A level outside 0..3 from a hand-edited file would spill into the DPI code bits.
    const auto activeLevel = static_cast<std::uint8_t>(std::clamp(profile.dpiLevel, 0, 3));
    for (std::uint8_t level = 0; level < kDpiLevelCount; ++level) {
        const std::uint8_t code = dpiStepAt(profile.dpiStep[level]).deviceCode;
        m_report.sendDpiLevel(level, code, activeLevel, enableMask);
    }

    m_appliedLightingMode.store(profile.lightingMode);
    m_report.sendLighting(lightingCode(profile.lightingMode));

    m_host.repaintRequested();

    if (m_pointer.readPointerSpeed().has_value()) {
        m_pointer.writePointerSpeed(desktopPointerSpeed(profile.pointerSpeed));
    }
    if (m_pointer.readWheelLines().has_value()) {
        m_pointer.writeWheelLines(wheelLines(profile.wheelSpeed));
    }

    m_report.sendFireInterval(profile.fireTime);
}

} // namespace vel
