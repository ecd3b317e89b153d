#include "core/macros/macro_groups.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "core/macros/group_name.h"
#include "core/macros/macro_file.h"
#include "core/settings/ini_file.h"
#include "core/settings/text.h"

namespace vel {
namespace {

std::filesystem::path listPath(const std::filesystem::path& folder) {
    return folder / std::filesystem::path(kGroupListFileName);
}

std::filesystem::path fileForName(const std::filesystem::path& folder, std::u16string_view name) {
    if (checkGroupName(name) != GroupNameCheck::Valid || name.size() > kMaxGroupNameUnits) {
        return {};
    }
    std::u16string fileName(name);
    fileName += kMacroFileExtension;
    return folder / std::filesystem::path(fileName);
}

bool fileExists(const std::filesystem::path& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

std::size_t clampedGroupCount(std::int32_t count) {
    return count <= 0 ? 0 : std::min(static_cast<std::size_t>(count), MacroGroups::kMaxGroups);
}

} // namespace

std::filesystem::path MacroGroups::groupFile(const std::filesystem::path& folder,
                                             std::size_t group) const {
    if (group >= groupCount || group >= kMaxGroups) {
        return {};
    }
    return fileForName(folder, groupNames[group]);
}

std::u16string MacroGroups::macroName(int group, int macro) const {
    if (group < 0 || group >= static_cast<int>(kMaxGroups) || macro < 0 ||
        macro >= static_cast<int>(kMaxMacros)) {
        return {};
    }
    return macroNames[static_cast<std::size_t>(group)][static_cast<std::size_t>(macro)];
}

bool MacroGroups::hasGroupNamed(std::u16string_view name, std::size_t except) const {
    for (std::size_t g = 0; g < groupCount && g < kMaxGroups; ++g) {
        if (g != except && groupNames[g] == name) {
            return true;
        }
    }
    return false;
}

bool MacroGroups::loadGroupList(const std::filesystem::path& folder, GroupMacroTable& table) {
    const auto path = listPath(folder);
    const bool found = fileExists(path);
    const IniFile ini(path);
    groupCount = static_cast<std::uint8_t>(
        clampedGroupCount(ini.readInt(kGroupCountSection, kGroupCountKey, kGroupCountUnits)));
    groupNames.fill({});
    if (groupCount != 0) {
        table.currentGroup = 0;
        for (std::size_t g = 0; g < groupCount; ++g) {
            groupNames[g] = ini.readString(
                kGroupNameSection, formatDecimal(static_cast<std::int64_t>(g)), kMaxGroupNameUnits);
        }
    }
    std::size_t g = 0;
    while (g < groupCount) {
        if (fileExists(groupFile(folder, g))) {
            ++g;
            continue;
        }
        removeGroup(g);
        saveGroupList(folder);
    }
    return found;
}

bool MacroGroups::saveGroupList(const std::filesystem::path& folder) const {
    IniFile ini(listPath(folder));
    bool written = ini.writeInt(kGroupCountSection, kGroupCountKey, groupCount);
    for (std::size_t g = 0; g < kMaxGroups; ++g) {
        const std::u16string name = g < groupCount ? groupNames[g] : std::u16string();
        written =
            ini.writeString(kGroupNameSection, formatDecimal(static_cast<std::int64_t>(g)), name) &&
            written;
    }
    return written;
}

void MacroGroups::loadMacroNames(const std::filesystem::path& folder) {
    for (std::size_t g = 0; g < groupCount && g < kMaxGroups; ++g) {
        const auto file = groupFile(folder, g);
        const std::int32_t count = file.empty() ? 0 : readMacroCount(file);
        const std::size_t macros =
            count <= 0 ? 0 : std::min(static_cast<std::size_t>(count), kMaxMacros);
        groupMacroCounts[g] = static_cast<std::int32_t>(macros);
        for (std::size_t m = 0; m < macros; ++m) {
            macroNames[g][m] = readMacroName(file, m);
        }
    }
}

void MacroGroups::rebuildRows() {
    groupRows.clear();
    for (std::size_t g = 0; g < groupCount && g < kMaxGroups; ++g) {
        const bool expanded = groupExpanded[g] != 0;
        groupRows.push_back(
            GroupRow{true, static_cast<int>(g), -1, groupNames[g],
                     expanded ? GroupRow::kExpandedIcon : GroupRow::kCollapsedIcon});
        if (!expanded) {
            continue;
        }
        const auto macros = static_cast<std::size_t>(std::clamp<std::int32_t>(
            groupMacroCounts[g], 0, static_cast<std::int32_t>(kMaxMacros)));
        for (std::size_t m = 0; m < macros; ++m) {
            groupRows.push_back(GroupRow{false, static_cast<int>(g), static_cast<int>(m),
                                         macroNames[g][m], GroupRow::kMacroIcon});
        }
    }
}

void MacroGroups::removeGroup(std::size_t group) {
    if (group >= groupCount || group >= kMaxGroups) {
        return;
    }
    for (std::size_t g = group; g + 1 < groupCount; ++g) {
        groupNames[g] = groupNames[g + 1];
    }
    groupNames[groupCount - 1U].clear();
    --groupCount;
}

bool openGroup(const MacroGroups& groups, const std::filesystem::path& folder, std::size_t group,
               bool load, GroupMacroTable& table, int language) {
    const auto file = groups.groupFile(folder, group);
    if (!fileExists(file)) {
        return false;
    }
    if (load) {
        loadGroupMacros(file, table, language);
    }
    return true;
}

bool createGroupFile(const std::filesystem::path& path) {
    if (path.empty()) {
        return false;
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    return file.good();
}

void clearFolder(const std::filesystem::path& folder) {
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) {
        return;
    }
    std::vector<std::filesystem::path> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        entries.push_back(entry.path());
    }
    for (const auto& entry : entries) {
        if (std::filesystem::is_directory(std::filesystem::symlink_status(entry, error))) {
            clearFolder(entry);
        }
        std::filesystem::remove(entry, error);
    }
}

void copyFolder(const std::filesystem::path& source, const std::filesystem::path& destination) {
    std::error_code error;
    std::filesystem::create_directories(destination, error);
    std::vector<std::filesystem::path> entries;
    for (const auto& entry : std::filesystem::directory_iterator(source, error)) {
        entries.push_back(entry.path());
    }
    for (const auto& entry : entries) {
        const auto target = destination / entry.filename();
        if (std::filesystem::is_directory(entry, error)) {
            copyFolder(entry, target);
        } else {
            std::filesystem::copy_file(entry, target,
                                       std::filesystem::copy_options::overwrite_existing, error);
        }
    }
}

std::filesystem::path macroFolderFor(const std::filesystem::path& skinFolder, int language) {
    return skinFolder / (language == 1 ? "INI_EN" : "INI_CN") / "macro";
}

MacroRecord loadMacroFromGroup(const std::filesystem::path& folder, int groupIndex, int macroIndex,
                               int language) {
    if (groupIndex < 0 || groupIndex >= static_cast<int>(MacroGroups::kMaxGroups) ||
        macroIndex < 0 || macroIndex >= static_cast<int>(MacroGroups::kMaxMacros)) {
        return {};
    }
    const auto name =
        IniFile(listPath(folder))
            .readString(kGroupNameSection, formatDecimal(groupIndex), kMaxGroupNameUnits);
    const auto file = fileForName(folder, name);
    if (file.empty()) {
        return {};
    }
    return readMacro(file, static_cast<std::size_t>(macroIndex), language);
}

} // namespace vel
