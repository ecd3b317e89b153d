/*
 * Drives the macro page. It keeps the group list rows in MacroGroups, the macro table of the one
 * loaded group in GroupMacroTable, the step rows shown for one macro and a MacroRecorder, and it
 * turns each click, menu command, edit and recorded key into changes of these plus file writes.
 * The table holds only the group named by m_table.currentGroup, so selection handlers reopen a
 * group whenever the chosen row belongs to another one, and saving refuses any other group. Step
 * rows alternate: step s is row 2s, and the delay of step s is row 2s+1. Group list changes run
 * inside an IniTransaction that rereads the list under its lock before writing and committing it.
 */
#include "core/macros/macro_editor.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "core/macros/group_name.h"
#include "core/macros/key_translation.h"
#include "core/macros/keycode_virtual_keys.h"
#include "core/macros/macro_file.h"
#include "core/settings/data_file.h"
#include "core/settings/data_file_lock.h"
#include "core/settings/ini_transaction.h"
#include "core/settings/key_names.h"
#include "core/settings/messages.h"
#include "core/settings/text.h"

namespace vel {
namespace {

// One insert command from the menu: whether the new step goes after the targeted step, the byte it
// stores in the key field and its action.
struct InsertCommand {
    int command;
    bool after;
    std::uint8_t key;
    StepAction action;
};

// insertStep looks the command up here. Button commands come in before and after variants, while
// all four move commands insert after the target and store kInsertedMoveDistance in the key byte,
// which a move step uses as its distance.
constexpr InsertCommand kInsertCommands[] = {
    {macro_command::kInsertBeforeLeftDown, false, kLeftButtonKey, StepAction::Press},
    {macro_command::kInsertBeforeLeftUp, false, kLeftButtonKey, StepAction::Release},
    {macro_command::kInsertBeforeRightDown, false, kRightButtonKey, StepAction::Press},
    {macro_command::kInsertBeforeRightUp, false, kRightButtonKey, StepAction::Release},
    {macro_command::kInsertBeforeMiddleDown, false, kMiddleButtonKey, StepAction::Press},
    {macro_command::kInsertBeforeMiddleUp, false, kMiddleButtonKey, StepAction::Release},
    {macro_command::kInsertAfterLeftDown, true, kLeftButtonKey, StepAction::Press},
    {macro_command::kInsertAfterLeftUp, true, kLeftButtonKey, StepAction::Release},
    {macro_command::kInsertAfterRightDown, true, kRightButtonKey, StepAction::Press},
    {macro_command::kInsertAfterRightUp, true, kRightButtonKey, StepAction::Release},
    {macro_command::kInsertAfterMiddleDown, true, kMiddleButtonKey, StepAction::Press},
    {macro_command::kInsertAfterMiddleUp, true, kMiddleButtonKey, StepAction::Release},
    {macro_command::kInsertMoveUp, true, MacroEditor::kInsertedMoveDistance, StepAction::MoveUp},
    {macro_command::kInsertMoveDown, true, MacroEditor::kInsertedMoveDistance,
     StepAction::MoveDown},
    {macro_command::kInsertMoveRight, true, MacroEditor::kInsertedMoveDistance,
     StepAction::MoveRight},
    {macro_command::kInsertMoveLeft, true, MacroEditor::kInsertedMoveDistance,
     StepAction::MoveLeft},
};

// Bounds for edited values: a repeat count and a delay fit 16 bits, and a move distance fits the
// 8-bit key byte.
constexpr std::int32_t kMaxRepeatCount = 65535;
constexpr std::int32_t kMaxDelay = 65535;
constexpr std::int32_t kMaxDistance = 255;

// Any mode without the while-held bit and not Once plays as RepeatCount.
bool isRepeatCountMode(MacroMode mode) {
    // For example, 0 is Once, and 1, 4 and 5 count as RepeatCount, while 2, 3 and 6 have the bit
    // of value 2 set and play while held.
    const auto value = static_cast<std::uint8_t>(mode);
    return value != 0 && (value & 2U) == 0;
}

bool fileExists(const std::filesystem::path& path) {
    std::error_code error;
    // An error from is_regular_file lands in error and yields false, so an unreadable path counts
    // the same as a missing one.
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// The number in front of "ms" (the whole text without one).
std::int32_t delayFromText(std::u16string_view text) {
    // For example, "250ms" is cut to "250" before parsing.
    const auto end = text.find(u"ms");
    return parseWtoi(end == std::u16string_view::npos ? text : text.substr(0, end));
}

// The number after the first "]" (the whole text without one).
std::int32_t distanceFromText(std::u16string_view text) {
    const auto bracket = text.find(u']');
    // For a text without ']', parseWtoi gets the whole text.
    return parseWtoi(bracket == std::u16string_view::npos ? text : text.substr(bracket + 1));
}

} // namespace

// switchLanguage changes only m_language, so macro files keep being encoded and decoded with the
// language given here.
MacroEditor::MacroEditor(std::filesystem::path macroFolder, std::filesystem::path macroResetFolder,
                         int language, MacroRecorder::TimeOfDayClock clock)
    : m_macroFolder(std::move(macroFolder)), m_macroResetFolder(std::move(macroResetFolder)),
      m_language(language), m_fileLanguage(language), m_recorder(std::move(clock)) {}

void MacroEditor::message(const std::u16string& text) const {
    // With no sink set, messages are dropped.
    if (m_messageSink) {
        m_messageSink(text);
    }
}

bool MacroEditor::validRow(int row) const noexcept {
    return row >= 0 && static_cast<std::size_t>(row) < m_groups.groupRows.size();
}

const GroupRow* MacroEditor::groupRowAt(int row) const noexcept {
    return validRow(row) ? &m_groups.groupRows[static_cast<std::size_t>(row)] : nullptr;
}

// Returns the macro of the highlighted row, or -1 when nothing or a group row is highlighted. The
// index is capped at kMaxMacros - 1 so it always indexes records.
int MacroEditor::shownStepsMacro() const noexcept {
    const auto* selected = groupRowAt(m_groupListSelection);
    return selected != nullptr && !selected->isGroupRow
               ? std::min(selected->macro, static_cast<int>(GroupMacroTable::kMaxMacros) - 1)
               : -1;
}

// Checks the index against the table's fixed capacity, not against the group's macro count.
bool MacroEditor::validMacro(int macro) const noexcept {
    return macro >= 0 && static_cast<std::size_t>(macro) < GroupMacroTable::kMaxMacros;
}

std::filesystem::path MacroEditor::currentGroupFile() const {
    return m_groups.groupFile(m_macroFolder, m_table.currentGroup);
}

// Reloads the table from the current group's file; the trailing true and m_fileLanguage are passed
// on as given.
bool MacroEditor::openCurrentGroup() {
    return openGroup(m_groups, m_macroFolder, m_table.currentGroup, true, m_table, m_fileLanguage);
}

// newGroup and newMacro both refuse to create an entry while a sibling already has this name, so a
// second new entry needs a rename of the first one before it.
std::u16string MacroEditor::newName() const {
    return m_language != 0 ? u"New" : u"YEN\u0130";
}

void MacroEditor::loadAtStartup() {
    // A missing list is only reported; loading goes on with whatever the call left in m_groups.
    if (!m_groups.loadGroupList(m_macroFolder, m_table)) {
        message(messageText(MessageId::GroupListMissing, m_language));
    }
    for (const auto& problem : m_groups.skippedGroupFiles) {
        // Only language 1 gets the English suffix here.
        message(utf8ToUtf16(problem + (m_language == 1 ? "; the group's macros are not loaded"
                                                       : "; grubun makroları yüklenmedi")));
    }
    // The order matters: the list gives the groups, openCurrentGroup fills the table, and only
    // then are the names loaded and the step row chosen from the table.
    openCurrentGroup();
    loadMacroNames();
    // currentMacro is reduced modulo kSlots, so a stale value still indexes the table.
    const auto steps = m_table.records[m_table.currentMacro % GroupMacroTable::kSlots].stepCount();
    // For example, 3 steps give rows 0 to 4, and the last step row is 2*3-2 = 4; a macro with no
    // steps gives row 0.
    m_selectedStepRow = steps == 0 ? 0 : 2 * steps - 2;
    rebuildGroupList();
}

void MacroEditor::switchLanguage(int language, const std::filesystem::path& sampleMacroFile) {
    m_language = language;
    // The sample table is reset first, so loading starts from an empty table.
    m_sampleMacros = GroupMacroTable{};
    loadGroupMacros(sampleMacroFile, m_sampleMacros, m_language);
    // The shown steps get the key names of the new language; their macro, the selected row
    // and the repeat-count box (maybe edited, not yet saved) stay.
    if (const int macro = shownStepsMacro(); macro >= 0) {
        const auto& record = m_table.records[static_cast<std::size_t>(macro)];
        // Only the even rows, which are steps, are rebuilt; delay rows are built without a
        // language and stay as they are.
        for (std::size_t row = 0; row < m_stepRows.size(); row += 2) {
            m_stepRows[row] = stepRow(record, row / 2, m_language);
        }
    }
}

void MacroEditor::loadMacroNames() {
    m_groups.loadMacroNames(m_macroFolder);
    // The counts are published after the names are loaded, because loading the names sets them.
    m_publishedCounts.publish(m_groups);
}

bool MacroEditor::openGroupAt(std::size_t group) {
    // A number past groupCount is rejected without touching currentGroup.
    if (group >= m_groups.groupCount) {
        return false;
    }
    m_table.currentGroup = static_cast<std::uint8_t>(group);
    return openCurrentGroup();
}

void MacroEditor::rebuildGroupList() {
    m_groups.rebuildRows();
    // The highlight follows m_selectedRow only if that row still exists after the rebuild;
    // otherwise nothing is highlighted.
    m_groupListSelection = validRow(m_selectedRow) ? m_selectedRow : -1;
}

void MacroEditor::clearStepList() {
    m_stepRows.clear();
    m_stepListSelection = -1;
    m_pressCount = 0;
    m_releaseCount = 0;
}

// Appends the delay row of the previous step (for every step except the first) and then the step
// row, so the list alternates step, delay, step. While recording, the new last row is highlighted
// so the list follows the input; otherwise m_selectedStepRow is kept if it fits.
void MacroEditor::addStepRows(const MacroRecord& record, std::size_t step) {
    if (step > 0) {
        m_stepRows.push_back(delayRow(record, step - 1));
    }
    m_stepRows.push_back(stepRow(record, step, m_language));
    if (record.action(step) == StepAction::Press) {
        ++m_pressCount;
    } else if (record.action(step) == StepAction::Release) {
        ++m_releaseCount;
    }
    if (recording()) {
        m_stepListSelection = static_cast<int>(m_stepRows.size()) - 1;
    } else {
        m_stepListSelection = m_selectedStepRow >= 0 && static_cast<std::size_t>(
                                                            m_selectedStepRow) < m_stepRows.size()
                                  ? m_selectedStepRow
                                  : -1;
    }
}

void MacroEditor::refillStepList(int macro) {
    // Clearing comes first, so an invalid macro or one without steps leaves an empty list and the
    // repeat box unchanged.
    clearStepList();
    if (!validMacro(macro)) {
        return;
    }
    const auto& record = m_table.records[static_cast<std::size_t>(macro)];
    if (record.stepCount() == 0) {
        return;
    }
    for (std::size_t s = 0; s < record.stepCount(); ++s) {
        addStepRows(record, s);
    }
    // A repeat-count macro shows its count in an enabled box; the other modes show 1 in a disabled
    // box.
    if (isRepeatCountMode(record.mode())) {
        showRepeatCount(record.repeatCount(), true);
    } else {
        showRepeatCount(1, false);
    }
}

void MacroEditor::showRepeatCount(std::uint16_t count, bool enabled) {
    setRepeatBoxText(formatDecimal(count));
    m_repeatEnabled = enabled;
}

// The text is clamped by its parsed value. A value of 0 or below becomes "1" and "70000" becomes
// "65535"; text in range is kept exactly as typed.
void MacroEditor::setRepeatBoxText(std::u16string_view text) {
    const std::int32_t value = parseWtoi(text);
    if (value <= 0) {
        m_repeatText = formatDecimal(1);
    } else if (value > kMaxRepeatCount) {
        m_repeatText = formatDecimal(kMaxRepeatCount);
    } else {
        m_repeatText = std::u16string(text);
    }
}

std::uint16_t MacroEditor::repeatBoxValue() const {
    // Only the low 16 bits of the parsed value are kept.
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(parseWtoi(m_repeatText)) &
                                      0xFFFFU);
}

bool MacroEditor::saveMacroWithRepeatBox(int group, int macro) {
    // The table holds only the current group's macros; another group's file must not get them.
    if (!validMacro(macro) || group != m_table.currentGroup) {
        return false;
    }
    // An empty path means the group has no file, and nothing is written.
    const auto file = m_groups.groupFile(m_macroFolder, static_cast<std::size_t>(group));
    if (file.empty()) {
        return false;
    }
    auto& record = m_table.records[static_cast<std::size_t>(macro)];
    // The box value goes into the record on every save, whatever the mode. For the non-repeating
    // modes, refillStepList has put 1 in the box.
    record.setRepeatCount(repeatBoxValue());
    return saveMacro(file, m_table, static_cast<std::size_t>(macro), m_fileLanguage);
}

void MacroEditor::macroPageEntered() {
    rebuildGroupList();
    // The step list is refilled only when the highlighted row is a macro row.
    if (const auto* row = groupRowAt(m_groupListSelection); row != nullptr && !row->isGroupRow) {
        refillStepList(static_cast<int>(m_table.currentMacro));
    }
}

void MacroEditor::saveSelectedMacro() {
    if (const auto* row = groupRowAt(m_groupListSelection); row != nullptr && !row->isGroupRow) {
        saveMacroWithRepeatBox(row->group, row->macro);
    }
}

void MacroEditor::pageBodyClicked() {
    // A click anywhere on the page disarms the insert menu and makes the highlighted row, or row
    // 0, the selected one. currentMacro follows that row, and a group row gives 0.
    m_insertMenuArmed = false;
    m_selectedRow = m_groupListSelection >= 0 ? m_groupListSelection : 0;
    const auto* row = groupRowAt(m_selectedRow);
    m_table.currentMacro =
        row != nullptr && !row->isGroupRow ? static_cast<std::uint32_t>(row->macro) : 0U;
}

void MacroEditor::groupRowSelected(int row) {
    if (!validRow(row)) {
        return;
    }
    // A recording is stopped and saved before the selection moves, while the table still holds its
    // group.
    if (recording()) {
        stopRecording();
    }
    // This is a copy, not a reference, because the rebuilds below replace the rows.
    const GroupRow entry = m_groups.groupRows[static_cast<std::size_t>(row)];
    // Clicking the selected row again only toggles a group's expansion; the table is not reloaded.
    if (row == m_selectedRow) {
        if (entry.isGroupRow) {
            auto& expanded = m_groups.groupExpanded[static_cast<std::size_t>(entry.group)];
            expanded = expanded != 0 ? 0U : 1U;
            rebuildGroupList();
            clearStepList();
        }
        m_groupListSelection = row;
        return;
    }
    const GroupRow* previous = groupRowAt(m_selectedRow);
    const bool previousWasMacro = previous != nullptr && !previous->isGroupRow;
    const GroupRow previousEntry = previous != nullptr ? *previous : GroupRow{};

    clearStepList();
    m_table.currentMacro = 0;
    const bool groupChanged = entry.group != m_table.currentGroup;
    // This is captured before currentGroup changes, because the save check below needs the group
    // the table still holds.
    const std::uint8_t loadedGroup = m_table.currentGroup;
    if (entry.isGroupRow) {
        m_table.currentGroup = static_cast<std::uint8_t>(entry.group);
        auto& expanded = m_groups.groupExpanded[static_cast<std::size_t>(entry.group)];
        expanded = expanded != 0 ? 0U : 1U;
        m_selectedRow = row;
        rebuildGroupList();
        showRepeatCount(1, false);
        // A click on the loaded group's own row only toggles it; the table is read again only when
        // the group differs.
        if (groupChanged) {
            openCurrentGroup();
        }
        return;
    }
    // The previous macro is saved before openCurrentGroup replaces the table. Its edits would
    // otherwise be lost, and it would be written into a file of the wrong group.
    if (previousWasMacro && previousEntry.group == loadedGroup) {
        saveMacroWithRepeatBox(previousEntry.group, previousEntry.macro);
    }
    m_table.currentGroup = static_cast<std::uint8_t>(entry.group);
    if (groupChanged) {
        openCurrentGroup();
    }
    m_table.currentMacro = static_cast<std::uint32_t>(entry.macro);
    m_selectedRow = row;
    m_groupListSelection = row;
    // A newly selected macro shows its first step highlighted.
    m_selectedStepRow = 0;
    refillStepList(entry.macro);
}

void MacroEditor::stepRowSelected(int row) {
    m_stepListSelection = row >= 0 && static_cast<std::size_t>(row) < m_stepRows.size() ? row : -1;
}

MacroEditor::ContextMenu MacroEditor::groupListRightClicked(int row) {
    if (recording()) {
        return ContextMenu::None;
    }
    // An empty list still offers the Group menu so that a first group can be created; otherwise
    // the clicked row must exist.
    const bool empty = m_groups.groupRows.empty();
    if (!validRow(row) && !empty) {
        return ContextMenu::None;
    }
    m_selectedRow = empty ? 0 : row;
    m_groupListSelection = empty ? -1 : row;
    if (empty) {
        return ContextMenu::Group;
    }
    const GroupRow entry = m_groups.groupRows[static_cast<std::size_t>(row)];
    // A right click also loads the row's group, so the menu commands act on the table the row
    // belongs to.
    if (entry.group != m_table.currentGroup) {
        m_table.currentGroup = static_cast<std::uint8_t>(entry.group);
        openCurrentGroup();
    }
    if (entry.isGroupRow) {
        m_table.currentMacro = 0;
        clearStepList();
        return ContextMenu::Group;
    }
    m_table.currentMacro = static_cast<std::uint32_t>(entry.macro);
    refillStepList(entry.macro);
    return ContextMenu::Macro;
}

MacroEditor::ContextMenu MacroEditor::stepListRightClicked(int row) {
    if (recording() || row < 0 || static_cast<std::size_t>(row) >= m_stepRows.size()) {
        return ContextMenu::None;
    }
    m_selectedStepRow = row;
    m_stepListSelection = row;
    // The target is fixed here because later menu commands read m_stepTargetMacro and
    // m_stepTargetStep rather than the current highlight.
    m_stepTargetMacro = shownStepsMacro();
    // A step and its delay row target the same step: rows 4 and 5 both give step 2.
    m_stepTargetStep = m_stepListSelection >= 0 ? m_stepListSelection / 2 : 0;
    return ContextMenu::Step;
}

bool MacroEditor::insertControlClicked() {
    // A second click while armed only disarms the menu, because pageBodyClicked clears the flag,
    // and false is returned; the caller opens the menu only on true.
    const bool wasArmed = m_insertMenuArmed;
    pageBodyClicked();
    if (wasArmed || recording()) {
        return false;
    }
    const int macro = shownStepsMacro();
    if (macro < 0) {
        return false;
    }
    m_stepTargetMacro = macro;
    m_stepTargetStep = m_stepListSelection >= 0 ? m_stepListSelection / 2 : 0;
    m_insertMenuArmed = true;
    return true;
}

int MacroEditor::newGroup() {
    // No macro is selected while a new group is being made.
    m_table.currentMacro = 0;
    // The list is read again under its lock: a group another program added since the start
    // must survive this one's entry.
    IniTransaction listEdit(m_macroFolder / std::filesystem::path(kGroupListFileName));
    if (!listEdit.ok()) {
        message(utf8ToUtf16(listEdit.error()));
        return -1;
    }
    m_groups.loadGroupList(m_macroFolder, m_table);
    // The limit is checked on the reread list, which may have grown since the start.
    if (m_groups.groupCount >= MacroGroups::kMaxGroups) {
        message(messageText(MessageId::MoreThanLimit, m_language));
        return -1;
    }
    const auto name = newName();
    if (m_groups.hasGroupNamed(name)) {
        message(nameMessage(MessageId::NewGroupNameInUse, name, m_language));
        return -1;
    }
    // The new group goes at the end, at index groupCount of the reread list.
    const std::size_t group = m_groups.groupCount;
    m_table.currentGroup = static_cast<std::uint8_t>(group);
    m_groups.groupNames[group] = name;
    ++m_groups.groupCount;
    m_groups.saveGroupList(m_macroFolder);
    // The list is committed before the group file is created. If creating the file fails, the
    // group stays listed and the failure is only reported.
    if (!listEdit.commit()) {
        message(utf8ToUtf16(listEdit.error()));
    }
    if (!createGroupFile(m_groups.groupFile(m_macroFolder, group))) {
        message(messageText(MessageId::GroupFileNotCreated, m_language));
    }
    clearStepList();
    // The table now stands for the new, empty group: no macros and cleared records.
    m_table.macroCount = 0;
    m_groups.loadMacroNames(m_macroFolder);
    m_groups.groupMacroCounts[group] = 0;
    m_publishedCounts.publish(m_groups);
    m_groups.groupExpanded[group] = 0;
    m_table.clearRecords();
    m_groups.rebuildRows();
    // The new group is collapsed and has no macros, so its row is the last one.
    m_selectedRow = static_cast<int>(m_groups.groupRows.size()) - 1;
    rebuildGroupList();
    return m_selectedRow;
}

void MacroEditor::newMacro() {
    const auto name = newName();
    m_selectedRow = m_groupListSelection;
    const auto* row = groupRowAt(m_selectedRow);
    if (row == nullptr || m_groups.groupCount == 0) {
        return;
    }
    m_table.currentGroup = static_cast<std::uint8_t>(row->group);
    // The count comes from the group list data, not from the table, because the selected row's
    // group may have just become current.
    const auto count = m_groups.groupMacroCounts[m_table.currentGroup];
    m_table.macroCount = static_cast<std::int16_t>(count);
    // A full group is refused with a message, while a count outside 0 to kMaxMacros is skipped
    // without one.
    if (count == static_cast<std::int32_t>(GroupMacroTable::kMaxMacros)) {
        message(messageText(MessageId::MoreThanLimit, m_language));
        return;
    }
    if (count < 0 || count > static_cast<std::int32_t>(GroupMacroTable::kMaxMacros)) {
        return;
    }
    for (std::size_t m = 0; m < static_cast<std::size_t>(count); ++m) {
        if (m_table.records[m].name() == name) {
            message(nameMessage(MessageId::NewMacroNameInUse, name, m_language));
            return;
        }
    }
    clearStepList();
    ++m_table.macroCount;
    // The new macro takes the slot after the last one; for example, a count of 3 gives index 3.
    m_table.currentMacro = static_cast<std::uint32_t>(m_table.macroCount - 1);
    auto& record = m_table.records[m_table.currentMacro];
    record.clear();
    record.setName(name);
    if (const auto file = currentGroupFile(); !file.empty()) {
        saveMacro(file, m_table, m_table.currentMacro, m_fileLanguage);
    }
    loadMacroNames();
    m_groups.groupExpanded[m_table.currentGroup] = 1;
    rebuildGroupList();
}

void MacroEditor::deleteGroup() {
    if (m_groups.groupCount == 0) {
        return;
    }
    m_table.currentMacro = 0;
    m_selectedRow = m_groupListSelection;
    const auto* row = groupRowAt(m_selectedRow);
    if (row == nullptr) {
        return;
    }
    // The list is read again under its lock and the group found by its name: another program
    // may have added groups since the start, and they must survive this one's removal.
    const std::u16string name = m_groups.groupNames[static_cast<std::size_t>(row->group)];
    IniTransaction listEdit(m_macroFolder / std::filesystem::path(kGroupListFileName));
    if (!listEdit.ok()) {
        message(utf8ToUtf16(listEdit.error()));
        return;
    }
    m_groups.loadGroupList(m_macroFolder, m_table);
    // groupNumber returns groupCount when no group has the name, meaning another program already
    // removed it; the view is then only refreshed.
    const std::size_t group = m_groups.groupNumber(name);
    if (group == m_groups.groupCount) {
        loadMacroNames();
        rebuildGroupList();
        return;
    }
    const auto file = m_groups.groupFile(m_macroFolder, group);
    if (fileExists(file)) {
        std::error_code error;
        // A second removal is tried if the file survives the first one; any errors stay in error
        // and are not reported.
        std::filesystem::remove(file, error);
        if (fileExists(file)) {
            std::filesystem::remove(file, error);
        }
    }
    m_groups.groupExpanded[group] = 0;
    m_groups.removeGroup(group);
    // After a removal, group 0 is the one loaded.
    m_table.currentGroup = 0;
    m_groups.saveGroupList(m_macroFolder);
    if (!listEdit.commit()) {
        message(utf8ToUtf16(listEdit.error()));
    }
    openCurrentGroup();
    loadMacroNames();
    rebuildGroupList();
    // With no group left, every view of the table is emptied as well.
    if (m_groups.groupCount == 0) {
        clearStepList();
        m_groups.groupRows.clear();
        m_groupListSelection = -1;
        m_table.macroCount = 0;
        m_table.clearRecords();
    }
}

void MacroEditor::resetAllGroups() {
    // The selection is reset before the files change, so nothing points at a group that may no
    // longer exist.
    m_table.currentGroup = 0;
    m_table.currentMacro = 0;
    m_selectedRow = 0;
    std::error_code error;
    // Without the factory copy the reset would only delete the user's groups.
    if (std::filesystem::is_directory(m_macroResetFolder, error)) {
        clearFolder(m_macroFolder);
        copyFolder(m_macroResetFolder, m_macroFolder);
    }
    if (!m_groups.loadGroupList(m_macroFolder, m_table)) {
        message(messageText(MessageId::GroupListMissing, m_language));
    }
    for (const auto& problem : m_groups.skippedGroupFiles) {
        message(utf8ToUtf16(problem + (m_language == 1 ? "; the group's macros are not loaded"
                                                       : "; grubun makroları yüklenmedi")));
    }
    loadMacroNames();
    openCurrentGroup();
    // All groups are shown collapsed after a reset.
    m_groups.groupExpanded.fill(0);
    rebuildGroupList();
}

int MacroEditor::renameRow(int command) const {
    // Returns -1 when there is nothing to rename; otherwise it returns the highlighted row.
    if (command == macro_command::kRenameGroup && m_groups.groupCount == 0) {
        return -1;
    }
    return validRow(m_groupListSelection) ? m_groupListSelection : -1;
}

bool MacroEditor::canImportGroup() const {
    if (m_groups.groupCount >= MacroGroups::kMaxGroups) {
        message(messageText(MessageId::MoreThanLimit, m_language));
        return false;
    }
    return true;
}

void MacroEditor::importGroup(const std::filesystem::path& file) {
    if (!canImportGroup()) {
        return;
    }
    // The name as the file system spells it: bytes that are not UTF-8 have no group name.
    const std::string nativeName = file.filename().string();
    const std::u16string fileName = utf8ToUtf16(nativeName);
    // If converting to UTF-16 and back does not give the same bytes, the name held bytes that are
    // not UTF-8.
    if (utf16ToUtf8(fileName) != nativeName) {
        message(undecodableGroupNameMessage(m_language));
        return;
    }
    // The name ends where kMacroFileExtension first occurs; a file name without it is ignored
    // without a message.
    const auto extension = fileName.find(kMacroFileExtension);
    if (extension == std::u16string::npos) {
        return;
    }
    const std::u16string name = fileName.substr(0, extension);
    switch (const auto check = checkGroupName(name)) {
    case GroupNameCheck::Empty:
        return;
    case GroupNameCheck::NotAFileName:
    case GroupNameCheck::NotKeptByGroupList:
    case GroupNameCheck::TooLong:
        message(refusedGroupNameMessage(check, m_language));
        return;
    case GroupNameCheck::Valid:
        break;
    }
    // The source is read before the list lock is taken, so a read failure never holds that lock.
    const auto source = readDataFile(file);
    if (source.status.state != DataFileState::Regular) {
        message(importFailedMessage(source.status.state == DataFileState::Missing
                                        ? file.string() + " cannot be read"
                                        : source.status.error));
        return;
    }

    // The list is read again under its lock: another program may have changed it since the
    // start, and its groups must survive this one's entry.
    IniTransaction listEdit(m_macroFolder / std::filesystem::path(kGroupListFileName));
    if (!listEdit.ok()) {
        message(importFailedMessage(listEdit.error()));
        return;
    }
    m_groups.loadGroupList(m_macroFolder, m_table);
    // The limit is checked again on the reread list, since canImportGroup saw the list from before
    // the lock.
    if (m_groups.groupCount >= MacroGroups::kMaxGroups) {
        message(messageText(MessageId::MoreThanLimit, m_language));
        return;
    }
    if (m_groups.hasGroupNamed(name)) {
        message(messageText(MessageId::ImportedGroupNameInUse, m_language));
        return;
    }
    const std::size_t group = m_groups.groupCount;
    m_groups.groupNames[group] = name;
    ++m_groups.groupCount;
    // The copy is named after the group, so the list and the file keep agreeing.
    const auto target = m_groups.groupFile(m_macroFolder, group);
    std::string failure;
    {
        const DataFileLock lock(target);
        failure = replaceDataFile(target, source.bytes);
    }
    if (failure.empty()) {
        m_groups.saveGroupList(m_macroFolder);
        // A failed commit removes the copied file, so no group file is left for a group the list
        // does not name.
        if (!listEdit.commit()) {
            failure = listEdit.error();
            std::error_code error;
            std::filesystem::remove(target, error);
        }
    }
    if (!failure.empty()) {
        // removeGroup undoes the in-memory entry added above.
        m_groups.removeGroup(group);
        message(importFailedMessage(failure));
    }
    loadMacroNames();
    if (failure.empty()) {
        m_table.currentGroup = static_cast<std::uint8_t>(group);
    }
    // On failure this reloads the group that was current before, whose table was left as it was.
    openCurrentGroup();
    if (failure.empty()) {
        // The highlight goes to the imported group, the one the table now holds.
        selectGroupRowOf(group);
    }
    rebuildGroupList();
}

void MacroEditor::selectGroupRowOf(std::size_t group) {
    // The rows are rebuilt first so that the search sees the new group.
    m_groups.rebuildRows();
    for (std::size_t r = 0; r < m_groups.groupRows.size(); ++r) {
        const GroupRow& row = m_groups.groupRows[r];
        if (row.isGroupRow && static_cast<std::size_t>(row.group) == group) {
            m_selectedRow = static_cast<int>(r);
            m_table.currentMacro = 0;
            clearStepList();
            showRepeatCount(1, false);
            return;
        }
    }
}

bool MacroEditor::macroRowSelected() const noexcept {
    const GroupRow* row = groupRowAt(m_groupListSelection);
    return row != nullptr && !row->isGroupRow;
}

std::u16string MacroEditor::importFailedMessage(const std::string& reason) const {
    std::u16string text =
        m_language != 0 ? u"The group was not imported: " : u"Grup içe aktarılamadı: ";
    text += utf8ToUtf16(reason);
    return text;
}

bool MacroEditor::exportGroup(const std::filesystem::path& file) {
    // saveAllMacros writes the loaded table, which holds the current group's macros.
    if (m_groups.groupCount == 0) {
        return false;
    }
    return saveAllMacros(file, m_table, m_fileLanguage);
}

void MacroEditor::deleteMacro() {
    m_selectedRow = m_groupListSelection;
    const auto* row = groupRowAt(m_selectedRow);
    if (row == nullptr || row->isGroupRow || !validMacro(row->macro)) {
        return;
    }
    const auto removedRow = m_selectedRow;
    m_table.currentGroup = static_cast<std::uint8_t>(row->group);
    const auto macro = static_cast<std::size_t>(row->macro);
    // The count is clamped so that a bad stored count cannot index past the table.
    const auto count = static_cast<std::size_t>(
        std::clamp<std::int32_t>(m_groups.groupMacroCounts[m_table.currentGroup], 0,
                                 static_cast<std::int32_t>(GroupMacroTable::kMaxMacros)));
    // For example, with a count of 4, deleting macro 1 moves 2 to 1 and 3 to 2, then clears 3,
    // leaving a count of 3.
    for (std::size_t m = macro + 1; m < count; ++m) {
        m_table.records[m - 1] = m_table.records[m];
    }
    m_table.currentMacro = static_cast<std::uint32_t>(macro);
    if (count > 0) {
        m_table.records[count - 1].clear();
    }
    m_table.macroCount = static_cast<std::int16_t>(count > 0 ? count - 1 : 0);

    // The row above the removed one takes the selection. It is read from rows not yet rebuilt, so
    // it still matches the old list.
    m_selectedRow = removedRow - 1;
    const GroupRow above = m_groups.groupRows[static_cast<std::size_t>(m_selectedRow)];
    if (above.isGroupRow) {
        clearStepList();
        m_table.currentMacro = 0;
        showRepeatCount(1, false);
    } else {
        m_table.currentMacro = static_cast<std::uint32_t>(above.macro);
        refillStepList(above.macro);
    }
    m_table.currentGroup = static_cast<std::uint8_t>(above.group);
    if (const auto file = currentGroupFile(); !file.empty()) {
        // The whole file is rewritten because every macro after the removed one moved down a slot.
        saveAllMacros(file, m_table, m_fileLanguage);
    }
    loadMacroNames();
    rebuildGroupList();
}

void MacroEditor::deleteStep() {
    if (recording()) {
        return;
    }
    // The highlighted row is taken, but the step removed is m_stepTargetStep, which the last right
    // click set.
    m_selectedStepRow = m_stepListSelection;
    m_stepTargetMacro = shownStepsMacro();
    m_insertMenuArmed = false;
    if (!validMacro(m_stepTargetMacro)) {
        return;
    }
    auto& record = m_table.records[static_cast<std::size_t>(m_stepTargetMacro)];
    const std::size_t oldCount = record.stepCount();
    // A macro without steps stays at 0 steps.
    const std::size_t count = oldCount > 0 ? oldCount - 1 : 0;
    record.setStepCount(static_cast<std::uint8_t>(count));
    const auto target = static_cast<std::size_t>(std::max(m_stepTargetStep, 0));
    if (target < count) {
        // For example, with 4 steps and target 1, the count becomes 3 and steps 2 and 3 move to 1
        // and 2.
        for (std::size_t s = target; s < count; ++s) {
            record.setStep(s, record.step(s + 1));
        }
    }
    // The highlight goes back one step, which is two rows, with a floor of row 0.
    m_selectedStepRow = m_selectedStepRow > 2 ? m_selectedStepRow - 2 : 0;
    refillStepList(m_stepTargetMacro);
}

void MacroEditor::insertStep(int command) {
    if (recording()) {
        return;
    }
    const auto* found = std::find_if(std::begin(kInsertCommands), std::end(kInsertCommands),
                                     [command](const auto& c) { return c.command == command; });
    if (found == std::end(kInsertCommands)) {
        return;
    }
    m_insertMenuArmed = false;
    if (!validMacro(m_stepTargetMacro)) {
        return;
    }
    auto& record = m_table.records[static_cast<std::size_t>(m_stepTargetMacro)];
    const std::size_t count = record.stepCount();
    // The step list cannot grow past kMaxEditorSteps; a full macro is refused with a message.
    if (count + 1 > kMaxEditorSteps) {
        message(messageText(MessageId::StepOverflow, m_language));
        return;
    }
    std::size_t position = static_cast<std::size_t>(std::max(m_stepTargetStep, 0));
    if (found->after) {
        // An after-insert into an empty list goes to position 0.
        position = m_stepRows.empty() ? 0 : position + 1;
    }
    position = std::min(position, count);
    record.setStepCount(static_cast<std::uint8_t>(count + 1));
    // Steps are shifted from the end so none is overwritten. For example, with 3 steps and an
    // after-insert at target 1, the position is 2, step 2 moves to 3, the new step lands at 2 and
    // row 4 is highlighted.
    for (std::size_t s = count; s > position; --s) {
        record.setStep(s, record.step(s - 1));
    }
    record.setStep(position, MacroStep{found->key, found->action, kInsertedStepDelay});
    // The highlight goes to the new step: step s is row 2s, a delay row between two steps.
    m_selectedStepRow = static_cast<int>(2 * position);
    refillStepList(m_stepTargetMacro);
}

MacroEditor::ModifyAction MacroEditor::modifyStep() {
    if (recording()) {
        return ModifyAction::None;
    }
    m_selectedStepRow = m_stepListSelection;
    if (m_selectedStepRow < 0 || m_stepRows.empty() || !validMacro(m_stepTargetMacro)) {
        return ModifyAction::None;
    }
    // Odd rows (delays) and move steps are edited as text in their row. A key step instead starts
    // key capture, showing its current key and name.
    if (m_selectedStepRow % 2 != 0) {
        return ModifyAction::EditRow;
    }
    const auto& record = m_table.records[static_cast<std::size_t>(m_stepTargetMacro)];
    const auto step = static_cast<std::size_t>(m_selectedStepRow / 2);
    if (isMoveAction(record.action(step))) {
        return ModifyAction::EditRow;
    }
    m_capturedKey = record.key(step);
    m_capturedKeyName = keyName(m_capturedKey, m_language);
    return ModifyAction::CaptureKey;
}

void MacroEditor::keyCaptured(std::uint8_t usage) {
    // The key goes to the step of the row modifyStep kept; nothing is saved here.
    if (m_selectedStepRow >= 0 && m_selectedStepRow % 2 == 0 && validMacro(m_stepTargetMacro)) {
        m_table.records[static_cast<std::size_t>(m_stepTargetMacro)].setKey(
            static_cast<std::size_t>(m_selectedStepRow / 2), usage);
    }
    m_capturedKey = 0;
    m_capturedKeyName.clear();
    refillStepList(m_stepTargetMacro);
}

void MacroEditor::stepRowEdited(int row, std::u16string_view text) {
    if (recording() || row < 0) {
        return;
    }
    // The edited row names its step (a step row and the delay row after it share one); an edit
    // started with Ctrl+A after a plain click has set no target, and the one a menu left
    // behind may be another step or another macro.
    m_stepTargetMacro = shownStepsMacro();
    m_stepTargetStep = row / 2;
    if (!validMacro(m_stepTargetMacro)) {
        return;
    }
    auto& record = m_table.records[static_cast<std::size_t>(m_stepTargetMacro)];
    const auto step = static_cast<std::size_t>(m_stepTargetStep);
    // Rows past the record's steps are ignored.
    if (step >= record.stepCount()) {
        return;
    }
    if (row % 2 != 0) {
        // For example, an edited text of "70000ms" stores 65535, and negative values store 0.
        record.setDelay(step, static_cast<std::uint16_t>(
                                  std::clamp<std::int32_t>(delayFromText(text), 0, kMaxDelay)));
    } else if (isMoveAction(record.action(step))) {
        const auto distance = std::clamp<std::int32_t>(distanceFromText(text), 0, kMaxDistance);
        // The distance is clamped to 0 to 255 and then replaced by the nearest distance the file
        // encoding can carry for m_fileLanguage.
        record.setKey(step, nearestCarriableMoveDistance(distance, m_fileLanguage));
    }
    if (const auto* selected = groupRowAt(m_groupListSelection);
        selected != nullptr && !selected->isGroupRow) {
        // Unlike key capture, a text edit is saved at once, together with the repeat box.
        saveMacroWithRepeatBox(selected->group, selected->macro);
    }
    refillStepList(m_stepTargetMacro);
}

void MacroEditor::groupRowEdited(int row, std::u16string_view text) {
    const auto* entry = groupRowAt(row);
    if (entry == nullptr || recording()) {
        return;
    }
    m_selectedRow = row;
    m_groupListSelection = row;
    if (entry->isGroupRow) {
        renameGroup(row, *entry, text);
    } else {
        renameMacro(row, *entry, text);
    }
}

void MacroEditor::renameGroup(int row, const GroupRow& entry, std::u16string_view text) {
    // The list is read again under its lock and the group found by the name its row shows:
    // another program may have added or removed groups since this one read the list, and its
    // entries must survive the rename.
    const std::u16string shownName = m_groups.groupNames[static_cast<std::size_t>(entry.group)];
    IniTransaction listEdit(m_macroFolder / std::filesystem::path(kGroupListFileName));
    if (!listEdit.ok()) {
        message(utf8ToUtf16(listEdit.error()));
        rebuildGroupList();
        return;
    }
    // The transaction already holds the list lock, so the list is read with readGroupList.
    m_groups.readGroupList(m_macroFolder, m_table);
    const std::size_t group = m_groups.groupNumber(shownName);
    if (group == m_groups.groupCount) {
        loadMacroNames();
        rebuildGroupList();
        return;
    }
    m_table.currentGroup = static_cast<std::uint8_t>(group);
    const std::u16string name(text);
    // A name another group uses is refused, and the group's own index is passed to the check.
    if (m_groups.hasGroupNamed(name, group)) {
        message(messageText(MessageId::GroupRenameNameInUse, m_language));
        loadMacroNames();
        rebuildGroupList();
        return;
    }
    if (m_groups.groupNames[group] == name) {
        loadMacroNames();
        rebuildGroupList();
        return;
    }
    const auto oldFile = m_groups.groupFile(m_macroFolder, group);
    const auto check = checkGroupName(name);
    if (check != GroupNameCheck::Valid) {
        message(check == GroupNameCheck::Empty ? messageText(MessageId::EmptyName, m_language)
                                               : refusedGroupNameMessage(check, m_language));
    } else if (!fileExists(oldFile)) {
        m_groups.groupNames[group] = name;
        m_groups.saveGroupList(m_macroFolder);
        if (!listEdit.commit()) {
            message(utf8ToUtf16(listEdit.error()));
        }
        message(messageText(MessageId::GroupFileMissing, m_language));
    } else {
        // The macros are copied under the new name before the list names it, and the old file
        // goes only after the list is written: a kill at any point leaves the group readable
        // under one name.
        const std::u16string oldName = m_groups.groupNames[group];
        m_groups.groupNames[group] = name;
        const auto newFile = m_groups.groupFile(m_macroFolder, group);
        const auto contents = readDataFile(oldFile);
        bool copied = false;
        if (contents.status.state == DataFileState::Regular) {
            const DataFileLock lock(newFile);
            copied = replaceDataFile(newFile, contents.bytes).empty();
        }
        // The checks short-circuit: if the copy fails, the list is not written, and if the list
        // save fails, nothing is committed.
        if (copied && m_groups.saveGroupList(m_macroFolder) && listEdit.commit()) {
            std::error_code error;
            std::filesystem::remove(oldFile, error);
        } else {
            if (copied) {
                std::error_code error;
                std::filesystem::remove(newFile, error);
            }
            if (!listEdit.error().empty()) {
                message(utf8ToUtf16(listEdit.error()));
            }
            // On any failure the in-memory name goes back to the old one, and a copy made under
            // the new name is removed.
            m_groups.groupNames[group] = oldName;
        }
    }
    loadMacroNames();
    rebuildGroupList();
    // groupRowEdited set m_selectedRow to this row, so this repeats a click on the selected row
    // and toggles the group's expansion.
    groupRowSelected(row);
}

void MacroEditor::renameMacro(int row, const GroupRow& entry, std::u16string_view text) {
    m_table.currentGroup = static_cast<std::uint8_t>(entry.group);
    m_table.currentMacro = static_cast<std::uint32_t>(entry.macro);
    const auto count = static_cast<std::size_t>(
        std::clamp<std::int32_t>(m_groups.groupMacroCounts[m_table.currentGroup], 0,
                                 static_cast<std::int32_t>(GroupMacroTable::kMaxMacros)));
    // The table's count is set from the group list, so the duplicate search covers every macro of
    // the group.
    m_table.macroCount = static_cast<std::int16_t>(count);
    (void)row;
    if (text.empty()) {
        message(messageText(MessageId::EmptyName, m_language));
        rebuildGroupList();
        return;
    }
    // The name is cut to kMaxNameUnits before the comparisons, so two texts that differ only past
    // that limit count as the same name.
    const std::u16string name(text.substr(0, MacroRecord::kMaxNameUnits));
    const auto macro = static_cast<std::size_t>(entry.macro);
    for (std::size_t m = 0; m < count; ++m) {
        if (m != macro && m_table.records[m].name() == name) {
            message(nameMessage(MessageId::MacroRenameNameInUse, text, m_language));
            rebuildGroupList();
            return;
        }
    }
    // An unchanged name writes nothing.
    if (m_table.records[macro].name() == name) {
        rebuildGroupList();
        return;
    }
    m_table.records[macro].setName(name);
    saveMacroWithRepeatBox(entry.group, entry.macro);
    loadMacroNames();
    rebuildGroupList();
}

void MacroEditor::repeatModeClicked() {
    // With a group row selected no macro is shown: macro 0 must not change unseen.
    if (!macroRowSelected() || !validMacro(static_cast<int>(m_table.currentMacro))) {
        return;
    }
    auto& record = m_table.records[m_table.currentMacro];
    // Any repeat-count mode toggles to Once, and every other mode, while-held included, switches
    // to RepeatCount.
    if (!isRepeatCountMode(record.mode())) {
        record.setMode(MacroMode::RepeatCount);
        showRepeatCount(record.repeatCount(), true);
    } else {
        record.setMode(MacroMode::Once);
        showRepeatCount(1, false);
    }
}

void MacroEditor::whileHeldModeClicked() {
    if (!macroRowSelected() || !validMacro(static_cast<int>(m_table.currentMacro))) {
        return;
    }
    auto& record = m_table.records[m_table.currentMacro];
    // Leaving while-held returns to Once, not to a repeat count.
    if (record.playsWhileHeld()) {
        record.setMode(MacroMode::Once);
    } else {
        record.setMode(MacroMode::WhileHeld);
        showRepeatCount(1, false);
    }
}

bool MacroEditor::refuseClickWhileRecording() const {
    if (!recording()) {
        return false;
    }
    message(messageText(MessageId::RecordMode, m_language));
    return true;
}

bool MacroEditor::recordClicked() {
    // A second click stops and saves the recording. The result is true only when a recording
    // starts.
    if (recording()) {
        stopRecording();
        return false;
    }
    const auto* selected = groupRowAt(m_groupListSelection);
    if (selected == nullptr || selected->isGroupRow || !validMacro(selected->macro)) {
        return false;
    }
    const auto macro = static_cast<std::size_t>(selected->macro);
    // The recorder gets the record to fill and the row's text.
    m_recorder.start(macro, m_table.records[macro], selected->text);
    m_table.currentMacro = static_cast<std::uint32_t>(macro);
    showRepeatCount(1, false);
    clearStepList();
    return true;
}

void MacroEditor::recordKeyMessage(KeyMessage kind, std::uint8_t virtualKey) {
    if (!recording()) {
        return;
    }
    auto& record = m_table.records[m_recorder.recordedMacro()];
    // Only a Recorded result adds rows; the new step is the last one the recorder wrote.
    switch (m_recorder.record(kind, virtualKey, record, m_language)) {
    case MacroRecorder::Result::LimitReached:
        message(messageText(MessageId::MoreThanLimit, m_language));
        break;
    case MacroRecorder::Result::Recorded:
        addStepRows(record, m_recorder.recordedSteps() - 1);
        break;
    case MacroRecorder::Result::Ignored:
        break;
    }
}

void MacroEditor::recordKeyEvent(std::uint32_t keycode, bool pressed, bool altHeld) {
    // A keycode with no virtual key in this language gives 0 and is dropped.
    const std::uint8_t virtualKey = virtualKeyFromKeycode(keycode, m_language);
    if (virtualKey != 0) {
        recordKeyMessage(keyMessageFor(pressed, virtualKey, altHeld), virtualKey);
    }
}

// Both ends of a recording, the Record button and a selection change in the group list,
// store the recorded steps and save the macro.
void MacroEditor::stopRecording() {
    const auto macro = m_recorder.recordedMacro();
    m_recorder.stop(m_table.records[macro]);
    // This saves to currentGroup. The group changes that follow call stopRecording before touching
    // currentGroup, so the recorded macro's own group is still loaded.
    saveMacroWithRepeatBox(m_table.currentGroup, static_cast<int>(macro));
}

} // namespace vel
