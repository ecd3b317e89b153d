/*
 * Drives MacroEditor the way the macro page's controls would, then checks both what the page shows
 * and what lands on disk. The fixture's data folder holds the groups Games (Fire, Jump) and Office
 * (Copy), and a factory folder holds the group Factory. The page state checked is group rows, step
 * rows, selection, the repeat box and messages; on disk, the group list and the .dat files. The
 * editor's clock is a lambda returning m_now, so recorded delays come from what a test sets. Its
 * message sink collects every shown text for takeMessages. Most commands act on the row last
 * selected or right-clicked, so each test selects or right-clicks first. Changes made by another
 * program are played by writing the list file directly between editor calls.
 */
#include "core/macros/macro_editor.h"

#include <gtest/gtest.h>

#include <array>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "../settings/temp_folder.h"
#include "core/macros/macro_file.h"
#include "core/settings/ini_file.h"
#include "core/settings/text.h"

namespace vel {
namespace {

constexpr int kEnglish = 1;
constexpr int kTurkish = 0;

// Raw bytes of a file, for byte-for-byte comparisons; a file that cannot be opened gives empty
// text.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes the group count and each name under its decimal index "0", "1" and so on.
void writeList(const std::filesystem::path& folder, const std::vector<std::u16string>& names) {
    IniFile ini(folder / "macroGrp.ini");
    ini.writeInt(kGroupCountSection, kGroupCountKey, static_cast<std::int64_t>(names.size()));
    for (std::size_t g = 0; g < names.size(); ++g) {
        ini.writeString(kGroupNameSection, formatDecimal(static_cast<std::int64_t>(g)), names[g]);
    }
}

// The macro Fire: key 4 pressed with delay 120, then released with delay 30, played 3 times. Tests
// compare against it after writing and reading.
MacroRecord fire() {
    const MacroStep steps[] = {{4, StepAction::Press, 120}, {4, StepAction::Release, 30}};
    return MacroRecord::make(u"Fire", MacroMode::RepeatCount, 3, steps);
}

class EditorTest : public ::testing::Test {
protected:
    // The macro folder gets Games and Office; the factory folder gets the single group Factory,
    // whose file holds the same Copy macro as Office. Both folders are created before anything is
    // written into them.
    void SetUp() override {
        m_macros = m_root.path() / "macro";
        m_reset = m_root.path() / "macroReset";
        std::filesystem::create_directories(m_macros);
        std::filesystem::create_directories(m_reset);
        writeList(m_macros, {u"Games", u"Office"});
        const MacroRecord games[] = {fire(), MacroRecord::make(u"Jump", MacroMode::Once, 1, {})};
        ASSERT_TRUE(writeMacroFile(m_macros / "Games.dat", games, kEnglish));
        const MacroRecord office[] = {MacroRecord::make(u"Copy", MacroMode::Once, 1, {})};
        ASSERT_TRUE(writeMacroFile(m_macros / "Office.dat", office, kEnglish));
        writeList(m_reset, {u"Factory"});
        ASSERT_TRUE(writeMacroFile(m_reset / "Factory.dat", office, kEnglish));
        makeEditor(kEnglish);
    }

    // The sink is set before loading, so messages from loadAtStartup are collected too. Calling
    // this again replaces the editor and reloads everything from disk.
    void makeEditor(int language) {
        m_editor =
            std::make_unique<MacroEditor>(m_macros, m_reset, language, [this] { return m_now; });
        m_editor->setMessageSink(
            [this](const std::u16string& text) { m_messages.push_back(text); });
        m_editor->loadAtStartup();
        m_editor->macroPageEntered();
    }

    // Expands group 0 and selects its macro m (rows: Games, its macros, Office).
    void selectGamesMacro(int m) {
        m_editor->groupRowSelected(0);
        m_editor->groupRowSelected(1 + m);
        ASSERT_EQ(m_editor->currentMacro(), static_cast<std::uint32_t>(m));
    }

    // Returns the collected messages and empties the list, so each check sees only those shown
    // since the last take.
    std::vector<std::u16string> takeMessages() { return std::exchange(m_messages, {}); }

    std::vector<std::u16string> rowTexts() const {
        std::vector<std::u16string> texts;
        for (const auto& row : m_editor->groupRows()) {
            texts.push_back(row.text);
        }
        return texts;
    }

