/*
 * Maps context-menu command numbers of the macro page to one MacroEditor operation each and tells
 * the window what must follow. macroCommandCall is the only switch on raw numbers, and
 * questionBefore and runMacroCommand both go through it, so a number mapped there gets its
 * confirmation and its dispatch together. The window asks questionBefore first, runs
 * runMacroCommand only after a yes, then acts on the returned next step, row and icon flag.
 */
#include "core/macros/macro_page_dispatch.h"

#include "core/macros/macro_editor.h"

namespace vel {

MacroCommandCall macroCommandCall(std::int32_t commandId) noexcept {
    namespace mc = macro_command;
    switch (commandId) {
    case mc::kNewGroup:
        return MacroCommandCall::NewGroup;
    case mc::kNewMacro:
        return MacroCommandCall::NewMacro;
    case mc::kDeleteGroup:
        return MacroCommandCall::DeleteGroup;
    case mc::kResetAllGroups:
        return MacroCommandCall::ResetAllGroups;
    case mc::kRenameGroup:
        return MacroCommandCall::RenameGroup;
    case mc::kImportGroup:
        return MacroCommandCall::ImportGroup;
    case mc::kExportGroup:
        return MacroCommandCall::ExportGroup;
    case mc::kRenameMacro:
        return MacroCommandCall::RenameMacro;
    case mc::kDeleteMacro:
        return MacroCommandCall::DeleteMacro;
    case mc::kModifyStep:
        return MacroCommandCall::ModifyStep;
    case mc::kDeleteStep:
        return MacroCommandCall::DeleteStep;
    // All sixteen insert commands share one call; insertStep receives the raw number to tell them
    // apart.
    case mc::kInsertBeforeLeftDown:
    case mc::kInsertBeforeLeftUp:
    case mc::kInsertBeforeRightDown:
    case mc::kInsertBeforeRightUp:
    case mc::kInsertBeforeMiddleDown:
    case mc::kInsertBeforeMiddleUp:
    case mc::kInsertAfterLeftDown:
    case mc::kInsertAfterLeftUp:
    case mc::kInsertAfterRightDown:
    case mc::kInsertAfterRightUp:
    case mc::kInsertAfterMiddleDown:
    case mc::kInsertAfterMiddleUp:
    case mc::kInsertMoveUp:
    case mc::kInsertMoveDown:
    case mc::kInsertMoveRight:
    case mc::kInsertMoveLeft:
        return MacroCommandCall::InsertStep;
    default:
        // Unknown numbers, including zero and negatives, map to None and so do nothing.
        return MacroCommandCall::None;
    }
}

std::optional<MessageId> questionBefore(std::int32_t commandId) noexcept {
    switch (macroCommandCall(commandId)) {
    case MacroCommandCall::ResetAllGroups:
        return MessageId::ConfirmResetAllGroups;
    case MacroCommandCall::DeleteGroup:
        return MessageId::ConfirmDeleteGroup;
    default:
        return std::nullopt;
    }
}

MacroCommandOutcome runMacroCommand(MacroEditor& editor, std::int32_t commandId) {
    using Next = MacroCommandOutcome::Next;
    // Defaults: Nothing, row -1 and no icon check. None returns these unchanged.
    MacroCommandOutcome out;
    switch (macroCommandCall(commandId)) {
    case MacroCommandCall::None:
        break;
    case MacroCommandCall::NewGroup:
        out.row = editor.newGroup();
        // A negative row from newGroup means no group was made, so no in-place edit starts.
        out.next = out.row >= 0 ? Next::EditGroupRow : Next::Nothing;
        break;
    case MacroCommandCall::NewMacro:
        editor.newMacro();
        break;
    case MacroCommandCall::DeleteGroup:
        editor.deleteGroup();
        out.checkIcons = true;
        break;
    case MacroCommandCall::ResetAllGroups:
        editor.resetAllGroups();
        out.checkIcons = true;
        break;
    case MacroCommandCall::RenameGroup:
    case MacroCommandCall::RenameMacro:
        // renameRow receives the raw number so it can tell a group rename from a macro rename.
        out.row = editor.renameRow(commandId);
        out.next = out.row >= 0 ? Next::EditGroupRow : Next::Nothing;
        break;
    case MacroCommandCall::ImportGroup:
        out.next = editor.canImportGroup() ? Next::ChooseImportFile : Next::Nothing;
        break;
    case MacroCommandCall::ExportGroup:
        // Export needs at least one group. Whether import is possible is left to canImportGroup.
        out.next = editor.groups().groupCount > 0 ? Next::ChooseExportFile : Next::Nothing;
        break;
    case MacroCommandCall::DeleteMacro:
        editor.deleteMacro();
        break;
    case MacroCommandCall::ModifyStep:
        switch (editor.modifyStep()) {
        case MacroEditor::ModifyAction::None:
            break;
        case MacroEditor::ModifyAction::EditRow:
            out.next = Next::EditStepRow;
            // The row is set only for EditRow; the other outcomes keep -1.
            out.row = editor.selectedStepRow();
            break;
        case MacroEditor::ModifyAction::CaptureKey:
            out.next = Next::CaptureKey;
            break;
        }
        break;
    case MacroCommandCall::DeleteStep:
        editor.deleteStep();
        break;
    case MacroCommandCall::InsertStep:
        editor.insertStep(commandId);
        break;
    }
    return out;
}

int listRowUnderPointer(int itemHeight, int scrollPosition, int pointerY, int listTop) noexcept {
    if (itemHeight <= 0) {
        return -1;
    }
    // long long keeps height × scroll from overflowing int. Example: height 16, scroll 3, pointer
    // 40, top 8 gives 48 + 32 = 80, and 80 / 16 = row 5.
    const long long offset =
        static_cast<long long>(itemHeight) * scrollPosition + pointerY - listTop;
    // Needed because integer division truncates toward zero: -5 / 16 would give row 0, not "above
    // the list". The result is not checked against the row count.
    if (offset < 0) {
        return -1;
    }
    return static_cast<int>(offset / itemHeight);
}

} // namespace vel
