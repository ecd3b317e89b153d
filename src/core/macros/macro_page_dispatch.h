// Which MacroEditor operation each context-menu command of the macro page runs, what the
// window does next (an in-place edit, a file dialog, the key capture dialog), and which list
// row lies under the pointer.
#pragma once

#include "core/settings/messages.h"

#include <cstdint>
#include <optional>

namespace vel {

class MacroEditor;

enum class MacroCommandCall {
    None,
    NewGroup,
    NewMacro,
    DeleteGroup,
    ResetAllGroups,
    RenameGroup,
    ImportGroup,
    ExportGroup,
    RenameMacro,
    DeleteMacro,
    ModifyStep,
    DeleteStep,
    InsertStep,
};

// The operation of a command number; None for numbers that are not macro page commands.
MacroCommandCall macroCommandCall(std::int32_t commandId) noexcept;

struct MacroCommandOutcome {
    enum class Next {
        Nothing,
        // Start the in-place edit of row in the group list.
        EditGroupRow,
        // Start the in-place edit of row in the step list.
        EditStepRow,
        // Run the key capture dialog; it ends with MacroEditor::keyCaptured.
        CaptureKey,
        // Ask for a group file to import, then MacroEditor::importGroup.
        ChooseImportFile,
        // Ask where to export the current group, then MacroEditor::exportGroup.
        ChooseExportFile,
    };
    Next next = Next::Nothing;
    int row = -1;
    // The group changed: the window reports a missing icon list ("Icon Error").
    bool checkIcons = false;

    bool operator==(const MacroCommandOutcome&) const = default;
};

// The question asked before a command that cannot be undone (resetting every group to the
// factory copy, deleting a whole group); none for the others. The command runs only after a
// yes.
std::optional<MessageId> questionBefore(std::int32_t commandId) noexcept;

// Carries out the command on the editor, as far as it goes without the window.
MacroCommandOutcome runMacroCommand(MacroEditor& editor, std::int32_t commandId);

// The list row under the pointer: (item height x scroll position + pointer y - list top) /
// item height; -1 when the item height is not positive.
int listRowUnderPointer(int itemHeight, int scrollPosition, int pointerY, int listTop) noexcept;

} // namespace vel
