/*
 * Checks how the macro page turns menu command numbers into work. macroCommandCall maps a number
 * to one editor operation, and questionBefore tells which commands need a confirmation.
 * macroContextMenu and macroContextMenuResource give each right-click menu's items and resource
 * number per language. runMacroCommand carries a command out on a MacroEditor and returns what the
 * window must do next, such as open a file chooser or edit a row. Helpers for the list row under
 * the pointer, keycode to virtual key, and key message kinds are covered too, and DispatchTest
 * prepares a one-group, one-macro folder with that macro selected.
 */
#include "core/macros/macro_page_dispatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../settings/temp_folder.h"
#include "core/macros/key_translation.h"
#include "core/macros/keycode_virtual_keys.h"
#include "core/macros/macro_context_menus.h"
#include "core/macros/macro_editor.h"
#include "core/macros/macro_file.h"
#include "core/settings/ini_file.h"
#include "core/settings/key_names.h"
#include "core/settings/messages.h"
#include "core/settings/text.h"

namespace vel {
namespace {

// Language indices as the code under test takes them: 1 for English, 0 for Turkish.
constexpr int kEnglish = 1;
constexpr int kTurkish = 0;

using Call = MacroCommandCall;
using Next = MacroCommandOutcome::Next;

TEST(MacroCommandCallTest, EveryCommandNumberRunsItsOperation) {
    const struct {
        std::int32_t id;
        Call call;
    } rows[] = {
        {32817, Call::InsertStep},
        {32818, Call::InsertStep},
        {32820, Call::InsertStep},
        {32821, Call::InsertStep},
        {32823, Call::InsertStep},
        {32824, Call::InsertStep},
        {32829, Call::InsertStep},
        {32830, Call::InsertStep},
        {32831, Call::InsertStep},
        {32832, Call::InsertStep},
        {32833, Call::InsertStep},
        {32834, Call::InsertStep},
        {32841, Call::InsertStep},
        {32842, Call::InsertStep},
        {32843, Call::InsertStep},
        {32844, Call::InsertStep},
        {32848, Call::NewGroup},
        {32850, Call::ResetAllGroups},
        {32851, Call::DeleteGroup},
        {32853, Call::ImportGroup},
        {32854, Call::ExportGroup},
        {32857, Call::RenameGroup},
        {32858, Call::NewMacro},
        {32862, Call::RenameMacro},
        {32863, Call::DeleteMacro},
        {32864, Call::ModifyStep},
        {32865, Call::DeleteStep},
        // Numbers between them, the tray menu's and nonsense run nothing.
        {32819, Call::None},
        {32822, Call::None},
        {32835, Call::None},
        {32849, Call::None},
        {32852, Call::None},
        {32800, Call::None},
        {32801, Call::None},
        {0, Call::None},
        {-1, Call::None},
    };
    // Each number is checked both for the operation it runs and for whether a confirmation comes
    // first.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(macroCommandCall(row.id), row.call);
        // Only the two commands that throw groups away ask first.
        const std::optional<MessageId> question = questionBefore(row.id);
        if (row.call == Call::ResetAllGroups) {
            EXPECT_EQ(question, MessageId::ConfirmResetAllGroups);
        } else if (row.call == Call::DeleteGroup) {
            EXPECT_EQ(question, MessageId::ConfirmDeleteGroup);
        } else {
            EXPECT_EQ(question, std::nullopt);
        }
    }
}

// The flattened menu: every item's text and command number (0 for a sub-menu), depth first.
std::vector<std::pair<std::u16string, std::int32_t>>
flatten(std::span<const ContextMenuItem> items) {
    // Each call returns its own vector, which the caller appends right after the parent entry.
    std::vector<std::pair<std::u16string, std::int32_t>> out;
    for (const ContextMenuItem& item : items) {
        out.emplace_back(std::u16string(item.text), item.commandId);
        for (auto& sub : flatten(item.subItems)) {
            out.push_back(std::move(sub));
        }
    }
    return out;
}

TEST(MacroContextMenusTest, TextsAndCommandNumbersOfBothLanguages) {
    using Items = std::vector<std::pair<std::u16string, std::int32_t>>;
    const struct {
        MacroContextMenu menu;
        int language;
        int resource;
        Items items;
    } rows[] = {
        {MacroContextMenu::Group,
         kEnglish,
         177,
         {{u"New macro group", 32848},
          {u"New macro", 32858},
          {u"Delete macro group", 32851},
          {u"Reset all macro groups   ", 32850},
          {u"Rename", 32857},
          {u"Import macro group", 32853},
          {u"Export macro group", 32854}}},
        {MacroContextMenu::Group,
         kTurkish,
         166,
         {{u"YENİ MAKRO GRUBU EKLE", 32848},
          {u"YENİ MAKRO EKLE", 32858},
          {u"MAKRO GRUBUNU SİL", 32851},
          {u"TÜM GRUPLARI SIFIRLA", 32850},
          {u"YENİDEN ADLANDIR", 32857},
          {u"MAKRO GRUBUNU İÇE AKTAR", 32853},
          {u"MAKRO GRUBUNU DIŞA AKTAR", 32854}}},
        {MacroContextMenu::Macro, kEnglish, 178, {{u"Rename  ", 32862}, {u"Delete", 32863}}},
        {MacroContextMenu::Macro, kTurkish, 168, {{u"YENİDEN ADLANDIR", 32862}, {u"SİL", 32863}}},
        {MacroContextMenu::Step, kEnglish, 179, {{u"Modify  ", 32864}, {u"Delete", 32865}}},
        {MacroContextMenu::Step, kTurkish, 169, {{u"DEĞİŞTİR/DÜZELT", 32864}, {u"SİL", 32865}}},
        {MacroContextMenu::Insert,
         kEnglish,
         154,
         {{u"Insert Previous", 0}, {u"Left Button", 0},  {u"Down", 32817},
          {u"Up", 32818},          {u"Right Button", 0}, {u"Down", 32820},
          {u"Up", 32821},          {u"Mid Button", 0},   {u"Down", 32823},
          {u"Up", 32824},          {u"Insert After", 0}, {u"Left Button", 0},
          {u"Down", 32829},        {u"Up", 32830},       {u"Right Button", 0},
          {u"Down", 32831},        {u"Up", 32832},       {u"Mid Button", 0},
          {u"Down", 32833},        {u"Up", 32834},       {u"Up and Down movement", 0},
          {u"Y-", 32841},          {u"Y+", 32842},       {u"Left and right movement ", 0},
          {u"X+", 32843},          {u"X-", 32844}}},
        {MacroContextMenu::Insert,
         kTurkish,
         161,
         {{u"ÖĞEDEN ÖNCE EKLE", 0},
          {u"SOL DÜĞME/TUŞ  ", 0},
          {u"AŞAĞI", 32817},
          {u"YUKARI", 32818},
          {u"SAĞ DÜĞME/TUŞ  ", 0},
          {u"AŞAĞI", 32820},
          {u"YUKARI", 32821},
          {u"ORTA DÜĞME  ", 0},
          {u"AŞAĞI", 32823},
          {u"YUKARI", 32824},
          {u"ÖĞEDEN SONRA EKLE", 0},
          {u"SOL DÜĞME/TUŞ  ", 0},
          {u"AŞAĞI", 32829},
          {u"YUKARI", 32830},
          {u"SAĞ DÜĞME/TUŞ  ", 0},
          {u"AŞAĞI", 32831},
          {u"YUKARI", 32832},
          {u"ORTA DÜĞME  ", 0},
          {u"AŞAĞI", 32833},
          {u"YUKARI", 32834},
          {u"YUKARI AŞAĞI HAREKET", 0},
          {u"Y-", 32841},
          {u"Y+", 32842},
          {u"SOLA SAĞA HAREKET", 0},
          {u"X+", 32843},
          {u"X-", 32844}}},
    };
    // Texts are compared exactly, trailing spaces included.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.resource);
        EXPECT_EQ(macroContextMenuResource(row.menu, row.language), row.resource);
        EXPECT_EQ(flatten(macroContextMenu(row.menu, row.language)), row.items);
        // Every command of a menu is one the page carries out.
        for (const auto& [text, id] : row.items) {
            // Sub-menu headers carry 0 and are skipped; every other number must reach an
            // operation.
            EXPECT_TRUE(id == 0 || macroCommandCall(id) != Call::None) << id;
        }
    }
}

