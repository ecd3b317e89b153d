/*
 * Keeps the in-memory group table in step with the group list file and the per-group macro files
 * of one macro folder. The list file gives a count and one name per key, and each name that passes
 * the name check becomes name + ".dat" in the same folder. loadGroupList drops listed groups whose
 * file is missing and rewrites the list; groups whose file exists but is not a readable data file
 * stay and are reported in skippedGroupFiles. loadMacroNames then reads each group file's count
 * and names, and rebuildRows turns names, counts and expansion flags into list rows. The free
 * functions open a group into a table, create, clear or copy files and folders, and read one macro
 * straight from disk by group and slot.
 */
#include "core/macros/macro_groups.h"

#include <algorithm>
#include <system_error>

#include "core/macros/group_name.h"
#include "core/macros/macro_codec.h"
#include "core/macros/macro_file.h"
#include "core/settings/data_file.h"
#include "core/settings/data_file_lock.h"
#include "core/settings/ini_file.h"
#include "core/settings/ini_read_scope.h"
#include "core/settings/ini_transaction.h"
#include "core/settings/text.h"

namespace vel {
namespace {

std::filesystem::path listPath(const std::filesystem::path& folder) {
    return folder / std::filesystem::path(kGroupListFileName);
}

// Returns an empty path when the name fails checkGroupName or is longer than kMaxGroupNameUnits.
// Callers treat an empty path as "no file". Example: "abc" in folder gives folder/"abc.dat".
std::filesystem::path fileForName(const std::filesystem::path& folder, std::u16string_view name) {
    if (checkGroupName(name) != GroupNameCheck::Valid || name.size() > kMaxGroupNameUnits) {
        return {};
    }
    std::u16string fileName(name);
    fileName += kMacroFileExtension;
    return folder / std::filesystem::path(fileName);
}

// A folder, FIFO or device named like a group file is no group file: it counts as missing.
bool fileExists(const std::filesystem::path& path) {
    // An empty path, which is what a rejected name yields, counts as missing without being looked
    // up.
    return !path.empty() && statDataFile(path).state == DataFileState::Regular;
}

// A listed group whose file is missing (and is no link to nothing), or whose name is no file
// name, has no file: the list drops it.
bool groupFileGone(const std::filesystem::path& file, const DataFileStatus& status) {
    // symlink_status looks at the link itself, so a link whose target is missing is still seen as
    // a link. The error_code overload keeps a failed lookup from throwing; such a path is then
    // treated as no link.
    std::error_code error;
    const bool link =
        !file.empty() && std::filesystem::is_symlink(std::filesystem::symlink_status(file, error));
    return status.state == DataFileState::Missing && !link;
}

// Whether the file can be read, from the read its names come from when an operation is open.
DataFileStatus readStatus(const std::filesystem::path& file) {
    // When an open IniReadScope already holds a status for this file, that status is used, so this
    // check and the later reads describe the same read. Otherwise the file is read once here just
    // for its status.
    if (auto status = IniReadScope::readStatusOf(file)) {
        return std::move(*status);
    }
    return readDataFile(file).status;
}

DataFileStatus groupFileStatus(const std::filesystem::path& file) {
    // An empty path, from a rejected name, is not looked up and gets a default status.
    return file.empty() ? DataFileStatus{} : statDataFile(file);
}

std::size_t clampedGroupCount(std::int32_t count) {
    // Example: -3 gives 0, 12 gives 12, and 99 is clamped to kMaxGroups, which is 30.
    return count <= 0 ? 0 : std::min(static_cast<std::size_t>(count), MacroGroups::kMaxGroups);
}

} // namespace

std::filesystem::path MacroGroups::groupFile(const std::filesystem::path& folder,
                                             std::size_t group) const {
    // Both bounds are checked because groupCount is a public byte that could be set above 30.
    if (group >= groupCount || group >= kMaxGroups) {
        return {};
    }
    return fileForName(folder, groupNames[group]);
}

// Bounds are checked against the table size, not groupCount, so a slot past the loaded counts
// returns whatever name is stored there.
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

// Linear search. With duplicate names the first match wins, and no match returns groupCount.
std::size_t MacroGroups::groupNumber(std::u16string_view name) const {
    std::size_t group = 0;
    while (group < groupCount && groupNames[group] != name) {
        ++group;
    }
    return group;
}

void MacroGroups::readGroupList(const std::filesystem::path& folder, GroupMacroTable& table) {
    // One snapshot serves the count and every name, so all of them come from a single version of
    // the file.
    const IniFile ini = IniFile(listPath(folder)).snapshot();
    groupCount = static_cast<std::uint8_t>(
        clampedGroupCount(ini.readInt(kGroupCountSection, kGroupCountKey, kGroupCountUnits)));
    // Names are cleared first so slots at and past the new count are empty. currentGroup is reset
    // only when at least one group was read.
    groupNames.fill({});
    if (groupCount != 0) {
        table.currentGroup = 0;
        for (std::size_t g = 0; g < groupCount; ++g) {
            groupNames[g] = ini.readString(
                kGroupNameSection, formatDecimal(static_cast<std::int64_t>(g)), kMaxGroupNameUnits);
        }
    }
}

void MacroGroups::readListedGroups(const std::filesystem::path& folder, GroupMacroTable& table) {
    readGroupList(folder, table);
    std::size_t g = 0;
    // g advances only when nothing was removed, because removeGroup moves the next name into slot
    // g. Example: with A, B, C and B missing, B is removed at g = 1 and C, now at 1, is checked
    // next.
    while (g < groupCount) {
        const auto file = groupFile(folder, g);
        if (groupFileGone(file, groupFileStatus(file))) {
            removeGroup(g);
        } else {
            ++g;
        }
    }
}

bool MacroGroups::loadGroupList(const std::filesystem::path& folder, GroupMacroTable& table) {
    // found only reports whether the list file exists; the list is read either way.
    const bool found = fileExists(listPath(folder));
    readGroupList(folder, table);
    // A group without a file (or with a name that is no file name) is dropped and the list
    // rewritten without it, so the group numbers buttons carry mean the same in memory and on
    // disk. A group file that is there but is no data file now (a FIFO, a link to nothing, a
    // file that cannot be read) may be one again soon: it is told, its macros are not read
    // this run, and the group keeps its place in memory and in the list file.
    skippedGroupFiles.clear();
    bool dropped = false;
    std::size_t g = 0;
    while (g < groupCount) {
        const auto file = groupFile(folder, g);
        const auto status = groupFileStatus(file);
        if (groupFileGone(file, status)) {
            removeGroup(g);
            dropped = true;
            continue;
        }
        // Missing here, though groupFileGone returned false, means the path is a link whose target
        // is gone.
        if (status.state == DataFileState::Missing) {
            skippedGroupFiles.push_back(file.string() + " is a link to nothing");
        } else if (status.state != DataFileState::Regular) {
            skippedGroupFiles.push_back(status.error);
        } else if (const auto read = readStatus(file); read.state != DataFileState::Regular) {
            skippedGroupFiles.push_back(read.error);
        }
        ++g;
    }
    // The list file is rewritten only when a group was dropped.
    if (dropped) {
        saveGroupList(folder);
    }
    return found;
}

bool MacroGroups::saveGroupList(const std::filesystem::path& folder) const {
    IniTransaction edit(listPath(folder));
    bool written = edit.setValue(kGroupCountSection, kGroupCountKey, formatDecimal(groupCount));
    // All 30 keys are written, with empty names from groupCount on, so a shorter list blanks the
    // names a longer one left behind.
    for (std::size_t g = 0; g < kMaxGroups; ++g) {
        const std::u16string name = g < groupCount ? groupNames[g] : std::u16string();
        // setValue runs first and written comes second, so every key is still set after an earlier
        // failure; with the order reversed, && would skip the remaining writes.
        written =
            edit.setValue(kGroupNameSection, formatDecimal(static_cast<std::int64_t>(g)), name) &&
            written;
    }
    return edit.commit() && written;
}

void MacroGroups::loadMacroNames(const std::filesystem::path& folder) {
    for (std::size_t g = 0; g < groupCount && g < kMaxGroups; ++g) {
        loadMacroNamesOf(folder, g);
    }
}

void MacroGroups::loadMacroNamesOf(const std::filesystem::path& folder, std::size_t group) {
    if (group >= groupCount || group >= kMaxGroups) {
        return;
    }
    const auto file = groupFile(folder, group);
    // A missing file only zeroes the count. The old names stay in macroNames, but rebuildRows
    // shows at most count names.
    if (file.empty() || !fileExists(file)) {
        groupMacroCounts[group] = 0;
        return;
    }
    // One version of the file for its count and all its names, parsed once.
    const IniFile ini = IniFile(file).snapshot();
    const std::int32_t count = ini.readInt(kMacroSection, kMacroCountKey, kMacroCountUnits);
    // Example: a stored -1 gives 0 and 35 gives 30.
    const std::size_t macros =
        count <= 0 ? 0 : std::min(static_cast<std::size_t>(count), kMaxMacros);
    groupMacroCounts[group] = static_cast<std::int32_t>(macros);
    for (std::size_t m = 0; m < macros; ++m) {
        // Each slot key holds a full encoding of up to kMacroValueDigits digits; decodeMacroName
        // extracts only the name from it.
        macroNames[group][m] = decodeMacroName(ini.readString(
            kMacroSection, formatDecimal(static_cast<std::int64_t>(m)), kMacroValueDigits));
    }
}

void MacroGroups::rebuildRows() {
    groupRows.clear();
    for (std::size_t g = 0; g < groupCount && g < kMaxGroups; ++g) {
        const bool expanded = groupExpanded[g] != 0;
        // Group rows carry macro -1. Example: A expanded with 2 macros and B collapsed gives four
        // rows: A, A/0, A/1, B.
        groupRows.push_back(
            GroupRow{true, static_cast<int>(g), -1, groupNames[g],
                     expanded ? GroupRow::kExpandedIcon : GroupRow::kCollapsedIcon});
        if (!expanded) {
            continue;
        }
        // Clamped again because groupMacroCounts is public and may be set by other code.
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
    // Only groupNames shift; counts, macro names and expansion flags stay in their slots. Example:
    // [A, B, C] with group 0 removed becomes [B, C, ""] and a count of 2.
    for (std::size_t g = group; g + 1 < groupCount; ++g) {
        groupNames[g] = groupNames[g + 1];
    }
    groupNames[groupCount - 1U].clear();
    --groupCount;
}

bool openGroup(const MacroGroups& groups, const std::filesystem::path& folder, std::size_t group,
               bool load, GroupMacroTable& table, int language) {
    const auto file = groups.groupFile(folder, group);
    // An invalid group yields an empty path, which fileExists rejects. With load unset, true only
    // reports that the file exists.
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
    // The lock is held for the whole replace. An empty result from replaceDataFile means success.
    const DataFileLock lock(path);
    return replaceDataFile(path, {}).empty();
}

namespace {

std::vector<std::filesystem::directory_entry> entriesOf(const std::filesystem::path& folder) {
    std::vector<std::filesystem::directory_entry> entries;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    // Any error ends the listing quietly. Entries are collected before the callers remove or copy,
    // so no iteration runs over a folder while it changes.
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        entries.push_back(*it);
    }
    return entries;
}

} // namespace

void clearFolder(const std::filesystem::path& folder) {
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) {
        return;
    }
    for (const auto& entry : entriesOf(folder)) {
        // is_directory follows links, so the is_symlink test keeps a linked folder from being
        // cleared; only the link itself is removed.
        if (entry.is_directory(error) && !entry.is_symlink(error)) {
            clearFolder(entry.path());
        }
        std::filesystem::remove(entry.path(), error);
    }
}

