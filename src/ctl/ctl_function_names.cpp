/*
 * Reads the fixed functions' display names from the main skin file and gives them, with the macro
 * names, to a Driver for ctl commands. loadDisplayNames loads every macro as the window does.
 * loadButtonNames instead installs a lookup that reads a group's macro names only when one of its
 * macros is first asked for.
 */
#include "ctl/ctl_function_names.h"

#include "core/driver/driver.h"
#include "core/macros/macro_groups.h"
#include "core/skin/skin_loader.h"

#include <array>
#include <memory>

namespace vel {

FunctionNames loadFunctionNames(const AppState& state, int language) {
    FunctionNames names;
    const auto texts = loadMainFunctionNames(state.skinFolder, language, {});
    // A main file that cannot be loaded leaves every name empty rather than failing.
    if (!texts) {
        return names;
    }
    // Index 0 of the texts is unused, so codes 1 to kFunctionNameCount map straight onto the same
    // indices.
    for (int n = 1; n <= static_cast<int>(kFunctionNameCount); ++n) {
        names.setFunctionName(n, (*texts)[static_cast<std::size_t>(n)]);
    }
    return names;
}

void loadDisplayNames(Driver& driver) {
    driver.functionNames() = loadFunctionNames(driver.state(), driver.state().language);
    driver.loadMacros();
}

void loadButtonNames(Driver& driver) {
    driver.functionNames() = loadFunctionNames(driver.state(), driver.state().language);
    // The list numbers the groups as the window's table does; a group's file is read when one
    // of its macros is named first.
    struct Listed {
        std::filesystem::path folder;
        MacroGroups groups;
        std::array<bool, MacroGroups::kMaxGroups> namesRead{};
    };
    // Shared ownership lets the lookup lambda keep the folder, the groups and the read flags alive
    // after this function returns.
    auto listed = std::make_shared<Listed>();
    listed->folder = driver.state().macroFolder;
    const auto table = std::make_unique<GroupMacroTable>();
    listed->groups.readListedGroups(listed->folder, *table);
    driver.setMacroNameLookup([listed](int group, int macro) {
        // A group outside the range skips loading and goes straight to macroName. A group inside
        // it has its names read at most once, as recorded in namesRead.
        if (group >= 0 && group < listed->groups.groupCount) {
            const auto g = static_cast<std::size_t>(group);
            if (!listed->namesRead[g]) {
                listed->groups.loadMacroNamesOf(listed->folder, g);
                listed->namesRead[g] = true;
            }
        }
        return listed->groups.macroName(group, macro);
    });
}

} // namespace vel