TEST(ListRowUnderPointerTest, ScrollPositionCountsWholeRows) {
    const struct {
        int itemHeight, scroll, y, top, row;
    } rows[] = {
        {20, 0, 164, 164, 0}, {20, 0, 183, 164, 0},  {20, 0, 184, 164, 1}, {20, 3, 170, 164, 3},
        {20, 2, 250, 164, 6}, {20, 0, 150, 164, -1}, {0, 0, 170, 164, -1},
    };
    // The row is scroll + (y - top) / itemHeight, rounded down: 20, 2, 250, 164 gives 2 + 86 / 20
    // = 6. A pointer above the list or an item height of 0 gives -1.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.y);
        EXPECT_EQ(listRowUnderPointer(r.itemHeight, r.scroll, r.y, r.top), r.row);
    }
}

// Keycodes with no entry, whether low or far past the table, map to 0.
TEST(KeycodeVirtualKeysTest, KeysByPosition) {
    const struct {
        std::uint32_t keycode;
        std::uint8_t virtualKey;
    } rows[] = {
        {38, 'A'},   {56, 'B'},  {9, 0x1B},  {36, 0x0D},  {104, 0x0D}, {76, 0x79},
        {65, 0x20},  {50, 0xA0}, {62, 0xA1}, {37, 0xA2},  {105, 0xA3}, {64, 0xA4},
        {108, 0xA5}, {19, '0'},  {10, '1'},  {111, 0x26}, {119, 0x2E}, {90, 0x60},
        {0, 0},      {7, 0},     {8, 0},     {92, 0},     {263, 0},    {100000, 0},
    };
    // These keys have the same virtual key in both languages.
    for (const int language : {kEnglish, kTurkish}) {
        for (const auto& r : rows) {
            SCOPED_TRACE(testing::Message() << r.keycode << " language " << language);
            EXPECT_EQ(virtualKeyFromKeycode(r.keycode, language), r.virtualKey);
        }
    }
    // What the recorder stores for A and B: usages 4 and 5.
    EXPECT_EQ(usageFromKeycode(38, kEnglish), 4);
    EXPECT_EQ(usageFromKeycode(56, kEnglish), 5);
}

