/*
 * Reads one macro from the group files, finding the folder from the current skin folder and
 * language at each call.
 */
#include "core/driver/group_file_macro_loader.h"

#include "core/macros/macro_groups.h"

namespace vel {

MacroRecord GroupFileMacroLoader::loadMacroFromGroup(int groupIndex, int macroIndex) {
    return vel::loadMacroFromGroup(macroFolderFor(m_state.skinFolder, m_state.language), groupIndex,
                                   macroIndex, m_state.language);
}

} // namespace vel
