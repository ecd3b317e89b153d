/*
 * Answers the engine's questions on the executor thread by reading the Driver's run state, copies
 * of its profile, the button play table of the last apply and the built-in macro records. It
 * passes the mouse's DPI level and report-rate presses back to the Driver. Group macro counts come
 * only through the function handed in, since the macro page may not exist when the workers start.
 */
#include "core/driver/driver_engine_host.h"

#include "core/device/button_play_table.h"
#include "core/driver/driver.h"
#include "core/macros/macro_tables.h"

namespace vel {

// These checks make one button index valid in the engine's slots, the key map, the profile's
// button arrays and the play macro table alike.
static_assert(EngineHost::kButtonSlots == kMaxKeyCount);
static_assert(EngineHost::kButtonSlots == kProfileButtonCount);
static_assert(EngineHost::kButtonSlots == static_cast<int>(PlayMacroTable::kSlots));

DriverEngineHost::DriverEngineHost(Driver& driver, const ButtonPlayTable& table,
                                   const BuiltinMacroTable& builtins,
                                   GroupMacroCount groupMacroCount)
    : m_driver(driver), m_table(table), m_builtins(builtins),
      m_groupMacroCount(std::move(groupMacroCount)) {}

int DriverEngineHost::macroStopMode() {
    // profile() copies the whole profile under its lock, so each call here pays for a full copy.
    return m_driver.profile().macroStopMode;
}

std::uint8_t DriverEngineHost::playMacroMode(int button) {
    return m_table.macroMode(button);
}

int DriverEngineHost::keyCount() {
    return m_driver.state().keyCount;
}

bool DriverEngineHost::copyButton(int button, Button& out) {
    // The range check comes before the table lookup and the array indexing, so a bad index yields
    // false and never reads past keyMap or keyFunction.
    if (button < 0 || button >= kButtonSlots) {
        return false;
    }
    ButtonPlayTable::Entry entry;
    if (!m_table.copy(button, entry)) {
        return false;
    }
    const auto index = static_cast<std::size_t>(button);
    out.deviceButton = m_driver.state().keyMap[index];
    // The assigned function comes from the profile in memory, while the DPI, rate and macro marks
    // come from the table of the last apply.
    out.function = m_driver.profile().keyFunction[index];
    out.dpiFunction = entry.dpiFunction;
    out.rateFunction = entry.rateFunction;
    out.macro = entry.macro;
    return true;
}

bool DriverEngineHost::copyBuiltinMacro(int slot, MacroRecord& out) {
    // A slot past the loaded records is refused; with no records loaded every slot yields false.
    if (slot < 0 || static_cast<std::size_t>(slot) >= m_builtins.records.size()) {
        return false;
    }
    out = m_builtins.records[static_cast<std::size_t>(slot)];
    return true;
}

int DriverEngineHost::groupMacroCount(int group) {
    // Without a counting function every group reports 0 macros.
    return m_groupMacroCount ? m_groupMacroCount(group) : 0;
}

void DriverEngineHost::takeDeviceDpiLevel(std::uint8_t level) {
    m_driver.takeDeviceDpiLevel(level);
}

void DriverEngineHost::advanceReportRate() {
    m_driver.advanceReportRate();
}

} // namespace vel