TEST(KeycodeVirtualKeysTest, AltAndF10GiveTheSystemMessages) {
    // The first argument is down or up and the second the virtual key. True in the third turns any
    // key's message into its system form, and 0xA4 down and 0x79 up get that form on their own.
    EXPECT_EQ(keyMessageFor(true, 'A', false), KeyMessage::KeyDown);
    EXPECT_EQ(keyMessageFor(false, 'A', false), KeyMessage::KeyUp);
    EXPECT_EQ(keyMessageFor(true, 'A', true), KeyMessage::SystemKeyDown);
    EXPECT_EQ(keyMessageFor(true, 0xA4, false), KeyMessage::SystemKeyDown);
    EXPECT_EQ(keyMessageFor(false, 0x79, false), KeyMessage::SystemKeyUp);
}

// Keys come from formatDecimal and the count goes in through writeInt, so names past the ninth get
// proper multi-digit keys.
void writeList(const std::filesystem::path& folder, const std::vector<std::u16string>& names) {
    IniFile ini(folder / "macroGrp.ini");
    ini.writeInt(kGroupCountSection, kGroupCountKey, static_cast<std::int64_t>(names.size()));
    for (std::size_t g = 0; g < names.size(); ++g) {
        ini.writeString(kGroupNameSection, formatDecimal(static_cast<std::int64_t>(g)), names[g]);
    }
}

class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The group folder sits under the temporary root; the reset folder passed below is never
        // created.
        m_macros = m_root.path() / "macro";
        std::filesystem::create_directories(m_macros);
        writeList(m_macros, {u"Games"});
        // Fire presses key 4 for 120 ms, moves left by 10 and releases; the step list shows each
        // delay as a row of its own.
        const MacroStep steps[] = {{4, StepAction::Press, 120},
                                   {10, StepAction::MoveLeft, 30},
                                   {4, StepAction::Release, 30}};
        const MacroRecord games[] = {MacroRecord::make(u"Fire", MacroMode::Once, 1, steps)};
        ASSERT_TRUE(writeMacroFile(m_macros / "Games.dat", games, kEnglish));
        // The editor works in English on the macro folder and sends its messages to m_messages.
        m_editor = std::make_unique<MacroEditor>(m_macros, m_root.path() / "reset", kEnglish);
        m_editor->setMessageSink([this](const std::u16string& t) { m_messages.push_back(t); });
        m_editor->loadAtStartup();
        m_editor->macroPageEntered();
        // Row 0 is the group Games and row 1 its macro Fire, per the rows noted in the first test;
        // selecting both leaves Fire as the current macro.
        m_editor->groupRowSelected(0);
        m_editor->groupRowSelected(1);
    }

    TempFolder m_root;
    std::filesystem::path m_macros;
    std::unique_ptr<MacroEditor> m_editor;
    std::vector<std::u16string> m_messages;
};

