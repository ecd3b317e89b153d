/*
 * Round-trips macro tables through the INI-style macro files and checks what each save and load
 * call leaves behind. Group tables are written with saveAllMacros or saveMacro and read back with
 * loadGroupMacros. Builtin tables are written whole with writeMacroFile and read with
 * loadBuiltinMacros. Single slots are read straight from disk with readMacro, readMacroName and
 * readMacroCount. The count key decides how many slots a load touches and is clamped to the
 * 30-slot table, and a fixture file pins the exact bytes both writers must produce.
 */
#include "core/macros/macro_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../settings/temp_folder.h"
#include "core/settings/ini_file.h"

namespace vel {
namespace {

// Language index passed to every load and save here; 1 selects English.
constexpr int kEnglish = 1;

// Reads in binary mode so CRLF line ends reach the comparisons unchanged, byte for byte.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Builds records that differ only by name and first delay: key 4 pressed for delay ms, then
// released with a 30 ms delay, played once.
MacroRecord namedMacro(std::u16string_view name, std::uint16_t delay) {
    const MacroStep steps[] = {{4, StepAction::Press, delay}, {4, StepAction::Release, 30}};
    return MacroRecord::make(name, MacroMode::Once, 1, steps);
}

TEST(MacroFile, SaveAndLoadKeepEveryRecord) {
    TempFolder folder;
    const auto path = folder.path() / "G.dat";
    GroupMacroTable table;
    table.macroCount = 3;
    for (std::size_t i = 0; i < 3; ++i) {
        // The loop index gives the names M0, M1 and M2 and first delays of 0, 100 and 200 ms.
        table.records[i] = namedMacro(u"M" + std::u16string(1, char16_t(u'0' + i)),
                                      static_cast<std::uint16_t>(100 * i));
    }
    // Slot 254 lies far past the two counted steps, so the whole-record comparison below also
    // covers a slot the step count does not reach.
    table.records[2].setStep(254, MacroStep{5, StepAction::Press, 1000});
    ASSERT_TRUE(saveAllMacros(path, table, kEnglish));

    GroupMacroTable loaded;
    // Preset to a nonzero value to show that the load resets the current macro to 0.
    loaded.currentMacro = 7;
    loadGroupMacros(path, loaded, kEnglish);
    EXPECT_EQ(loaded.macroCount, 3);
    EXPECT_EQ(loaded.currentMacro, 0U);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(loaded.records[i], table.records[i]) << i;
    }
    EXPECT_EQ(readMacroName(path, 1), u"M1");
    EXPECT_EQ(readMacroCount(path), 3);
}

TEST(MacroFile, StaleKeysBeyondMacroNumStayWithoutEffect) {
    TempFolder folder;
    const auto path = folder.path() / "G.dat";
    GroupMacroTable table;
    table.macroCount = 3;
    table.records[2] = namedMacro(u"Third", 1);
    ASSERT_TRUE(saveAllMacros(path, table, kEnglish));
    // The second save, with a smaller count, leaves the key of slot 2 in the file, as the next two
    // checks show.
    table.macroCount = 2;
    ASSERT_TRUE(saveAllMacros(path, table, kEnglish));

    EXPECT_EQ(readMacroCount(path), 2);
    EXPECT_EQ(readMacroName(path, 2), u"Third");
    GroupMacroTable loaded;
    // A marker in slot 2 shows the load reads only as many slots as the count and leaves the rest
    // untouched.
    loaded.records[2] = namedMacro(u"Kept", 2);
    loadGroupMacros(path, loaded, kEnglish);
    EXPECT_EQ(loaded.macroCount, 2);
    EXPECT_EQ(loaded.records[2].name(), u"Kept") << "slots beyond the count are left alone";
}

TEST(MacroFile, MacroNumIsClampedToTheTable) {
    struct Case {
        const char* label;
        const char16_t* value; // nullptr: key missing
        std::int16_t count;
    };
    // A missing or negative count gives 0, 45 is cut to the 30 slots, and only the first two
    // characters count, so "123" reads as 12.
    const Case cases[] = {
        {"missing", nullptr, 0}, {"45", u"45", 30},
        {"negative", u"-3", 0},  {"three digits read as two", u"123", 12},
        {"30", u"30", 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempFolder folder;
        const auto path = folder.path() / "G.dat";
        IniFile ini(path);
        if (c.value != nullptr) {
            ASSERT_TRUE(ini.writeString(kMacroSection, kMacroCountKey, c.value));
        } else {
            // Writes some other key so that the file and section exist and only the count key is
            // absent.
            ASSERT_TRUE(ini.writeString(kMacroSection, u"0", u"078"));
        }
        GroupMacroTable table;
        // Starts at 5 so each case shows the load overwrites the count, even with 0.
        table.macroCount = 5;
        loadGroupMacros(path, table, kEnglish);
        EXPECT_EQ(table.macroCount, c.count);
    }
}

TEST(MacroFile, MissingFileLoadsNothing) {
    TempFolder folder;
    BuiltinMacroTable builtin;
    builtin.builtinCount = 4;
    loadBuiltinMacros(folder.path() / "none.dat", builtin, kEnglish);
    // A missing file sets the builtin count to 0 and reads as a default record.
    EXPECT_EQ(builtin.builtinCount, 0);
    EXPECT_EQ(readMacro(folder.path() / "none.dat", 0, kEnglish), MacroRecord{});
}

TEST(MacroFile, SaveMacroWritesCountAndOneSlot) {
    TempFolder folder;
    const auto path = folder.path() / "G.dat";
    GroupMacroTable table;
    table.macroCount = 2;
    table.records[1] = namedMacro(u"Two", 5);
    ASSERT_TRUE(saveMacro(path, table, 1, kEnglish));
    // Slot 30 is one past the table's last index, so the save refuses it.
    EXPECT_FALSE(saveMacro(path, table, 30, kEnglish));
    EXPECT_EQ(readMacroCount(path), 2);
    EXPECT_EQ(readMacro(path, 1, kEnglish), table.records[1]);
    // Only the count key and the key of slot 1 end up in the section.
    EXPECT_EQ(IniFile(path).keyNames(kMacroSection).size(), 2U);
}

TEST(MacroFile, WriteMacroFileReplacesTheFile) {
    TempFolder folder;
    const auto path = folder.path() / "constMacro.dat";
    const MacroRecord records[] = {namedMacro(u"One", 1), namedMacro(u"Two", 2)};
    ASSERT_TRUE(writeMacroFile(path, records, kEnglish));
    const auto first = fileText(path);
    // Writing one record and then two again must give back the first bytes, so a shorter write
    // leaves no stale slot behind.
    ASSERT_TRUE(writeMacroFile(path, std::span(records, 1), kEnglish));
    ASSERT_TRUE(writeMacroFile(path, records, kEnglish));
    EXPECT_EQ(fileText(path), first);

    BuiltinMacroTable builtin;
    loadBuiltinMacros(path, builtin, kEnglish);
    EXPECT_EQ(builtin.builtinCount, 2);
    EXPECT_EQ(builtin.records[1], records[1]);
    // No .new file may be left next to the target after the writes.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "constMacro.dat.new"));
}

// The fixture holds "New" (Once, repeat 1, no steps) and "A" (RepeatCount 2, A pressed for
// 300 ms then released), in the Windows layout: CRLF, "macroNum" first.
TEST(MacroFile, GoldenFileBytes) {
    // The fixture folder comes from the VEL_FIXTURES_DIR macro.
    const auto golden = std::filesystem::path(VEL_FIXTURES_DIR) / "macros" / "two_macros.dat";
    const MacroStep steps[] = {{4, StepAction::Press, 300}, {4, StepAction::Release, 30}};
    const MacroRecord records[] = {MacroRecord::make(u"New", MacroMode::Once, 1, {}),
                                   MacroRecord::make(u"A", MacroMode::RepeatCount, 2, steps)};
    TempFolder folder;
    ASSERT_TRUE(writeMacroFile(folder.path() / "w.dat", records, kEnglish));
    EXPECT_EQ(fileText(folder.path() / "w.dat"), fileText(golden));

    GroupMacroTable table;
    table.macroCount = 2;
    table.records[0] = records[0];
    table.records[1] = records[1];
    // saveAllMacros on a table holding the same two records must write the same bytes as
    // writeMacroFile.
    ASSERT_TRUE(saveAllMacros(folder.path() / "s.dat", table, kEnglish));
    EXPECT_EQ(fileText(folder.path() / "s.dat"), fileText(golden));

    GroupMacroTable loaded;
    loadGroupMacros(golden, loaded, kEnglish);
    EXPECT_EQ(loaded.macroCount, 2);
    EXPECT_EQ(loaded.records[1], records[1]);
}

} // namespace
} // namespace vel
