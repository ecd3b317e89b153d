// The macro page without its pictures: the group table and the macros of the current group,
// the group list and step list as rows, the repeat-count box, the recorder, and every
// editing command with its file effects and messages. The window only draws these rows and
// forwards clicks, menu commands, edits and key messages here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/macros/macro_groups.h"
#include "core/macros/macro_recorder.h"
#include "core/macros/macro_tables.h"
#include "core/macros/published_macro_counts.h"
#include "core/macros/step_row.h"

namespace vel {

// Menu command ids of the macro page.
namespace macro_command {
inline constexpr int kInsertBeforeLeftDown = 32817;
inline constexpr int kInsertBeforeLeftUp = 32818;
inline constexpr int kInsertBeforeRightDown = 32820;
inline constexpr int kInsertBeforeRightUp = 32821;
inline constexpr int kInsertBeforeMiddleDown = 32823;
inline constexpr int kInsertBeforeMiddleUp = 32824;
inline constexpr int kInsertAfterLeftDown = 32829;
inline constexpr int kInsertAfterLeftUp = 32830;
inline constexpr int kInsertAfterRightDown = 32831;
inline constexpr int kInsertAfterRightUp = 32832;
inline constexpr int kInsertAfterMiddleDown = 32833;
inline constexpr int kInsertAfterMiddleUp = 32834;
inline constexpr int kInsertMoveUp = 32841;
inline constexpr int kInsertMoveDown = 32842;
inline constexpr int kInsertMoveRight = 32843;
inline constexpr int kInsertMoveLeft = 32844;
inline constexpr int kNewGroup = 32848;
inline constexpr int kResetAllGroups = 32850;
inline constexpr int kDeleteGroup = 32851;
inline constexpr int kImportGroup = 32853;
inline constexpr int kExportGroup = 32854;
inline constexpr int kRenameGroup = 32857;
inline constexpr int kNewMacro = 32858;
inline constexpr int kRenameMacro = 32862;
inline constexpr int kDeleteMacro = 32863;
inline constexpr int kModifyStep = 32864;
inline constexpr int kDeleteStep = 32865;
} // namespace macro_command

class MacroEditor {
public:
    using MessageSink = std::function<void(const std::u16string&)>;

    enum class ContextMenu {
        None,
        Group, // on a group row or an empty list
        Macro,
        Step,
    };

    enum class ModifyAction {
        None,
        // Start the in-place edit of the selected step row.
        EditRow,
        // Run the key capture dialog with capturedKeyName(); it ends with keyCaptured().
        CaptureKey,
    };

    static constexpr std::uint16_t kInsertedStepDelay = 30;
    static constexpr std::uint8_t kInsertedMoveDistance = 10;
    static constexpr std::uint8_t kMaxEditorSteps = 254;

    MacroEditor(std::filesystem::path macroFolder, std::filesystem::path macroResetFolder,
                int language, MacroRecorder::TimeOfDayClock clock = utcTimeOfDayMilliseconds);

    // Messages for the user, already in the language in force.
    void setMessageSink(MessageSink sink) { m_messageSink = std::move(sink); }

    const std::filesystem::path& macroFolder() const noexcept { return m_macroFolder; }
    // The language in force: texts, key names and the sample macros.
    int language() const noexcept { return m_language; }

    // Start-up: the group list (dropping groups without a file), the current group's macros,
    // the macro names of all groups.
    void loadAtStartup();
    // Language switch: texts and key names of the new language, and its sample macros read
    // from sampleMacroFile. The group table, the step list's macro and every group file stay
    // as they were: they hold the user's macros, not the language's. The folders and the group
    // list stay those of start-up.
    void switchLanguage(int language, const std::filesystem::path& sampleMacroFile);
    // The sample macros of the language in force (empty before the first switch).
    const GroupMacroTable& sampleMacros() const noexcept { return m_sampleMacros; }

    GroupMacroTable& table() noexcept { return m_table; }
    const GroupMacroTable& table() const noexcept { return m_table; }
    const MacroGroups& groups() const noexcept { return m_groups; }
    std::uint8_t currentGroup() const noexcept { return m_table.currentGroup; }
    std::uint32_t currentMacro() const noexcept { return m_table.currentMacro; }

    // The macro counts and names of every group read again from their files, so a menu shows
    // what the files hold now; the counts are then published.
    void loadMacroNames();
    // The groups' macro counts for the executor thread, published after every change.
    const PublishedMacroCounts& publishedMacroCounts() const noexcept { return m_publishedCounts; }

    // Makes group g current and loads its macros; false when it has no file.
    bool openGroupAt(std::size_t group);

    // Group list.
    const std::vector<GroupRow>& groupRows() const noexcept { return m_groups.groupRows; }
    int selectedRow() const noexcept { return m_selectedRow; }
    // The row the list shows selected, -1 for none.
    int groupListSelection() const noexcept { return m_groupListSelection; }

    // Step list.
    const std::vector<StepRow>& stepRows() const noexcept { return m_stepRows; }
    int stepListSelection() const noexcept { return m_stepListSelection; }
    int selectedStepRow() const noexcept { return m_selectedStepRow; }
    std::uint32_t pressCount() const noexcept { return m_pressCount; }
    std::uint32_t releaseCount() const noexcept { return m_releaseCount; }
    bool insertMenuArmed() const noexcept { return m_insertMenuArmed; }

