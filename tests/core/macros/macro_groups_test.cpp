/*
 * Covers the group list in macroGrp.ini and the per-group .dat files it names.
 * MacroGroups::loadGroupList reads the list and drops names that have no group file or are not
 * file names. It rewrites the list when it dropped one and sets the table's current group back to
 * 0. loadMacroNames then fills each group's macro count and names, clamped to 30, and rebuildRows
 * turns groups, names and expansion flags into display rows. Free functions load one macro by
 * group and macro index, map a language to its macro folder, clear and copy folders, and check a
 * proposed group name.
 */
#include "core/macros/macro_groups.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>

#include <sys/stat.h>

#include "../settings/temp_folder.h"
#include "core/macros/group_name.h"
#include "core/macros/macro_file.h"
#include "core/settings/ini_file.h"
#include "core/settings/text.h"

namespace vel {
namespace {

constexpr int kEnglish = 1;

// Returns the whole file as raw bytes, so the list file can be compared before and after a load.
std::string bytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes the group count and the names under keys "0", "1" and up. The key and the default count
// are each one digit built from u'0' plus a number, so callers keep to nine names or fewer. When
// count is given, it is written in place of the number of names.
void writeList(const std::filesystem::path& folder, std::initializer_list<const char16_t*> names,
               const char16_t* count = nullptr) {
    IniFile ini(folder / "macroGrp.ini");
    ini.writeString(kGroupCountSection, kGroupCountKey,
                    count != nullptr ? std::u16string(count)
                                     : std::u16string(1, char16_t(u'0' + names.size())));
    int g = 0;
    for (const auto* name : names) {
        ini.writeString(kGroupNameSection, std::u16string(1, char16_t(u'0' + g++)), name);
    }
}

// Each macro is an empty Once record with repeat 1, so only its name tells the macros apart.
// ASSERT_TRUE needs the void return.
void writeGroup(const std::filesystem::path& file, std::initializer_list<const char16_t*> macros) {
    std::vector<MacroRecord> records;
    for (const auto* name : macros) {
        records.push_back(MacroRecord::make(name, MacroMode::Once, 1, {}));
    }
    ASSERT_TRUE(writeMacroFile(file, records, kEnglish));
}

TEST(MacroGroups, GroupsWithoutAFileAreDroppedAndTheListRewritten) {
    TempFolder folder;
    // Only A and D get files, so B and C must be dropped.
    writeList(folder.path(), {u"A", u"B", u"C", u"D"});
    writeGroup(folder.path() / "A.dat", {u"a0"});
    writeGroup(folder.path() / "D.dat", {u"d0", u"d1"});

    MacroGroups groups;
    GroupMacroTable table;
    // Index 3 is valid before the load but not once only two groups remain; the load sets it back
    // to 0.
    table.currentGroup = 3;
    ASSERT_TRUE(groups.loadGroupList(folder.path(), table));
    EXPECT_EQ(groups.groupCount, 2);
    EXPECT_EQ(groups.groupNames[0], u"A");
    EXPECT_EQ(groups.groupNames[1], u"D");
    EXPECT_EQ(groups.groupNames[2], u"");
    EXPECT_EQ(table.currentGroup, 0);

    const IniFile ini(folder.path() / "macroGrp.ini");
    EXPECT_EQ(ini.readInt(kGroupCountSection, kGroupCountKey, 2), 2);
    const auto keys = ini.keyNames(kGroupNameSection);
    // The rewritten list holds all 30 name keys, with empty names after the groups that remain.
    ASSERT_EQ(keys.size(), 30U);
    EXPECT_EQ(ini.readString(kGroupNameSection, u"0", 39), u"A");
    EXPECT_EQ(ini.readString(kGroupNameSection, u"1", 39), u"D");
    for (int g = 2; g < 30; ++g) {
        EXPECT_EQ(keys[static_cast<std::size_t>(g)], formatDecimal(g));
        EXPECT_EQ(ini.readString(kGroupNameSection, keys[static_cast<std::size_t>(g)], 39), u"");
    }
}

TEST(MacroGroups, OddGroupFilesAreToldAndKeptAndTheListIsNotWritten) {
    TempFolder folder;
    writeList(folder.path(), {u"A", u"C", u"D", u"E", u"F"});
    writeGroup(folder.path() / "A.dat", {u"a0"});
    writeGroup(folder.path() / "D.dat", {u"d0", u"d1"});
    // C is a link to nothing, E a folder, F a FIFO: no group files now, but may be again.
    std::filesystem::create_symlink(folder.path() / "gone.dat", folder.path() / "C.dat");
    std::filesystem::create_directory(folder.path() / "E.dat");
    // mkfifo comes from the POSIX header, so this case builds only on POSIX systems.
    ASSERT_EQ(::mkfifo((folder.path() / "F.dat").c_str(), 0600), 0);
    const auto listBefore = bytesOf(folder.path() / "macroGrp.ini");

    MacroGroups groups;
    GroupMacroTable table;
    ASSERT_TRUE(groups.loadGroupList(folder.path(), table));
    groups.loadMacroNames(folder.path());
    EXPECT_EQ(groups.groupCount, 5);
    const std::array<std::u16string, 5> names{u"A", u"C", u"D", u"E", u"F"};
    // Groups whose file is not a regular file stay in the list with 0 macros.
    const std::array<std::int32_t, 5> counts{1, 0, 2, 0, 0};
    for (std::size_t g = 0; g < names.size(); ++g) {
        EXPECT_EQ(groups.groupNames[g], names[g]) << g;
        EXPECT_EQ(groups.groupMacroCounts[g], counts[g]) << g;
    }
    // Each skipped file is reported once, in list order, by a message holding its file name.
    ASSERT_EQ(groups.skippedGroupFiles.size(), 3U);
    EXPECT_NE(groups.skippedGroupFiles[0].find("C.dat"), std::string::npos);
    EXPECT_NE(groups.skippedGroupFiles[1].find("E.dat"), std::string::npos);
    EXPECT_NE(groups.skippedGroupFiles[2].find("F.dat"), std::string::npos);
    // No group was dropped, so the list file keeps its exact bytes.
    EXPECT_EQ(bytesOf(folder.path() / "macroGrp.ini"), listBefore);
    // Group index 2 is D because C keeps its place before it; macro 1 of D is d1.
    EXPECT_EQ(loadMacroFromGroup(folder.path(), 2, 1, kEnglish).name(), u"d1");
}

TEST(MacroGroups, NamesThatAreNotFileNamesAreDroppedLikeMissingFiles) {
    TempFolder folder;
    std::filesystem::create_directories(folder.path() / "macro");
    const auto macroFolder = folder.path() / "macro";
    writeGroup(folder.path() / "outside.dat", {u"x"});
    writeGroup(macroFolder / "ok.dat", {u"y"});
    // The first name leaves the macro folder and reaches a file that exists, so only the name
    // check can drop it.
    writeList(macroFolder, {u"../outside", u"ok"});

    MacroGroups groups;
    GroupMacroTable table;
    ASSERT_TRUE(groups.loadGroupList(macroFolder, table));
    EXPECT_EQ(groups.groupCount, 1);
    EXPECT_EQ(groups.groupNames[0], u"ok");
    EXPECT_EQ(loadMacroFromGroup(macroFolder, 0, 0, kEnglish).name(), u"y");

    writeList(macroFolder, {u"../outside"});
    // Even when the list names it directly, the group is refused at load time and gives a default
    // record.
    EXPECT_EQ(loadMacroFromGroup(macroFolder, 0, 0, kEnglish), MacroRecord{});
}

TEST(MacroGroups, MissingListFileGivesNoGroups) {
    TempFolder folder;
    MacroGroups groups;
    // Stale values show that a failed load clears the count and the names.
    groups.groupCount = 2;
    groups.groupNames[0] = u"old";
    GroupMacroTable table;
    EXPECT_FALSE(groups.loadGroupList(folder.path(), table));
    EXPECT_EQ(groups.groupCount, 0);
    EXPECT_EQ(groups.groupNames[0], u"");
}

TEST(MacroGroups, RowsFollowTheExpansionFlags) {
    TempFolder folder;
    writeList(folder.path(), {u"A", u"B"});
    writeGroup(folder.path() / "A.dat", {u"a0", u"a1"});
    writeGroup(folder.path() / "B.dat", {u"b0"});
    MacroGroups groups;
    GroupMacroTable table;
    ASSERT_TRUE(groups.loadGroupList(folder.path(), table));
    groups.loadMacroNames(folder.path());
    groups.groupExpanded[0] = 1;
    groups.rebuildRows();
    // Fields are: group row or not, group index, macro index (-1 on group rows), text, and a last
    // value that is 1 on the expanded group, 0 on the collapsed one and 2 on macro rows.
    const std::vector<GroupRow> expected{{true, 0, -1, u"A", 1},
                                         {false, 0, 0, u"a0", 2},
                                         {false, 0, 1, u"a1", 2},
                                         {true, 1, -1, u"B", 0}};
    EXPECT_EQ(groups.groupRows, expected);
}

TEST(MacroGroups, MacroNamesOfAHandEditedCountAreClampedTo30) {
    TempFolder folder;
    writeList(folder.path(), {u"A"});
    writeGroup(folder.path() / "A.dat", {u"m"});
    // Overwrites the count key of the one-macro file with 45 after it is written.
    IniFile(folder.path() / "A.dat").writeString(kMacroSection, kMacroCountKey, u"45");
    MacroGroups groups;
    GroupMacroTable table;
    ASSERT_TRUE(groups.loadGroupList(folder.path(), table));
    groups.loadMacroNames(folder.path());
    EXPECT_EQ(groups.groupMacroCounts[0], 30);
    EXPECT_EQ(groups.macroNames[0][0], u"m");
    // The last of the 30 names read stays empty, since the file names only one macro.
    EXPECT_EQ(groups.macroNames[0][29], u"");
}

TEST(MacroGroups, MacroFolderOfTheLanguageAndNameLookup) {
    // Language 1 picks INI_EN and language 0 picks INI_CN, under the given skins folder.
    EXPECT_EQ(macroFolderFor("/d/skins", 1), std::filesystem::path("/d/skins/INI_EN/macro"));
    EXPECT_EQ(macroFolderFor("/d/skins", 0), std::filesystem::path("/d/skins/INI_CN/macro"));
    MacroGroups groups;
    groups.macroNames[29][29] = u"last";
    EXPECT_EQ(groups.macroName(29, 29), u"last");
    // Indices outside 0..29 give an empty name.
    EXPECT_EQ(groups.macroName(30, 0), u"");
    EXPECT_EQ(groups.macroName(0, -1), u"");
}

TEST(MacroGroups, LoadMacroFromGroupChecksItsIndices) {
    TempFolder folder;
    writeList(folder.path(), {u"A"});
    writeGroup(folder.path() / "A.dat", {u"a0", u"a1"});
    EXPECT_EQ(loadMacroFromGroup(folder.path(), 0, 1, kEnglish).name(), u"a1");
    // Each pair is out of range in one index: macro 2 of a two-macro group, group 1 of a one-group
    // list, a negative group, macro 255 and group 30.
    for (const auto& [group, macro] : {std::pair{0, 2}, {1, 0}, {-1, 0}, {0, 255}, {30, 0}}) {
        // Folds both indices into one label, so {30, 0} traces as 30000 and {0, 2} as 2.
        SCOPED_TRACE(group * 1000 + macro);
        EXPECT_EQ(loadMacroFromGroup(folder.path(), group, macro, kEnglish), MacroRecord{});
    }
}

TEST(MacroGroups, ClearAndCopyFolders) {
    TempFolder folder;
    const auto reset = folder.path() / "macroReset";
    const auto macros = folder.path() / "macro";
    std::filesystem::create_directories(reset / "sub");
    std::filesystem::create_directories(macros / "olddir" / "deeper");
    std::ofstream(reset / "A.dat") << "reset";
    std::ofstream(reset / "sub" / "inner.txt") << "inner";
    std::ofstream(macros / "A.dat") << "user";
    std::ofstream(macros / "extra.dat") << "extra";
    std::ofstream(macros / "olddir" / "deeper" / "x") << "x";

    // clearFolder must also remove the nested folders, leaving macros empty.
    clearFolder(macros);
    EXPECT_TRUE(std::filesystem::is_empty(macros));
    copyFolder(reset, macros);
    std::ifstream copied(macros / "A.dat");
    std::string text;
    copied >> text;
    EXPECT_EQ(text, "reset");
    EXPECT_TRUE(std::filesystem::exists(macros / "sub" / "inner.txt"));
    // extra.dat is gone because the folder was cleared before the copy.
    EXPECT_FALSE(std::filesystem::exists(macros / "extra.dat"));
}

TEST(GroupName, Checks) {
    struct Case {
        std::u16string name;
        GroupNameCheck check;
    };
    // A path separator, "..", NUL, a control character or any of :*?<>|" makes a name
    // NotAFileName. A single dot and non-ASCII letters pass, and 39 units is the longest name
    // accepted.
    const Case cases[] = {
        {u"Games", GroupNameCheck::Valid},
        {u"YEN\u0130", GroupNameCheck::Valid},
        {u"a.b", GroupNameCheck::Valid},
        {u"", GroupNameCheck::Empty},
        {u"a/b", GroupNameCheck::NotAFileName},
        {u"a\\b", GroupNameCheck::NotAFileName},
        {u"..", GroupNameCheck::NotAFileName},
        {u"x..y", GroupNameCheck::NotAFileName},
        {std::u16string(u"a\0b", 3), GroupNameCheck::NotAFileName},
        {u"a:b", GroupNameCheck::NotAFileName},
        {u"a*", GroupNameCheck::NotAFileName},
        {u"what?", GroupNameCheck::NotAFileName},
        {u"<x>", GroupNameCheck::NotAFileName},
        {u"a|b", GroupNameCheck::NotAFileName},
        {u"\"q\"", GroupNameCheck::NotAFileName},
        {u"tab\there", GroupNameCheck::NotAFileName},
        {std::u16string(39, u'x'), GroupNameCheck::Valid},
        {std::u16string(40, u'x'), GroupNameCheck::TooLong},
    };
    for (const auto& c : cases) {
        // Narrows each UTF-16 unit to one char, which is enough for a label, though non-ASCII
        // units come out changed.
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
        EXPECT_EQ(checkGroupName(c.name), c.check);
    }
    // Language 1 gives the English message and language 0 the Turkish one.
    EXPECT_EQ(refusedGroupNameMessage(GroupNameCheck::TooLong, 1),
              u"The name can be at most 39 characters long!");
    EXPECT_EQ(refusedGroupNameMessage(GroupNameCheck::TooLong, 0),
              u"İsim en fazla 39 karakter olabilir!");
}

} // namespace
} // namespace vel
