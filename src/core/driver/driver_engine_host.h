// The engine's view of the core for one run: the key map and settings of the Driver, the
// per-button marks and macros of the last apply, the built-in macros and the macro counts of
// the groups.
#pragma once

#include "core/engine/engine_host.h"

#include <functional>

namespace vel {

class ButtonPlayTable;
class Driver;
struct BuiltinMacroTable;

class DriverEngineHost final : public EngineHost {
public:
    // The macro count of group g (from 0), asked on the executor thread; the macro page owns
    // the groups and may not exist yet when the workers start. 0 for a group it does not know.
    // It must read counts published for other threads, never the page's group table itself.
    using GroupMacroCount = std::function<int(int group)>;

    // builtins is filled at start-up before the mouse can report a press.
    DriverEngineHost(Driver& driver, const ButtonPlayTable& table,
                     const BuiltinMacroTable& builtins, GroupMacroCount groupMacroCount);

    int macroStopMode() override;
    std::uint8_t playMacroMode(int button) override;
    int keyCount() override;
    bool copyButton(int button, Button& out) override;
    bool copyBuiltinMacro(int slot, MacroRecord& out) override;
    int groupMacroCount(int group) override;
    void takeDeviceDpiLevel(std::uint8_t level) override;
    void advanceReportRate() override;

private:
    Driver& m_driver;
    const ButtonPlayTable& m_table;
    const BuiltinMacroTable& m_builtins;
    GroupMacroCount m_groupMacroCount;
};

} // namespace vel
