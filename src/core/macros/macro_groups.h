// The group table: the groups of the group list file "macroGrp.ini" in the macro folder, the
// macro names and counts of every group, the expansion flags and the rows of the group list
// built from them. Each group's macros live in the macro folder in name + ".dat".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/macros/macro_record.h"
#include "core/macros/macro_tables.h"

namespace vel {

inline constexpr std::u16string_view kGroupListFileName = u"macroGrp.ini";
inline constexpr std::u16string_view kGroupCountSection = u"MACRO_GROUP_NUM";
inline constexpr std::u16string_view kGroupCountKey = u"macGrpNum";
inline constexpr std::u16string_view kGroupNameSection = u"MACRO_GROUP_NAME";
// "macGrpNum" is read with room for two digits.
inline constexpr std::size_t kGroupCountUnits = 2;

// One row of the group list: a group (icon 0 collapsed, 1 expanded) or, below an expanded
// group, one of its macros (icon 2).
struct GroupRow {
    static constexpr int kCollapsedIcon = 0;
    static constexpr int kExpandedIcon = 1;
    static constexpr int kMacroIcon = 2;

    bool isGroupRow = true;
    int group = 0;
    int macro = -1;
    std::u16string text;
    int icon = kCollapsedIcon;

    friend bool operator==(const GroupRow&, const GroupRow&) = default;
};

struct MacroGroups {
    static constexpr std::size_t kMaxGroups = 30;
    static constexpr std::size_t kMaxMacros = GroupMacroTable::kMaxMacros;

    std::uint8_t groupCount = 0;
    std::array<std::u16string, kMaxGroups> groupNames{};
    std::array<std::int32_t, kMaxGroups> groupMacroCounts{};
    std::array<std::array<std::u16string, kMaxMacros>, kMaxGroups> macroNames{};
    std::array<std::uint32_t, kMaxGroups> groupExpanded{};
    std::vector<GroupRow> groupRows;
    // Why group files of the list were not read at the last loadGroupList, each naming the file.
    std::vector<std::string> skippedGroupFiles;

    // name + ".dat" in folder; empty when the group does not exist or its name could name a
    // file outside folder.
    std::filesystem::path groupFile(const std::filesystem::path& folder, std::size_t group) const;

    // macroNames[group][macro]; empty outside the 30 x 30 table (a button's label).
    std::u16string macroName(int group, int macro) const;

    // Whether some group other than except (pass kMaxGroups for none) is named name.
    bool hasGroupNamed(std::u16string_view name, std::size_t except = kMaxGroups) const;
    // The number of the group named so, or groupCount when none is.
    std::size_t groupNumber(std::u16string_view name) const;

    // Reads the group list file. Returns false when the file does not exist (the caller shows
    // the message; the list is then empty). Sets currentGroup to 0 when groups were read.
    // Every listed group whose file is missing (or whose name is not a file name) is dropped,
    // and the list file is rewritten without it. A group whose file is there but is no
    // readable data file stays, in memory and in the file, with its problem in
    // skippedGroupFiles; the list file is then not written.
    bool loadGroupList(const std::filesystem::path& folder, GroupMacroTable& table);
    // The count and names of the group list file as they stand, with no check of the group
    // files: for an edit that reads the list again under its lock and changes one entry.
    void readGroupList(const std::filesystem::path& folder, GroupMacroTable& table);
    // Writes "macGrpNum" then the keys "0" to "29" (empty from groupCount on).
    bool saveGroupList(const std::filesystem::path& folder) const;
    // The groups of the list as loadGroupList leaves them in memory (those without a file
    // dropped), without reading a group file or writing the list: for a reader that names a
    // few macros and reads only their groups' files.
    void readListedGroups(const std::filesystem::path& folder, GroupMacroTable& table);
    // "macroNum" and the macro names of every group's file. Counts are clamped to 0-30.
    void loadMacroNames(const std::filesystem::path& folder);
    // The same for one group.
    void loadMacroNamesOf(const std::filesystem::path& folder, std::size_t group);
    // Rebuilds groupRows from the names, counts and expansion flags.
    void rebuildRows();

    // Removes group g, moving the later names up one place.
    void removeGroup(std::size_t group);
};

// Whether the group's file exists; when it does and load is set, loads it into table.
bool openGroup(const MacroGroups& groups, const std::filesystem::path& folder, std::size_t group,
               bool load, GroupMacroTable& table, int language);

// Creates path empty (truncating an existing file); false when it cannot be created.
bool createGroupFile(const std::filesystem::path& path);
// Deletes every file of folder, and every subfolder after clearing it; folder itself stays.
void clearFolder(const std::filesystem::path& folder);
// Creates destination and copies every file and subfolder of source into it, overwriting.
void copyFolder(const std::filesystem::path& source, const std::filesystem::path& destination);

// The macro folder of language under skinFolder: "INI_EN/macro" for language 1, else
// "INI_CN/macro". Loading a button's macro follows the language in force, not the folder of
// start-up.
std::filesystem::path macroFolderFor(const std::filesystem::path& skinFolder, int language);

// The record of macro macroIndex in group groupIndex (both 0-based) as listed by the group
// list file in folder; all zero when the group, its file or the macro does not exist.
MacroRecord loadMacroFromGroup(const std::filesystem::path& folder, int groupIndex, int macroIndex,
                               int language);

} // namespace vel