TEST_F(DispatchTest, WhatTheWindowDoesNext) {
    // Rows: Games, Fire. Steps: A, delay, [X-]10, delay, A.
    EXPECT_EQ(runMacroCommand(*m_editor, 32862), (MacroCommandOutcome{Next::EditGroupRow, 1}));
    EXPECT_EQ(runMacroCommand(*m_editor, 32854), (MacroCommandOutcome{Next::ChooseExportFile}));
    EXPECT_EQ(runMacroCommand(*m_editor, 32853), (MacroCommandOutcome{Next::ChooseImportFile}));

    ASSERT_EQ(m_editor->stepListRightClicked(0), MacroEditor::ContextMenu::Step);
    // Modifying a key step asks for a key capture, with that step's key name already filled in.
    EXPECT_EQ(runMacroCommand(*m_editor, 32864), (MacroCommandOutcome{Next::CaptureKey}));
    EXPECT_EQ(m_editor->capturedKeyName(), keyName(4, kEnglish));
    ASSERT_EQ(m_editor->stepListRightClicked(1), MacroEditor::ContextMenu::Step);
    // Delay and movement rows are edited in place instead.
    EXPECT_EQ(runMacroCommand(*m_editor, 32864), (MacroCommandOutcome{Next::EditStepRow, 1}));
    ASSERT_EQ(m_editor->stepListRightClicked(2), MacroEditor::ContextMenu::Step);
    EXPECT_EQ(runMacroCommand(*m_editor, 32864), (MacroCommandOutcome{Next::EditStepRow, 2}));

    ASSERT_EQ(m_editor->stepListRightClicked(4), MacroEditor::ContextMenu::Step);
    // Insert After, left button, down adds one step without a dialog; its row, now the last, shows
    // the name of key 240.
    EXPECT_EQ(runMacroCommand(*m_editor, 32829), MacroCommandOutcome{});
    EXPECT_EQ(m_editor->table().records[0].stepCount(), 4);
    EXPECT_EQ(m_editor->stepRows().back().text, keyName(240, kEnglish));
    // Delete step takes one step away again.
    EXPECT_EQ(runMacroCommand(*m_editor, 32865), MacroCommandOutcome{});
    EXPECT_EQ(m_editor->table().records[0].stepCount(), 3);

    // A new group is named New, and its row is opened for editing at the returned index.
    const MacroCommandOutcome group = runMacroCommand(*m_editor, 32848);
    EXPECT_EQ(group.next, Next::EditGroupRow);
    EXPECT_EQ(m_editor->groupRows().at(static_cast<std::size_t>(group.row)).text, u"New");
    // Deleting the group asks the window to refresh its icons.
    EXPECT_TRUE(runMacroCommand(*m_editor, 32851).checkIcons);
    // None of these commands produced a message.
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(DispatchTest, LimitsAndEmptyTablesStopBeforeAnyDialog) {
    // 29 imports on top of Games make 30 groups, the limit.
    for (int g = 1; g < 30; ++g) {
        // The lambda writes a one-macro file and returns its path, so each import gets a fresh
        // file from G1.dat to G29.dat.
        m_editor->importGroup([&] {
            const auto file = m_root.path() / ("G" + std::to_string(g) + ".dat");
            const MacroRecord none[] = {MacroRecord::make(u"M", MacroMode::Once, 1, {})};
            EXPECT_TRUE(writeMacroFile(file, none, kEnglish));
            return file;
        }());
    }
    ASSERT_EQ(m_editor->groups().groupCount, 30);
    // At the limit the import stops before any file chooser and shows only the MoreThanLimit
    // message.
    EXPECT_EQ(runMacroCommand(*m_editor, 32853), MacroCommandOutcome{});
    EXPECT_EQ(m_messages,
              std::vector<std::u16string>{messageText(MessageId::MoreThanLimit, kEnglish)});

    while (m_editor->groups().groupCount > 0) {
        // Each pass selects the first row and deletes its group until none remain.
        m_editor->groupRowSelected(0);
        runMacroCommand(*m_editor, 32851);
    }
    // With no groups, export and rename return an empty outcome and open nothing.
    EXPECT_EQ(runMacroCommand(*m_editor, 32854), MacroCommandOutcome{});
    EXPECT_EQ(runMacroCommand(*m_editor, 32857), MacroCommandOutcome{});
}

} // namespace
} // namespace vel