    // Repeat-count box.
    const std::u16string& repeatBoxText() const noexcept { return m_repeatText; }
    bool repeatBoxEnabled() const noexcept { return m_repeatEnabled; }
    // The user typed into the box: 0 or less (or no number) becomes "1", 65536 or more
    // becomes "65535".
    void setRepeatBoxText(std::u16string_view text);

    // Key capture.
    std::uint8_t capturedKey() const noexcept { return m_capturedKey; }
    const std::u16string& capturedKeyName() const noexcept { return m_capturedKeyName; }

    // Page and list events.
    void macroPageEntered();
    // Leaving the page or applying settings on it: the selected macro row's macro is saved.
    void saveSelectedMacro();
    void pageBodyClicked();
    void groupRowSelected(int row);
    void stepRowSelected(int row);
    ContextMenu groupListRightClicked(int row);
    ContextMenu stepListRightClicked(int row);
    // Whether the step insertion menu opens.
    bool insertControlClicked();
    // The insertion menu closed, by a choice, Escape or a click. The window eats a dismissing
    // click that lands on the insertion control, so no click is left to swallow: a flag kept
    // set here would cost the user the next real click on the control.
    void insertMenuClosed() noexcept { m_insertMenuArmed = false; }

    // Commands.
    // Returns the row whose in-place edit starts (the new group's), or -1.
    int newGroup();
    void newMacro();
    void deleteGroup();
    void resetAllGroups();
    // The row the rename commands edit in place, or -1.
    int renameRow(int command) const;
    // Before the file dialog of an import: false (with the limit message) when 30 groups exist.
    bool canImportGroup() const;
    void importGroup(const std::filesystem::path& file);
    bool exportGroup(const std::filesystem::path& file);
    void deleteMacro();
    void deleteStep();
    void insertStep(int command);
    ModifyAction modifyStep();
    // Message 2027: the key capture dialog captured usage.
    void keyCaptured(std::uint8_t usage);
    // Message 11025 from the group list or the step list.
    void groupRowEdited(int row, std::u16string_view text);
    void stepRowEdited(int row, std::u16string_view text);
    void repeatModeClicked();
    void whileHeldModeClicked();

    // Recording.
    bool recording() const noexcept { return m_recorder.recording(); }
    // A click in the window on anything but the Record, minimise and close buttons or an
    // empty area: while recording it shows the record-mode message and returns true (the
    // click is then ignored).
    bool refuseClickWhileRecording() const;
    const MacroRecorder& recorder() const noexcept { return m_recorder; }
    // The Record button: starts a recording of the selected macro row, or stops and saves.
    // Returns whether a recording runs afterwards.
    bool recordClicked();
    void recordKeyMessage(KeyMessage kind, std::uint8_t virtualKey);
    // A key event of the keyboard grab, by its X keycode: the key is recorded by its position
    // on the keyboard, whatever layout the desktop uses. Keys without a usage are left out.
    void recordKeyEvent(std::uint32_t keycode, bool pressed, bool altHeld);

private:
    void message(const std::u16string& text) const;
    std::u16string importFailedMessage(const std::string& reason) const;
    bool validRow(int row) const noexcept;
    // The group list's highlighted row is a macro's (not a group's).
    bool macroRowSelected() const noexcept;
    // Highlights the row of group; its macros are not shown until one is chosen.
    void selectGroupRowOf(std::size_t group);
    const GroupRow* groupRowAt(int row) const noexcept;
    // The macro whose steps the step list shows (that of the selected macro row, at most
    // kMaxMacros - 1), -1 when a group row or nothing is selected.
    int shownStepsMacro() const noexcept;
    bool validMacro(int macro) const noexcept;
    std::filesystem::path currentGroupFile() const;
    bool openCurrentGroup();
    void rebuildGroupList();
    void clearStepList();
    void refillStepList(int macro);
    void addStepRows(const MacroRecord& record, std::size_t step);
    void showRepeatCount(std::uint16_t count, bool enabled);
    std::uint16_t repeatBoxValue() const;
    bool saveMacroWithRepeatBox(int group, int macro);
    void stopRecording();
    void renameGroup(int row, const GroupRow& entry, std::u16string_view text);
    void renameMacro(int row, const GroupRow& entry, std::u16string_view text);
    std::u16string newName() const;

    std::filesystem::path m_macroFolder;
    std::filesystem::path m_macroResetFolder;
    int m_language;
    // The language the group files of macroFolder are read and written in: that of start-up,
    // as the folder is. A key byte in a file means another key in the other language, so a
    // switch must not change how the files are read and written.
    int m_fileLanguage;
    MessageSink m_messageSink;

    GroupMacroTable m_table;
    GroupMacroTable m_sampleMacros;
    MacroGroups m_groups;
    PublishedMacroCounts m_publishedCounts;
    int m_selectedRow = 0;
    int m_groupListSelection = -1;

    std::vector<StepRow> m_stepRows;
    int m_stepListSelection = -1;
    int m_selectedStepRow = 0;
    int m_stepTargetMacro = -1;
    int m_stepTargetStep = 0;
    bool m_insertMenuArmed = false;
    std::uint32_t m_pressCount = 0;
    std::uint32_t m_releaseCount = 0;

    std::u16string m_repeatText = u"1";
    bool m_repeatEnabled = false;

    std::uint8_t m_capturedKey = 0;
    std::u16string m_capturedKeyName;

    MacroRecorder m_recorder;
};

} // namespace vel