void copyFolder(const std::filesystem::path& source, const std::filesystem::path& destination) {
    std::error_code error;
    std::filesystem::create_directories(destination, error);
    for (const auto& entry : entriesOf(source)) {
        const auto target = destination / entry.path().filename();
        // is_directory and is_regular_file follow links, so linked folders and files are copied as
        // real ones. Every error is ignored.
        if (entry.is_directory(error)) {
            copyFolder(entry.path(), target);
        } else if (entry.is_regular_file(error)) {
            // Only files: a FIFO or device would block the copy or never end it.
            std::filesystem::copy_file(entry.path(), target,
                                       std::filesystem::copy_options::overwrite_existing, error);
        }
    }
}

std::filesystem::path macroFolderFor(const std::filesystem::path& skinFolder, int language) {
    // Only 1 selects INI_EN; 0, 2 or any other value selects INI_CN.
    return skinFolder / (language == 1 ? "INI_EN" : "INI_CN") / "macro";
}

MacroRecord loadMacroFromGroup(const std::filesystem::path& folder, int groupIndex, int macroIndex,
                               int language) {
    if (groupIndex < 0 || groupIndex >= static_cast<int>(MacroGroups::kMaxGroups) ||
        macroIndex < 0 || macroIndex >= static_cast<int>(MacroGroups::kMaxMacros)) {
        return {};
    }
    // The name is read from the list file on disk, not from a MacroGroups table, so groupIndex is
    // a key position in that file.
    const auto name =
        IniFile(listPath(folder))
            .readString(kGroupNameSection, formatDecimal(groupIndex), kMaxGroupNameUnits);
    const auto file = fileForName(folder, name);
    if (file.empty()) {
        return {};
    }
    // readMacro gives an all-zero record when the file or slot key is missing.
    return readMacro(file, static_cast<std::size_t>(macroIndex), language);
}

} // namespace vel
