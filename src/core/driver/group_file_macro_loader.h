// Loads a button's macro from the group files of the macro folder of the language in force.
#pragma once

#include "core/device/macro_loader.h"
#include "core/driver/app_state.h"

namespace vel {

class GroupFileMacroLoader final : public MacroLoader {
public:
    explicit GroupFileMacroLoader(const AppState& state) : m_state(state) {}
    MacroRecord loadMacroFromGroup(int groupIndex, int macroIndex) override;

private:
    const AppState& m_state;
};

} // namespace vel
