// The macro page's controls and their dispatch: the group list, the step list and the
// repeat-count box while the page is shown, the four context menus, the file dialogs of group
// import and export, recording with the keyboard grab and the key capture dialog. Every
// decision is the MacroEditor's; this class shows its rows and hands it the user's actions.
#pragma once

#include "core/macros/macro_context_menus.h"
#include "core/macros/macro_page_dispatch.h"
#include "core/settings/messages.h"
#include "core/skin/skin_layout.h"
#include "ui/c_list_box_xi.h"
#include "ui/keyboard_grab.h"

#include <QLineEdit>
#include <QObject>
#include <QPointer>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

namespace vel {

class CVelMenu;
class MacroEditor;
class MessagePresenter;

class MacroPageController : public QObject {
    Q_OBJECT
public:
    // Macro page entries.
    static constexpr int kRecordEntry = 2;
    static constexpr int kInsertEntry = 3;
    static constexpr int kWhileHeldEntry = 5;
    static constexpr int kRepeatEntry = 6;
    // Control ids of the page.
    static constexpr int kGroupListId = 10001;
    static constexpr int kStepListId = 10002;
    static constexpr int kRepeatBoxId = 10004;

    struct Context {
        QWidget* window = nullptr;
        // Null until the macros are loaded.
        std::function<MacroEditor*()> editor;
        std::function<int()> language;
        std::function<const SkinLayout&()> layout;
        std::function<const QFont&()> languageFont;
        std::function<std::filesystem::path()> skinFolder;
        std::filesystem::path iconFolder;
        MessagePresenter* messages = nullptr;
        // Asks the question before a command that cannot be undone: true to go on. Unset, the
        // command runs without asking.
        std::function<bool(MessageId)> confirm;
    };

    // What the file dialogs answer; tests give their own.
    using FileChooser =
        std::function<std::optional<std::filesystem::path>(const std::filesystem::path& folder)>;

    explicit MacroPageController(Context context, QObject* parent = nullptr);
    ~MacroPageController() override;

    void setImportChooser(FileChooser chooser) { m_chooseImport = std::move(chooser); }
    void setExportChooser(FileChooser chooser) { m_chooseExport = std::move(chooser); }

    // Entering the page creates its controls and fills them; leaving commits an open edit,
    // saves the selected macro and destroys them.
    void enterPage();
    void leavePage();
    bool shown() const noexcept { return m_groupList != nullptr; }
    // Before an apply: an open in-place edit and the repeat count reach the macro's file.
    void commitPendingEdits();

    // A left button down on the page body; macroHover is the macro entry under the pointer.
    void bodyButtonDown(int macroHover);
    // The user selects row of the group list (a click or the keyboard).
    void groupRowChosen(int row);
    // A context menu command (32817-32865).
    void runCommand(std::int32_t commandId);

    // The menus and the key capture dialog take the language in force.
    void reloadLanguage();
    // The end of the program: a recording stops and the keyboard is given back.
    void endRecording();

    bool recording() const;
    int macroMode() const;
    std::uint32_t pressCount() const;
    std::uint32_t releaseCount() const;

    CListBoxXI* groupList() const noexcept { return m_groupList; }
    CListBoxXI* stepList() const noexcept { return m_stepList; }
    QLineEdit* repeatBox() const noexcept { return m_repeatBox; }
    // Filled in the language in force when asked for.
    CVelMenu* menu(MacroContextMenu which);
    KeyboardGrab& keyboardGrab() noexcept { return m_grab; }

signals:
    void repaintWanted();

private:
    MacroEditor* editor() const;
    void refresh();
    void refreshSteps();
    void showMessage(MessageId id);
    void loadIcons();
    void convertMenus();
    // Opens menu at the global point and returns the chosen command, 0 for none.
    std::int32_t execMenu(MacroContextMenu which, QPoint globalPos);
    void rightButtonReleasedOver(CListBoxXI* list, QPoint pos);
    void openInsertMenu();
    void carryOut(const MacroCommandOutcome& outcome);
    void captureKey();
    void toggleRecording();
    void recordKey(const KeyboardGrab::Key& key);
    // Once a run: only the keys typed into the window are taken. True when it was told now.
    bool tellKeysOnlyFromWindow();

    Context m_context;
    KeyboardGrab m_grab;
    QPointer<CListBoxXI> m_groupList;
    QPointer<CListBoxXI> m_stepList;
    QPointer<QLineEdit> m_repeatBox;
    std::array<CVelMenu*, 4> m_menus{};
    int m_menuLanguage = -1;
    std::int32_t m_chosen = 0;
    std::vector<QPixmap> m_groupIcons;
    std::vector<QPixmap> m_stepIcons;
    bool m_noGrabTold = false;
    FileChooser m_chooseImport;
    FileChooser m_chooseExport;
};

} // namespace vel