    TempFolder m_root;
    std::filesystem::path m_macros;
    std::filesystem::path m_reset;
    std::uint32_t m_now = 0;
    std::unique_ptr<MacroEditor> m_editor;
    std::vector<std::u16string> m_messages;
};

// Row numbers shift with expansion: once row 0 expands Games, Office moves from row 1 to row 3. A
// macro's rows alternate key and delay, and the last step's delay gets no row, so Fire's two steps
// make three rows.
TEST_F(EditorTest, SelectingRowsExpandsGroupsAndFillsTheStepList) {
    EXPECT_EQ(rowTexts(), (std::vector<std::u16string>{u"Games", u"Office"}));
    m_editor->groupRowSelected(0);
    EXPECT_EQ(rowTexts(), (std::vector<std::u16string>{u"Games", u"Fire", u"Jump", u"Office"}));
    EXPECT_EQ(m_editor->groupRows()[0].icon, GroupRow::kExpandedIcon);
    EXPECT_EQ(m_editor->groupRows()[1].icon, GroupRow::kMacroIcon);

    m_editor->groupRowSelected(1);
    const std::vector<StepRow> expected{{u"A", StepRow::kPressIcon},
                                        {u" 120ms", StepRow::kDelayIcon},
                                        {u"A", StepRow::kReleaseIcon}};
    EXPECT_EQ(m_editor->stepRows(), expected);
    EXPECT_EQ(m_editor->stepListSelection(), 0);
    EXPECT_EQ(m_editor->pressCount(), 1U);
    EXPECT_EQ(m_editor->releaseCount(), 1U);
    EXPECT_EQ(m_editor->repeatBoxText(), u"3");
    EXPECT_TRUE(m_editor->repeatBoxEnabled());

    // Selecting a group row loads that group's macros into the table and empties the step list.
    // Games stays expanded and Office opens below it.
    m_editor->groupRowSelected(3);
    EXPECT_EQ(m_editor->currentGroup(), 1);
    EXPECT_EQ(m_editor->table().records[0].name(), u"Copy");
    EXPECT_TRUE(m_editor->stepRows().empty());
    EXPECT_EQ(m_editor->repeatBoxText(), u"1");
    EXPECT_FALSE(m_editor->repeatBoxEnabled());
    EXPECT_EQ(rowTexts(),
              (std::vector<std::u16string>{u"Games", u"Fire", u"Jump", u"Office", u"Copy"}));
}

// The repeat box value is stored in the macro when its row is left, so the file then has 7.
TEST_F(EditorTest, LeavingAMacroRowSavesItWithTheRepeatBox) {
    selectGamesMacro(0);
    m_editor->setRepeatBoxText(u"7");
    m_editor->groupRowSelected(2);
    EXPECT_EQ(readMacro(m_macros / "Games.dat", 0, kEnglish).repeatCount(), 7);
}

// Every step gives a key row and, except the last, a delay row, so seven steps give 13 rows and
// the last delay, 65535, never shows. A move shows its axis and sign with the distance. Key 240
// pressed shows a name, a None action shows NON-AVAILABLE in English, and an unknown action shows
// only the key number.
TEST(StepRows, TextsAndIcons) {
    MacroRecord record;
    const MacroStep steps[] = {{10, StepAction::MoveLeft, 5},
                               {10, StepAction::MoveRight, 5},
                               {7, StepAction::MoveUp, 5},
                               {255, StepAction::MoveDown, 5},
                               {240, StepAction::Press, 5},
                               {53, StepAction::None, 5},
                               {77, static_cast<StepAction>(0x90), 65535}};
    record = MacroRecord::make(u"", MacroMode::Once, 0, steps);
    const std::vector<StepRow> expected{
        {u"[X-]10", 3},        {u" 5ms", 0},    {u"[X+]10", 3}, {u" 5ms", 0},  {u"[Y-]7", 3},
        {u" 5ms", 0},          {u"[Y+]255", 3}, {u" 5ms", 0},   {u"L-KEY", 1}, {u" 5ms", 0},
        {u"NON-AVAILABLE", 0}, {u" 5ms", 0},    {u"77", 0}};
    EXPECT_EQ(stepRows(record, kEnglish), expected);
    // Rows 8 and 10 differ in Turkish, so the row texts depend on the language.
    EXPECT_EQ(stepRows(record, kTurkish)[8].text, u"SOL D\u00dc\u011eME/TU\u015e");
    EXPECT_EQ(stepRows(record, kTurkish)[10].text, u"`");

    // A single step gives only its key row.
    const MacroStep one[] = {{4, StepAction::Press, 99}};
    EXPECT_EQ(stepRows(MacroRecord::make(u"", MacroMode::Once, 0, one), kEnglish),
              (std::vector<StepRow>{{u"A", 1}}));
}

// Another program changed the group list after this one read it: a new group and a deleted
// one here keep what the other program wrote.
TEST_F(EditorTest, NewDeletedAndRenamedGroupsKeepTheListAnotherProgramWrote) {
    IniFile list(m_macros / "macroGrp.ini");
    ASSERT_TRUE(list.writeInt(kGroupCountSection, kGroupCountKey, 3));
    ASSERT_TRUE(list.writeString(kGroupNameSection, u"2", u"Chat"));
    std::ofstream(m_macros / "Chat.dat", std::ios::binary) << "";
    // The list is read again before adding: Chat, written behind the editor, keeps index 2, New
    // takes index 3, and the count becomes 4.
    EXPECT_EQ(m_editor->newGroup(), 3);
    EXPECT_EQ(rowTexts(), (std::vector<std::u16string>{u"Games", u"Office", u"Chat", u"New"}));
    EXPECT_EQ(list.readInt(kGroupCountSection, kGroupCountKey, 2), 4);
    EXPECT_EQ(list.readString(kGroupNameSection, u"2", 39), u"Chat");
    EXPECT_EQ(list.readString(kGroupNameSection, u"3", 39), u"New");

    // Chat goes away behind this program's back; deleting New keeps Games and Office.
    ASSERT_TRUE(list.writeInt(kGroupCountSection, kGroupCountKey, 3));
    ASSERT_TRUE(list.writeString(kGroupNameSection, u"2", u"New"));
    ASSERT_TRUE(list.writeString(kGroupNameSection, u"3", u""));
    // To the editor, row 3 is still New, while the file now has New at index 2; the delete removes
    // it from there and the count falls to 2.
    m_editor->groupRowSelected(3);
    m_editor->deleteGroup();
    EXPECT_EQ(list.readInt(kGroupCountSection, kGroupCountKey, 2), 2);
    EXPECT_EQ(rowTexts(), (std::vector<std::u16string>{u"Games", u"Office"}));
    EXPECT_FALSE(std::filesystem::exists(m_macros / "New.dat"));

    // Chat comes back behind this program's back; renaming Office keeps it.
    ASSERT_TRUE(list.writeInt(kGroupCountSection, kGroupCountKey, 3));
    ASSERT_TRUE(list.writeString(kGroupNameSection, u"2", u"Chat"));
    // Renaming also reads the list again, so Chat, written meanwhile, keeps its place and the
    // count stays 3; the group file is renamed along with the entry.
    m_editor->groupRowEdited(1, u"Work");
    EXPECT_EQ(list.readInt(kGroupCountSection, kGroupCountKey, 2), 3);
    EXPECT_EQ(list.readString(kGroupNameSection, u"1", 39), u"Work");
    EXPECT_EQ(list.readString(kGroupNameSection, u"2", 39), u"Chat");
    EXPECT_TRUE(std::filesystem::exists(m_macros / "Work.dat"));
    EXPECT_FALSE(std::filesystem::exists(m_macros / "Office.dat"));
    EXPECT_EQ(rowTexts(), (std::vector<std::u16string>{u"Games", u"Work", u"Copy", u"Chat"}));
}

TEST_F(EditorTest, NewGroupTwiceShowsTheDuplicateAndTheEditRenamesItsFile) {
    // A new group is named New, gets a file and takes the row after the last group.
    const int row = m_editor->newGroup();
    EXPECT_EQ(row, 2);
    EXPECT_EQ(rowTexts(), (std::vector<std::u16string>{u"Games", u"Office", u"New"}));
    EXPECT_TRUE(std::filesystem::exists(m_macros / "New.dat"));
    // A second New is refused: the call returns -1, shows a message and writes nothing.
    EXPECT_EQ(m_editor->newGroup(), -1);
    EXPECT_EQ(takeMessages(), (std::vector<std::u16string>{u"'New'Name Already In Used!"}));

    // Editing the new row renames both its file and its list entry.
    m_editor->groupRowEdited(row, u"Racing");
    EXPECT_FALSE(std::filesystem::exists(m_macros / "New.dat"));
    EXPECT_TRUE(std::filesystem::exists(m_macros / "Racing.dat"));
    EXPECT_EQ(IniFile(m_macros / "macroGrp.ini").readString(kGroupNameSection, u"2", 39),
              u"Racing");
    EXPECT_TRUE(takeMessages().empty());
}

// Thirty groups, each with an empty file, is the limit. With a Turkish editor, both a new group
// and an import are refused with the same Turkish message.
TEST_F(EditorTest, GroupLimitOf30) {
    std::vector<std::u16string> names;
    for (int g = 0; g < 30; ++g) {
        names.push_back(u"G" + formatDecimal(g));
        std::ofstream(m_macros / ("G" + std::to_string(g) + ".dat"));
    }
    writeList(m_macros, names);
    makeEditor(kTurkish);
    EXPECT_EQ(m_editor->newGroup(), -1);
    m_editor->importGroup(m_macros / "G0.dat");
    EXPECT_EQ(takeMessages(),
              (std::vector<std::u16string>(2, u"Makro gruplar\u0131n\u0131n "
                                              u"say\u0131s\u0131 a\u015f\u0131yor!")));
}

// Every case right-clicks row 0 and then edits it. Each is either refused or leaves the name as it
// is, so Games keeps its name, its row and its file.
TEST_F(EditorTest, GroupRenameRefusals) {
    struct Case {
        const char* label;
        std::u16string text;
        std::u16string message;
    };
    const Case cases[] = {
        {"another group's name", u"Office", u" Name already in used!!"},
        {"its own name", u"Games", u""},
        {"empty", u"", u"The name cannot be empty!"},
        {"separator", u"../evil", u"The name cannot contain \\ / : * ? \" < > | or \"..\"!"},
        {"backslash", u"a\\b", u"The name cannot contain \\ / : * ? \" < > | or \"..\"!"},
        {"dots", u"..", u"The name cannot contain \\ / : * ? \" < > | or \"..\"!"},
        {"too long", std::u16string(40, u'x'), u"The name can be at most 39 characters long!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        m_editor->groupListRightClicked(0);
        m_editor->groupRowEdited(0, c.text);
        const auto messages = takeMessages();
        if (c.message.empty()) {
            EXPECT_TRUE(messages.empty());
        } else {
            EXPECT_EQ(messages, std::vector<std::u16string>{c.message});
        }
        EXPECT_EQ(m_editor->groups().groupNames[0], u"Games");
        EXPECT_EQ(m_editor->groupRows()[0].text, u"Games");
        EXPECT_TRUE(std::filesystem::exists(m_macros / "Games.dat"));
    }
    // The five files are Games.dat, Office.dat and macroGrp.ini in the macro folder, plus
    // Factory.dat and macroGrp.ini in the reset folder; ../evil created nothing outside them.
    EXPECT_FALSE(std::filesystem::exists(m_root.path() / "evil.dat"));
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_root.path())) {
        files += entry.is_regular_file() ? 1U : 0U;
    }
    EXPECT_EQ(files, 5U) << "nothing was written beside the two macro folders' files";
}

// 39 characters is the longest name allowed. The list entry and the file name must both hold all
// of it, so a freshly loaded editor reads the same name back.
TEST_F(EditorTest, GroupRenameToTheLimitKeepsListAndFileAgreeing) {
    m_editor->groupListRightClicked(0);
    m_editor->groupRowEdited(0, std::u16string(39, u'x'));
    const std::u16string longest(39, u'x');
    EXPECT_EQ(m_editor->groups().groupNames[0], longest);
    EXPECT_TRUE(std::filesystem::exists(m_macros / (std::string(39, 'x') + ".dat")));
    MacroEditor reloaded(m_macros, m_reset, kEnglish);
    reloaded.loadAtStartup();
    EXPECT_EQ(reloaded.groups().groupNames[0], longest);
}

// A group whose file is gone still takes the new name; the missing file is only reported.
TEST_F(EditorTest, GroupRenameWithoutItsFileKeepsTheNewName) {
    std::filesystem::remove(m_macros / "Office.dat");
    m_editor->groupListRightClicked(1);
    m_editor->groupRowEdited(1, u"Work");
    EXPECT_EQ(takeMessages(), std::vector<std::u16string>{u"not find File!"});
    EXPECT_EQ(m_editor->groups().groupNames[1], u"Work");
}

// The new macro goes at the end of Office with repeat count 0. A second New in the same group is
// refused, and the count stays 2.
TEST_F(EditorTest, NewMacroTwiceShowsTheDuplicate) {
    m_editor->groupListRightClicked(1);
    m_editor->newMacro();
    EXPECT_EQ(readMacroCount(m_macros / "Office.dat"), 2);
    const auto created = readMacro(m_macros / "Office.dat", 1, kEnglish);
    EXPECT_EQ(created.name(), u"New");
    EXPECT_EQ(created.repeatCount(), 0);
    EXPECT_EQ(rowTexts(), (std::vector<std::u16string>{u"Games", u"Office", u"Copy", u"New"}));
    m_editor->newMacro();
    EXPECT_EQ(takeMessages(), std::vector<std::u16string>{u"'New'Name already in used!"});
    EXPECT_EQ(readMacroCount(m_macros / "Office.dat"), 2);
}

// Row 2 is Jump. The cases run in order on the same row, each starting from the name the last one
// left. Empty, a sibling's name and its own name all leave Jump; a long name is cut to 19 units; a
// slash is accepted, since a macro name is not a file name.
TEST_F(EditorTest, MacroRename) {
    selectGamesMacro(1);
    struct Case {
        const char* label;
        std::u16string text;
        std::u16string message;
        std::u16string stored;
    };
    const Case cases[] = {
        {"empty", u"", u"The name cannot be empty!", u"Jump"},
        {"duplicate", u"Fire", u"'Fire' Name already in used!", u"Jump"},
        {"same", u"Jump", u"", u"Jump"},
        {"cut to 19", u"abcdefghijklmnopqrstuvwxyz", u"", u"abcdefghijklmnopqrs"},
        {"slash is fine in a macro name", u"a/b", u"", u"a/b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        m_editor->groupRowEdited(2, c.text);
        const auto messages = takeMessages();
        if (c.message.empty()) {
            EXPECT_TRUE(messages.empty());
        } else {
            EXPECT_EQ(messages, std::vector<std::u16string>{c.message});
        }
        EXPECT_EQ(readMacroName(m_macros / "Games.dat", 1), c.stored);
        EXPECT_EQ(m_editor->groupRows()[2].text, c.stored);
    }
}

// Exporting writes the right-clicked group, Games, to a file of any name.
TEST_F(EditorTest, ImportAndExport) {
    m_editor->groupListRightClicked(0);
    const auto exported = m_root.path() / "out" / "Shared.dat";
    std::filesystem::create_directories(exported.parent_path());
    ASSERT_TRUE(m_editor->exportGroup(exported));

    // Into a data folder without the group, then out again: the same bytes.
    TempFolder other;
    std::filesystem::create_directories(other.path() / "macro");
    writeList(other.path() / "macro", {});
    // second has no sink until the refusal below, so only that message is collected from it.
    MacroEditor second(other.path() / "macro", other.path() / "macroReset", kEnglish);
    second.loadAtStartup();
    // The group takes its name, Shared, from the file, and its first macro is the Fire that Games
    // exported.
    second.importGroup(exported);
    EXPECT_EQ(second.groups().groupCount, 1);
    EXPECT_EQ(second.groups().groupNames[0], u"Shared");
    EXPECT_EQ(second.table().records[0], fire());
    const auto again = other.path() / "again.dat";
    ASSERT_TRUE(second.exportGroup(again));
    // Exporting the imported group gives back the same bytes.
    EXPECT_EQ(fileText(again), fileText(exported));

    // The same name again: refused, the current group's macros stay.
    second.setMessageSink([this](const std::u16string& text) { m_messages.push_back(text); });
    std::filesystem::copy_file(exported, other.path() / "Shared.dat");
    // A file named Shared.dat clashes with the group Shared, whichever folder it comes from.
    second.importGroup(other.path() / "Shared.dat");
    EXPECT_EQ(takeMessages(), std::vector<std::u16string>{u"Name already in used!"});
    EXPECT_EQ(second.groups().groupCount, 1);
    EXPECT_EQ(second.table().records[0], fire());
}

// The imported group's row is 4, because Games is still expanded with two macros above it. The
// imported group becomes current, with no macro selected in it.
TEST_F(EditorTest, AnImportHighlightsTheImportedGroup) {
    const auto file = m_root.path() / "Shared.dat";
    ASSERT_TRUE(writeMacroFile(file, std::array{fire()}, kEnglish));
    selectGamesMacro(1);
    m_editor->importGroup(file);
    EXPECT_EQ(rowTexts(),
              (std::vector<std::u16string>{u"Games", u"Fire", u"Jump", u"Office", u"Shared"}));
    EXPECT_EQ(m_editor->groupListSelection(), 4);
    EXPECT_EQ(m_editor->table().currentGroup, 2);
    EXPECT_TRUE(m_editor->stepRows().empty());
    EXPECT_FALSE(m_editor->repeatBoxEnabled());
}

// With a group row selected rather than a macro, the mode buttons change no record and leave the
// repeat box off.
TEST_F(EditorTest, ModeButtonsLeaveTheMacrosOfASelectedGroupRowAlone) {
    m_editor->groupRowSelected(0);
    m_editor->pageBodyClicked();
    const MacroRecord before = m_editor->table().records[0];
    m_editor->repeatModeClicked();
    m_editor->whileHeldModeClicked();
    EXPECT_EQ(m_editor->table().records[0], before);
    EXPECT_FALSE(m_editor->repeatBoxEnabled());
}

// Names containing .., ? or :, and a name with no extension, are all refused; these four refusals
// give three messages. A name with two dots imports as Long, with the group file Long.dat.
TEST_F(EditorTest, ImportedNamesThatAreNotFileNamesAreRefused) {
    const auto source = m_root.path() / "src";
    std::filesystem::create_directories(source);
    for (const char* name : {"a..b.dat", "what?.dat", "x:y.dat", "noextension"}) {
        SCOPED_TRACE(name);
        std::ofstream(source / name) << "[Macros]\r\nmacroNum=0\r\n";
        m_editor->importGroup(source / name);
        EXPECT_EQ(m_editor->groups().groupCount, 2);
    }
    EXPECT_EQ(takeMessages().size(), 3U);
    std::ofstream(source / "Long.dat.bak") << "[Macros]\r\nmacroNum=0\r\n";
    m_editor->importGroup(source / "Long.dat.bak");
    EXPECT_EQ(m_editor->groups().groupNames[2], u"Long");
    EXPECT_TRUE(std::filesystem::exists(m_macros / "Long.dat"));
}

// insertControlClicked arms the menu, and each insertStep uses the menu and disarms it, so every
// insert is preceded by a click. In an empty macro the first step goes at 0, whatever its command
// says.
TEST_F(EditorTest, InsertIntoAnEmptyMacroAndPositions) {
    selectGamesMacro(1);
    ASSERT_TRUE(m_editor->insertControlClicked());
    m_editor->insertStep(macro_command::kInsertAfterLeftDown);
    auto& record = m_editor->table().records[1];
    ASSERT_EQ(record.stepCount(), 1);
    EXPECT_EQ(record.step(0), (MacroStep{240, StepAction::Press, 30}));
    EXPECT_EQ(m_editor->stepListSelection(), 0);
    EXPECT_FALSE(m_editor->insertMenuArmed());

    // The highlight follows each new step (step s is row 2s), wherever it went.
    m_editor->insertControlClicked();
    m_editor->insertStep(macro_command::kInsertMoveLeft);
    EXPECT_EQ(m_editor->stepListSelection(), 2);
    // With row 0 selected, a Before command puts the new step at 0 and pushes the others down:
    // Release 242, Press 240, MoveLeft.
    m_editor->stepRowSelected(0);
    m_editor->insertControlClicked();
    m_editor->insertStep(macro_command::kInsertBeforeMiddleUp);
    EXPECT_EQ(m_editor->stepListSelection(), 0);
    ASSERT_EQ(record.stepCount(), 3);
    EXPECT_EQ(record.step(0), (MacroStep{242, StepAction::Release, 30}));
    EXPECT_EQ(record.step(1), (MacroStep{240, StepAction::Press, 30}));
    EXPECT_EQ(record.step(2), (MacroStep{10, StepAction::MoveLeft, 30}));
    EXPECT_EQ(m_editor->stepRows()[4].text, u"[X-]10");
    m_editor->stepRowSelected(4);
    m_editor->insertControlClicked();
    // Row 4 is step 2, so inserting after it makes step 3, shown at row 6.
    m_editor->insertStep(macro_command::kInsertAfterLeftDown);
    EXPECT_EQ(m_editor->stepListSelection(), 6);
    m_editor->stepRowSelected(2);
    m_editor->insertControlClicked();
    // Row 2 is step 1, so inserting before it makes the new step step 1, still at row 2.
    m_editor->insertStep(macro_command::kInsertBeforeMiddleUp);
    EXPECT_EQ(m_editor->stepListSelection(), 2);
    EXPECT_EQ(record.step(1), (MacroStep{242, StepAction::Release, 30}));
}

TEST_F(EditorTest, InsertMenuClosedWithoutAChoiceLeavesTheControlReady) {
    selectGamesMacro(1);
    ASSERT_TRUE(m_editor->insertControlClicked());
    EXPECT_TRUE(m_editor->insertMenuArmed());
    // Closing the menu without a choice disarms it, and the control can be clicked again.
    m_editor->insertMenuClosed();
    EXPECT_FALSE(m_editor->insertMenuArmed());
    EXPECT_TRUE(m_editor->insertControlClicked());
}

// The step count is set to 253 directly in the table. One insert reaches 254; the next is refused
// with a message.
TEST_F(EditorTest, InsertStopsAt254Steps) {
    selectGamesMacro(1);
    auto& record = m_editor->table().records[1];
    record.setStepCount(253);
    m_editor->insertControlClicked();
    m_editor->insertStep(macro_command::kInsertAfterRightUp);
    EXPECT_EQ(record.stepCount(), 254);
    m_editor->insertControlClicked();
    m_editor->insertStep(macro_command::kInsertAfterRightUp);
    EXPECT_EQ(record.stepCount(), 254);
    EXPECT_EQ(takeMessages(), std::vector<std::u16string>{u"Overflow!!!"});
}

// Deleting the only step empties the macro, and a second delete with nothing left changes nothing.
TEST_F(EditorTest, DeleteSteps) {
    selectGamesMacro(1);
    m_editor->insertControlClicked();
    m_editor->insertStep(macro_command::kInsertAfterLeftDown);
    ASSERT_EQ(m_editor->stepListRightClicked(0), MacroEditor::ContextMenu::Step);
    m_editor->deleteStep();
    EXPECT_EQ(m_editor->table().records[1].stepCount(), 0);
    EXPECT_TRUE(m_editor->stepRows().empty());
    m_editor->deleteStep();
    EXPECT_EQ(m_editor->table().records[1].stepCount(), 0);

    // Fire, row 1, starts as key 4 pressed then released. MiddleDown goes after step 0, and
    // deleting step 0 leaves 242 pressed, then 4 released, both with delay 30.
    m_editor->groupRowSelected(1);
    m_editor->insertControlClicked();
    m_editor->insertStep(macro_command::kInsertAfterMiddleDown);
    m_editor->stepListRightClicked(0);
    m_editor->deleteStep();
    const auto& record = m_editor->table().records[0];
    ASSERT_EQ(record.stepCount(), 2);
    EXPECT_EQ(record.step(0), (MacroStep{242, StepAction::Press, 30}));
    EXPECT_EQ(record.step(1), (MacroStep{4, StepAction::Release, 30}));
}

// The move goes in after step 0, so the rows become 0 A, 1 its delay, 2 [X+]10, 3 the move's
// delay, 4 A. Odd rows are delays and even rows are keys.
TEST_F(EditorTest, InPlaceEditsOfDelayAndMoveRows) {
    selectGamesMacro(0);
    m_editor->insertControlClicked();
    m_editor->insertStep(macro_command::kInsertMoveRight); // after step 0: steps A, [X+]10, A
    auto& record = m_editor->table().records[0];
    ASSERT_EQ(m_editor->stepRows()[2].text, u"[X+]10");
    struct Case {
        const char* label;
        int row;
        std::u16string text;
        std::uint8_t key;
        std::uint16_t delay;
    };
    // Cases run in order on the same rows. Delays clamp to 0..65535 and accept a trailing ms.
    // Distances clamp to 255 and need no bracket, and 120, which no byte can carry, becomes 119.
    // Each edit saves, so the file reads back the table's record.
    const Case cases[] = {
        {"delay without ms", 1, u"250", 10, 250},
        {"delay with ms", 1, u" 75ms", 10, 75},
        {"delay above 16 bits", 1, u"70000ms", 10, 65535},
        {"negative delay", 1, u"-5", 10, 0},
        {"distance above 255", 2, u"[X+]300", 255, 0},
        {"distance without bracket", 2, u"42", 42, 0},
        {"distance no byte carries", 2, u"[X+]120", 119, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(m_editor->stepListRightClicked(c.row), MacroEditor::ContextMenu::Step);
        ASSERT_EQ(m_editor->modifyStep(), MacroEditor::ModifyAction::EditRow);
        m_editor->stepRowEdited(c.row, c.text);
        if (c.row % 2 == 1) {
            EXPECT_EQ(record.delay(0), c.delay);
        } else {
            EXPECT_EQ(record.key(1), c.key);
            EXPECT_EQ(m_editor->stepRows()[2].text, u"[X+]" + formatDecimal(c.key));
        }
        EXPECT_EQ(readMacro(m_macros / "Games.dat", 0, kEnglish), record)
            << "the edit saves the macro, and the file reads back what the list shows";
    }
}

// Ctrl+A starts an edit of the row selected by a plain click, which sets no step target.
TEST_F(EditorTest, InPlaceEditActsOnTheEditedRowWhateverAMenuTargetedBefore) {
    // Without any menu: the selected macro is the one shown.
    selectGamesMacro(0);
    // A row chosen by a plain click is edited as Ctrl+A would: the edit of row 1 reaches Fire's
    // step 0.
    m_editor->stepRowSelected(1);
    m_editor->stepRowEdited(1, u"77");
    EXPECT_EQ(m_editor->table().records[0].delay(0), 77);

    // The step menu targeted step 0; row 3 is the delay of step 1.
    m_editor->insertControlClicked();
    m_editor->insertStep(macro_command::kInsertMoveRight); // steps A, [X+]10, A
    // The step menu targets step 0, yet editing row 3 changes the delay of step 1.
    ASSERT_EQ(m_editor->stepListRightClicked(0), MacroEditor::ContextMenu::Step);
    m_editor->stepRowSelected(3);
    m_editor->stepRowEdited(3, u"250");
    const auto& fire = m_editor->table().records[0];
    EXPECT_EQ(fire.delay(0), 77);
    EXPECT_EQ(fire.delay(1), 250);
    EXPECT_EQ(m_editor->stepRows()[3].text, u" 250ms");
    EXPECT_EQ(readMacro(m_macros / "Games.dat", 0, kEnglish), fire);

    // The insertion control targeted another macro (rows: Games, Fire, Jump, Office).
    m_editor->groupRowSelected(2);
    m_editor->insertControlClicked();
    m_editor->insertStep(macro_command::kInsertAfterLeftDown);
    const MacroRecord jump = m_editor->table().records[1];
    // Back on Fire, row 2 is its move. The edit changes Fire and leaves Jump, the last target of
    // the insertion control, as it was.
    m_editor->groupRowSelected(1);
    m_editor->stepRowSelected(2);
    m_editor->stepRowEdited(2, u"[X+]42");
    EXPECT_EQ(m_editor->table().records[0].key(1), 42);
    EXPECT_EQ(m_editor->table().records[1], jump);
}

// Row 2 is Fire's release of key 4, so modifying it captures a key instead of editing text. The
// captured 5 replaces the key in the table and in the list (shown as B) and clears the capture.
// Saving happens later, so the file still has 4.
TEST_F(EditorTest, ModifyAKeyStepThroughTheCapturedKey) {
    selectGamesMacro(0);
    m_editor->stepListRightClicked(2);
    ASSERT_EQ(m_editor->modifyStep(), MacroEditor::ModifyAction::CaptureKey);
    EXPECT_EQ(m_editor->capturedKey(), 4);
    EXPECT_EQ(m_editor->capturedKeyName(), u"A");
    m_editor->keyCaptured(5);
    EXPECT_EQ(m_editor->table().records[0].key(1), 5);
    EXPECT_EQ(m_editor->stepRows()[2].text, u"B");
    EXPECT_EQ(m_editor->capturedKey(), 0);
    EXPECT_EQ(readMacro(m_macros / "Games.dat", 0, kEnglish).key(1), 4) << "saved later";
}

// Typed text is read as a number and kept within 1..65535: 0, negatives and non-numbers show 1,
// while 70000 and 65536 show 65535. The box is set here with no macro selected.
TEST_F(EditorTest, RepeatBoxAndModeButtons) {
    struct Case {
        std::u16string typed;
        std::u16string shown;
    };
    const Case cases[] = {{u"0", u"1"},         {u"70000", u"65535"}, {u"abc", u"1"}, {u"-3", u"1"},
                          {u"65535", u"65535"}, {u"65536", u"65535"}, {u"12", u"12"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
        m_editor->setRepeatBoxText(c.typed);
        EXPECT_EQ(m_editor->repeatBoxText(), c.shown);
    }

    // Jump starts as Once. The repeat button toggles between RepeatCount and Once, and from
    // WhileHeld it goes to RepeatCount; while-held toggles between WhileHeld and Once. Entering
    // RepeatCount shows 1 in the box.
    selectGamesMacro(1);
    auto& record = m_editor->table().records[1];
    m_editor->repeatModeClicked();
    EXPECT_EQ(record.mode(), MacroMode::RepeatCount);
    EXPECT_TRUE(m_editor->repeatBoxEnabled());
    EXPECT_EQ(m_editor->repeatBoxText(), u"1");
    m_editor->repeatModeClicked();
    EXPECT_EQ(record.mode(), MacroMode::Once);
    EXPECT_FALSE(m_editor->repeatBoxEnabled());
    m_editor->whileHeldModeClicked();
    EXPECT_EQ(record.mode(), MacroMode::WhileHeld);
    m_editor->repeatModeClicked();
    EXPECT_EQ(record.mode(), MacroMode::RepeatCount);
    m_editor->whileHeldModeClicked();
    m_editor->whileHeldModeClicked();
    EXPECT_EQ(record.mode(), MacroMode::Once);
}

// The clock gives the delay: key down at 1000 and up at 1200 leave 200 on the press step. Virtual
// key 65 is stored as usage 4. Two steps make three rows, with the last one selected; the second
// click stops the recording, saves it and returns false.
TEST_F(EditorTest, RecordingStoppedByTheRecordButton) {
    selectGamesMacro(1);
    ASSERT_TRUE(m_editor->recordClicked());
    m_now = 1000;
    m_editor->recordKeyMessage(KeyMessage::KeyDown, 65);
    m_now = 1200;
    m_editor->recordKeyMessage(KeyMessage::KeyUp, 65);
    EXPECT_EQ(m_editor->stepRows().size(), 3U);
    EXPECT_EQ(m_editor->stepListSelection(), 2);
    EXPECT_FALSE(m_editor->recordClicked());
    const auto saved = readMacro(m_macros / "Games.dat", 1, kEnglish);
    EXPECT_EQ(saved.name(), u"Jump");
    ASSERT_EQ(saved.stepCount(), 2);
    EXPECT_EQ(saved.step(0), (MacroStep{4, StepAction::Press, 200}));
    EXPECT_EQ(saved.repeatCount(), 1);
}

// Selecting another row ends the recording and still saves it; virtual key 66 is stored as usage
// 5.
TEST_F(EditorTest, RecordingEndedByASelectionChangeKeepsItsSteps) {
    selectGamesMacro(1);
    ASSERT_TRUE(m_editor->recordClicked());
    m_editor->recordKeyMessage(KeyMessage::KeyDown, 66);
    m_editor->recordKeyMessage(KeyMessage::KeyUp, 66);
    m_editor->groupRowSelected(3);
    EXPECT_FALSE(m_editor->recording());
    const auto saved = readMacro(m_macros / "Games.dat", 1, kEnglish);
    ASSERT_EQ(saved.stepCount(), 2);
    EXPECT_EQ(saved.step(1).key, 5);
}

// While recording, both menus stay closed and insert, delete and modify do nothing. A click
// elsewhere is refused with a message until the second record click.
TEST_F(EditorTest, RecordingGatesStepCommandsAndMenus) {
    selectGamesMacro(0);
    m_editor->recordClicked();
    EXPECT_EQ(m_editor->groupListRightClicked(0), MacroEditor::ContextMenu::None);
    EXPECT_EQ(m_editor->stepListRightClicked(0), MacroEditor::ContextMenu::None);
    m_editor->insertStep(macro_command::kInsertAfterLeftDown);
    m_editor->deleteStep();
    EXPECT_EQ(m_editor->table().records[0].stepCount(), 0);
    EXPECT_EQ(m_editor->modifyStep(), MacroEditor::ModifyAction::None);
    EXPECT_TRUE(m_editor->refuseClickWhileRecording());
    EXPECT_EQ(takeMessages(), std::vector<std::u16string>{u"You are now under record mode!"});
    m_editor->recordClicked();
    EXPECT_FALSE(m_editor->refuseClickWhileRecording());
}

// Right-clicking row 1, Fire, deletes it. Jump moves to index 0 and the count drops to 1, while
// the file's entry for index 1 is left as it was.
TEST_F(EditorTest, DeleteMacroShiftsTheRecordsAndRewritesTheFile) {
    selectGamesMacro(0);
    m_editor->groupListRightClicked(1);
    m_editor->deleteMacro();
    EXPECT_EQ(readMacroCount(m_macros / "Games.dat"), 1);
    EXPECT_EQ(readMacroName(m_macros / "Games.dat", 0), u"Jump");
    EXPECT_EQ(readMacroName(m_macros / "Games.dat", 1), u"Jump") << "stale key stays";
    EXPECT_EQ(rowTexts(), (std::vector<std::u16string>{u"Games", u"Jump", u"Office"}));
    EXPECT_EQ(m_editor->selectedRow(), 0);
    EXPECT_EQ(m_editor->table().macroCount, 1);
}

// Deleting row 0 twice removes both groups: the list count is 0, no rows remain and the table
// holds an empty record.
TEST_F(EditorTest, DeleteGroupRemovesItsFileAndRow) {
    m_editor->groupListRightClicked(0);
    m_editor->deleteGroup();
    EXPECT_FALSE(std::filesystem::exists(m_macros / "Games.dat"));
    EXPECT_EQ(rowTexts(), std::vector<std::u16string>{u"Office"});
    EXPECT_EQ(m_editor->table().records[0].name(), u"Copy");
    m_editor->groupListRightClicked(0);
    m_editor->deleteGroup();
    EXPECT_TRUE(m_editor->groupRows().empty());
    EXPECT_EQ(m_editor->table().macroCount, 0);
    EXPECT_EQ(m_editor->table().records[0], MacroRecord{});
    EXPECT_EQ(IniFile(m_macros / "macroGrp.ini").readInt(kGroupCountSection, kGroupCountKey, 2), 0);
}

// The executor reads the counts another thread publishes; every command that changes the
// group table must publish, or a macro reference is checked against a stale count.
TEST_F(EditorTest, EveryChangeOfTheGroupsPublishesTheirMacroCounts) {
    // Every group slot must match the editor's counts, and indices outside 0..kMaxGroups-1 must
    // read 0.
    const auto expectPublished = [this] {
        const PublishedMacroCounts& published = m_editor->publishedMacroCounts();
        for (std::size_t g = 0; g < MacroGroups::kMaxGroups; ++g) {
            SCOPED_TRACE(g);
            EXPECT_EQ(published.count(static_cast<int>(g)), m_editor->groups().groupMacroCounts[g]);
        }
        EXPECT_EQ(published.count(-1), 0);
        EXPECT_EQ(published.count(static_cast<int>(MacroGroups::kMaxGroups)), 0);
    };
    expectPublished();
    EXPECT_EQ(m_editor->publishedMacroCounts().count(0), 2);

    // The changes run in order, each on the state the last one left.
    const struct {
        const char* label;
        std::function<void()> change;
    } steps[] = {
        {"new macro",
         [this] {
             m_editor->groupListRightClicked(1);
             m_editor->newMacro();
         }},
        {"delete macro",
         [this] {
             selectGamesMacro(0);
             m_editor->groupListRightClicked(1);
             m_editor->deleteMacro();
         }},
        {"group file changed outside",
         [this] {
             // Office gets three macros behind the editor's back; loadMacroNames reads them and
             // must publish the new count.
             const MacroRecord three[] = {fire(), fire(), fire()};
             ASSERT_TRUE(writeMacroFile(m_macros / "Office.dat", three, kEnglish));
             m_editor->loadMacroNames();
         }},
        {"delete group",
         [this] {
             m_editor->groupListRightClicked(0);
             m_editor->deleteGroup();
         }},
        // In the place of the deleted group's count, which the delete leaves standing.
        {"new group", [this] { m_editor->newGroup(); }},
        {"reset", [this] { m_editor->resetAllGroups(); }},
    };
    std::vector<std::int32_t> firstCounts;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.label);
        step.change();
        expectPublished();
        firstCounts.push_back(m_editor->publishedMacroCounts().count(0));
    }
    // Games 2 -> 1 macro, then Office (3) first after the delete, then Factory (1).
    EXPECT_EQ(firstCounts, (std::vector<std::int32_t>{2, 1, 1, 3, 3, 1}));
}

// The factory folder replaces the user's: Games.dat is gone and the factory files are copied as
// they are. The single group Factory comes up collapsed and current.
TEST_F(EditorTest, ResetAllGroupsCopiesTheFactoryFolder) {
    m_editor->groupRowSelected(0);
    m_editor->resetAllGroups();
    EXPECT_FALSE(std::filesystem::exists(m_macros / "Games.dat"));
    EXPECT_EQ(fileText(m_macros / "Factory.dat"), fileText(m_reset / "Factory.dat"));
    EXPECT_EQ(fileText(m_macros / "macroGrp.ini"), fileText(m_reset / "macroGrp.ini"));
    EXPECT_EQ(rowTexts(), std::vector<std::u16string>{u"Factory"});
    EXPECT_EQ(m_editor->groupRows()[0].icon, GroupRow::kCollapsedIcon);
    EXPECT_EQ(m_editor->currentGroup(), 0);
    EXPECT_EQ(m_editor->table().records[0].name(), u"Copy");
}

// With no factory folder, the reset changes nothing on disk or in the rows.
TEST_F(EditorTest, ResetWithoutAFactoryFolderKeepsTheUsersGroups) {
    std::filesystem::remove_all(m_reset);
    m_editor->resetAllGroups();
    EXPECT_TRUE(std::filesystem::exists(m_macros / "Games.dat"));
    EXPECT_EQ(rowTexts(), (std::vector<std::u16string>{u"Games", u"Office"}));
}

// A user group whose keys have other virtual keys in the two languages, and a move whose
// distance is written as a key byte of one language.
TEST_F(EditorTest, LanguageSwitchesLeaveTheUsersMacrosAndGroupFilesAlone) {
    // Keys 49, 54, 56 and 50 have different virtual keys in English and Turkish (see
    // LanguageRows), so a save written in the other language would change the file's bytes.
    const MacroStep keys[] = {{49, StepAction::Press, 40},
                              {54, StepAction::Release, 40},
                              {56, StepAction::Press, 40},
                              {50, StepAction::MoveLeft, 40}};
    const MacroRecord tests[] = {MacroRecord::make(u"Keys", MacroMode::RepeatCount, 5, keys),
                                 MacroRecord::make(u"Other", MacroMode::Once, 1, keys)};
    ASSERT_TRUE(writeMacroFile(m_macros / "Tests.dat", tests, kEnglish));
    writeList(m_macros, {u"Games", u"Office", u"Tests"});
    const MacroRecord sample[] = {MacroRecord::make(u"Yeni sekme", MacroMode::Once, 1, {})};
    // The sample files sit outside the macro folder, so the snapshot below leaves them out.
    const auto sampleFile = m_root.path() / "Macro_CN.dat";
    ASSERT_TRUE(writeMacroFile(sampleFile, sample, kTurkish));
    const auto englishSampleFile = m_root.path() / "Macro_EN.dat";
    ASSERT_TRUE(writeMacroFile(englishSampleFile, sample, kEnglish));
    // Snapshot of every file in the macro folder, all written in English, taken before the editor
    // is made.
    std::map<std::filesystem::path, std::string> before;
    for (const auto& entry : std::filesystem::directory_iterator(m_macros)) {
        before[entry.path()] = fileText(entry.path());
    }
    makeEditor(kEnglish);
    // Row 3 is Keys, and step row 2 is then selected within it.
    m_editor->groupRowSelected(2); // rows: Games, Office, Tests, Keys, Other
    m_editor->groupRowSelected(3);
    const auto englishRows = m_editor->stepRows();
    m_editor->stepRowSelected(2);

    // After the switch the table still holds the records as written, and only the step texts
    // change language; the selection and the repeat box are kept.
    m_editor->switchLanguage(kTurkish, sampleFile);
    EXPECT_EQ(m_editor->table().records[0], tests[0]);
    EXPECT_EQ(m_editor->table().records[1], tests[1]);
    EXPECT_EQ(m_editor->sampleMacros().records[0].name(), u"Yeni sekme");
    EXPECT_EQ(m_editor->stepRows(), stepRows(tests[0], kTurkish)) << "the user's steps, in Turkish";
    EXPECT_NE(m_editor->stepRows(), englishRows);
    EXPECT_EQ(m_editor->stepListSelection(), 2);
    EXPECT_EQ(m_editor->repeatBoxText(), u"5");
    EXPECT_TRUE(m_editor->repeatBoxEnabled());

    // Every way a macro gets saved afterwards: another row, the page left, another group.
    m_editor->groupRowSelected(4);
    m_editor->switchLanguage(kEnglish, englishSampleFile);
    m_editor->switchLanguage(kTurkish, sampleFile);
    m_editor->saveSelectedMacro();
    m_editor->groupRowSelected(3);
    m_editor->switchLanguage(kEnglish, englishSampleFile);
    m_editor->groupRowSelected(0);
    m_editor->groupRowSelected(1);
    m_editor->switchLanguage(kTurkish, sampleFile);
    m_editor->saveSelectedMacro();

    // Every file must be byte for byte what it was, however many saves and switches came in
    // between.
    for (const auto& [path, text] : before) {
        SCOPED_TRACE(path.string());
        EXPECT_EQ(fileText(path), text);
    }
    EXPECT_EQ(readMacro(m_macros / "Tests.dat", 0, kEnglish), tests[0]);
}

// With no list, the editor reports it once, shows no rows, and still offers the group menu on a
// right-click.
TEST_F(EditorTest, MissingGroupListShowsItsMessage) {
    std::filesystem::remove(m_macros / "macroGrp.ini");
    makeEditor(kEnglish);
    EXPECT_EQ(takeMessages(), std::vector<std::u16string>{u"Can't find the file."});
    EXPECT_TRUE(m_editor->groupRows().empty());
    EXPECT_EQ(m_editor->groupListRightClicked(0), MacroEditor::ContextMenu::Group);
}

} // namespace
} // namespace vel
