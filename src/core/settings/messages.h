// Every message text the system shows, in both languages, so no caller retypes one.
#pragma once

#include <string>
#include <string_view>

namespace vel {

enum class MessageId {
    ConnectMouse,         // followed by the title of the language in force
    MoreThanLimit,        // 30 groups, 30 macros, 216 recorded steps
    NewGroupNameInUse,    // after an apostrophe and the name entered
    NewMacroNameInUse,    // after an apostrophe and the name entered
    MacroRenameNameInUse, // after an apostrophe and the name entered
    GroupRenameNameInUse,
    ImportedGroupNameInUse,
    EmptyName,
    GroupFileMissing,
    StepOverflow,
    IconError,
    GroupListMissing,
    GroupFileNotCreated,
    RecordMode,
    SkinFileMalformed,
    KeyCaptureSkinMalformed,
    KeyCaptureSkinMissing,
    ImportFailed,      // followed by the reason
    ImportTooLarge,    // followed by the file's path
    ExportFailed,      // followed by the reason
    WebAddressRefused, // followed by the address
    // Recording or key capture where no grab takes the whole desktop's keyboard (no X server,
    // or the XWayland of a Wayland session).
    KeyboardNotGrabbed,
    HostProgramRefused, // followed by KEY=value from config.ini
    SkinFileUnreadable, // followed by the file's path or the reason naming it
    // The questions before commands that cannot be undone.
    ConfirmFactory,
    ConfirmResetAllGroups,
    ConfirmDeleteGroup,
};

// The English text for a non-zero language, the Turkish text for 0; messages that exist in
// one form only give that form for both.
std::u16string messageText(MessageId id, int language);

// The messages about a name: an apostrophe, the name entered, then the message text.
std::u16string nameMessage(MessageId id, std::u16string_view name, int language);

} // namespace vel
