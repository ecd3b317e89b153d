/*
 * Drives the window's macro page between the MacroEditor, which holds the macros and decides every
 * change, and Qt widgets that exist only while the page is shown. enterPage creates the repeat box
 * and two owner-drawn lists and wires their signals to editor calls, and leavePage commits open
 * edits and deletes those widgets. Each user action goes to the editor first; refresh or
 * refreshSteps then copies the editor's rows, selections and repeat text back into the widgets and
 * asks for a repaint. Context and Insert menus yield a command id, which runCommand may confirm
 * before carryOut follows it up. While recording, keys from KeyboardGrab are fed to the editor.
 */
#include "ui/macro_page_controller.h"

#include "core/macros/macro_editor.h"
#include "ui/c_dialog_get_key.h"
#include "ui/c_list_box_xi.h"
#include "ui/c_vel_menu.h"
#include "ui/message_presenter.h"

#include <QCursor>
#include <QFileDialog>
#include <QIcon>
#include <QPalette>
#include <QScrollBar>

#include <utility>

namespace vel {
namespace {

// Side in pixels of each row icon rendered from its SVG.
constexpr int kIconSize = 16;
// Sent to a list through receiveCharacter after carryOut selects the row that a command wants
// edited.
constexpr char16_t kEditCharacter = 1;

QString qs(const std::u16string& s) {
    return QString::fromStdU16String(s);
}

// Copies exactly size() units, so the view need not end in a null.
QString qs(std::u16string_view s) {
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

// Skin bounds store right and bottom edges, while QRect wants a width and height. So {left 10, top
// 20, right 110, bottom 50} becomes x 10, y 20, 100×30.
QRect toRect(const SkinBounds& b) {
    return QRect(b.left, b.top, b.right - b.left, b.bottom - b.top);
}

// Recurses into subItems, so submenus keep their nesting in the menu widget's template.
std::vector<MenuTemplateItem> menuTemplate(std::span<const ContextMenuItem> items) {
    std::vector<MenuTemplateItem> out;
    out.reserve(items.size());
    for (const ContextMenuItem& item : items) {
        out.push_back({qs(item.text), item.commandId, menuTemplate(item.subItems)});
    }
    return out;
}

// The enumerator's value is used directly as the slot in m_menus, so every enumerator passed here
// must be below the array's size.
std::size_t menuIndex(MacroContextMenu which) {
    return static_cast<std::size_t>(which);
}

// The MFC filter "All Files(*.dat)|*.dat||" as the Qt dialogs write it.
const QString kGroupFileFilter = QStringLiteral("All Files(*.dat)");

// QFileDialog reports a cancel as an empty name, which becomes nullopt.
std::optional<std::filesystem::path> chooseImportFile(QWidget* owner,
                                                      const std::filesystem::path& folder) {
    const QString file = QFileDialog::getOpenFileName(
        owner, QString(), QString::fromStdU16String(folder.u16string()), kGroupFileFilter);
    if (file.isEmpty()) {
        return std::nullopt;
    }
    return std::filesystem::path(file.toStdU16String());
}

// Uses a dialog object instead of the static call so a default suffix can be set: a typed name
// "macros" comes back as "macros.dat".
std::optional<std::filesystem::path> chooseExportFile(QWidget* owner,
                                                      const std::filesystem::path& folder) {
    QFileDialog dialog(owner, QString(), QString::fromStdU16String(folder.u16string()),
                       kGroupFileFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("dat"));
    // Asking before an existing file is replaced is the save dialog's default.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return std::filesystem::path(dialog.selectedFiles().constFirst().toStdU16String());
}

} // namespace

// Creates one menu per slot up front, and each menu writes the id it reports into m_chosen. The
// import and export choosers default to Qt file dialogs owned by the window.
MacroPageController::MacroPageController(Context context, QObject* parent)
    : QObject(parent), m_context(std::move(context)) {
    for (auto& menu : m_menus) {
        menu = new CVelMenu(m_context.window);
        connect(menu, &CVelMenu::commandChosen, this, [this](std::int32_t id) { m_chosen = id; });
    }
    m_chooseImport = [this](const std::filesystem::path& folder) {
        return chooseImportFile(m_context.window, folder);
    };
    m_chooseExport = [this](const std::filesystem::path& folder) {
        return chooseExportFile(m_context.window, folder);
    };
    // The menus are filled when first asked for: the window's first frame does not need them.
}

// Ends any running recording and pops every keyboard grab, so the desktop keyboard is not left
// held once the controller is gone.
MacroPageController::~MacroPageController() {
    endRecording();
}

// Asked of the hook on each call instead of being kept, so every caller must handle null: either
// no hook is set, or the hook returns none.
MacroEditor* MacroPageController::editor() const {
    return m_context.editor ? m_context.editor() : nullptr;
}

// Rebuilds all menus whenever the current language differs from the one they were last converted
// to. A missing language hook counts as language 1.
CVelMenu* MacroPageController::menu(MacroContextMenu which) {
    const int language = m_context.language ? m_context.language() : 1;
    if (language != m_menuLanguage) {
        convertMenus();
    }
    return m_menus[menuIndex(which)];
}

// Each icon set is all or nothing: if any SVG fails to render at 16×16, that whole set stays
// empty. carryOut later reports an empty group set as an icon error.
void MacroPageController::loadIcons() {
    const auto load = [this](std::initializer_list<const char*> names) {
        std::vector<QPixmap> icons;
        for (const char* name : names) {
            const QString path =
                QString::fromStdU16String((m_context.iconFolder / name).u16string());
            const QPixmap pixmap = QIcon(path).pixmap(kIconSize, kIconSize);
            if (pixmap.isNull()) {
                return std::vector<QPixmap>{};
            }
            icons.push_back(pixmap);
        }
        return icons;
    };
    m_groupIcons = load({"group_collapsed.svg", "group_expanded.svg", "macro.svg"});
    m_stepIcons = load({"step_delay.svg", "step_press.svg", "step_release.svg", "step_move.svg"});
}

// The language is recorded only after all four menus are rebuilt, so menu() skips conversion until
// the language changes again.
void MacroPageController::convertMenus() {
    const int language = m_context.language ? m_context.language() : 1;
    for (const MacroContextMenu which : {MacroContextMenu::Group, MacroContextMenu::Macro,
                                         MacroContextMenu::Step, MacroContextMenu::Insert}) {
        m_menus[menuIndex(which)]->convert(menuTemplate(macroContextMenu(which, language)));
    }
    m_menuLanguage = language;
}

// Fonts are set only on lists that exist. refresh runs either way, which redraws the rows or,
// while hidden, just requests a repaint.
void MacroPageController::reloadLanguage() {
    if (shown() && m_context.languageFont) {
        m_groupList->setFont(m_context.languageFont());
        m_stepList->setFont(m_context.languageFont());
    }
    refresh();
}

// Does nothing without a message presenter. The text is looked up in the language current at the
// time of the call.
void MacroPageController::showMessage(MessageId id) {
    if (m_context.messages != nullptr) {
        const int language = m_context.language ? m_context.language() : 1;
        m_context.messages->showMessage(m_context.window, qs(messageText(id, language)));
    }
}

// Returns at once when there is no editor or when shown() already holds, so the widgets are never
// created twice.
void MacroPageController::enterPage() {
    MacroEditor* ed = editor();
    if (ed == nullptr || shown()) {
        return;
    }
    // Drawn from their SVGs at the page's first showing: a start that never shows the page
    // neither renders them nor loads the SVG library.
    if (m_groupIcons.empty() && m_stepIcons.empty()) {
        loadIcons();
    }
    const SkinLayout& layout = m_context.layout();
    m_repeatBox = new QLineEdit(m_context.window);
    m_repeatBox->setObjectName(QStringLiteral("repeatBox%1").arg(kRepeatBoxId));
    m_repeatBox->setAlignment(Qt::AlignCenter);
    m_repeatBox->setFrame(false);
    // Disabled text turns grey on the same dark base, so a repeat box that refreshSteps disables
    // looks inactive without changing its background.
    QPalette dark = m_repeatBox->palette();
    dark.setColor(QPalette::Base, QColor(22, 22, 22));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
    dark.setColor(QPalette::Disabled, QPalette::Base, QColor(22, 22, 22));
    m_repeatBox->setPalette(dark);
    m_repeatBox->setGeometry(toRect(layout.editBounds));
    // The editor may clamp what was typed, and the box shows the clamped text only when it
    // differs. setText does not emit textEdited, so writing the value back cannot re-enter this
    // handler.
    connect(m_repeatBox, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (MacroEditor* e = editor()) {
            e->setRepeatBoxText(text.toStdU16String());
            const QString clamped = qs(e->repeatBoxText());
            if (clamped != text) {
                m_repeatBox->setText(clamped);
            }
        }
    });

    // Both lists share the window as parent, the language-font hook and the right-button handler.
    // The handler receives the list itself, so it can tell the step list from the group list.
    const auto makeList = [this](OwnerDrawnList kind, const SkinBounds& bounds, int id,
                                 const std::vector<QPixmap>& icons) {
        auto* list = new CListBoxXI(kind, m_context.languageFont, m_context.window);
        list->setObjectName(QStringLiteral("list%1").arg(id));
        list->setGeometry(toRect(bounds));
        list->setImageList(icons);
        connect(list, &CListBoxXI::rightButtonReleased, this,
                [this, list](QPoint pos) { rightButtonReleasedOver(list, pos); });
        return list;
    };
    m_groupList =
        makeList(OwnerDrawnList::Groups, layout.groupListBounds, kGroupListId, m_groupIcons);
    m_stepList = makeList(OwnerDrawnList::Steps, layout.stepListBounds, kStepListId, m_stepIcons);
    connect(m_groupList, &CListBoxXI::rowChosen, this, &MacroPageController::groupRowChosen);
    connect(m_groupList, &CListBoxXI::rowEdited, this, [this](int row, const QString& text) {
        if (MacroEditor* e = editor()) {
            e->groupRowEdited(row, text.toStdU16String());
        }
        refresh();
    });
    // Selecting a step changes no rows, so no refresh follows, unlike an edit.
    connect(m_stepList, &CListBoxXI::rowChosen, this, [this](int row) {
        if (MacroEditor* e = editor()) {
            e->stepRowSelected(row);
        }
    });
    connect(m_stepList, &CListBoxXI::rowEdited, this, [this](int row, const QString& text) {
        if (MacroEditor* e = editor()) {
            e->stepRowEdited(row, text.toStdU16String());
        }
        refresh();
    });

    // The editor learns of the page before the first refresh, and the widgets are shown only after
    // they hold their rows.
    ed->macroPageEntered();
    refresh();
    m_repeatBox->show();
    m_groupList->show();
    m_stepList->show();
}

// Closes any open row edit on both lists before the editor saves the selected macro, so the save
// includes that text.
void MacroPageController::commitPendingEdits() {
    if (!shown()) {
        return;
    }
    m_groupList->endEdit(true);
    m_stepList->endEdit(true);
    if (MacroEditor* e = editor()) {
        e->saveSelectedMacro();
    }
}

// Commits first, because deleting the lists would otherwise drop a row edit still open.
void MacroPageController::leavePage() {
    if (!shown()) {
        return;
    }
    commitPendingEdits();
    delete m_groupList;
    delete m_stepList;
    delete m_repeatBox;
}

// Without an editor, or while hidden, only a repaint is requested. Otherwise the group rows and
// selection are copied and refreshSteps finishes the job, so repaintWanted is emitted exactly once
// on either path.
void MacroPageController::refresh() {
    MacroEditor* e = editor();
    if (e == nullptr || !shown()) {
        emit repaintWanted();
        return;
    }
    std::vector<std::pair<QString, int>> rows;
    for (const GroupRow& row : e->groupRows()) {
        rows.emplace_back(qs(row.text), row.icon);
    }
    m_groupList->setRows(rows);
    m_groupList->selectRow(e->groupListSelection());
    refreshSteps();
}

// The repeat box is rewritten only when its text differs, so text being typed keeps its cursor.
void MacroPageController::refreshSteps() {
    MacroEditor* e = editor();
    if (e == nullptr || !shown()) {
        return;
    }
    std::vector<std::pair<QString, int>> rows;
    for (const StepRow& row : e->stepRows()) {
        rows.emplace_back(qs(row.text), row.icon);
    }
    m_stepList->setRows(rows);
    m_stepList->selectRow(e->stepListSelection());
    const QString repeat = qs(e->repeatBoxText());
    if (m_repeatBox->text() != repeat) {
        m_repeatBox->setText(repeat);
    }
    m_repeatBox->setEnabled(e->repeatBoxEnabled());
    emit repaintWanted();
}

// When selecting a group leaves the editor not recording, a grab still held is dropped too, so the
// keyboard is not kept after the recording ended.
void MacroPageController::groupRowChosen(int row) {
    MacroEditor* e = editor();
    if (e == nullptr) {
        return;
    }
    e->groupRowSelected(row);
    if (!e->recording() && m_grab.active()) {
        m_grab.stop();
    }
    refresh();
}

// macroHover is the skin entry under the pointer. Record and Insert return early because
// toggleRecording and openInsertMenu refresh the steps themselves. Insert is the only case that
// skips pageBodyClicked.
void MacroPageController::bodyButtonDown(int macroHover) {
    MacroEditor* e = editor();
    if (e == nullptr) {
        return;
    }
    switch (macroHover) {
    case kRecordEntry:
        e->pageBodyClicked();
        toggleRecording();
        return;
    case kInsertEntry:
        openInsertMenu();
        return;
    case kWhileHeldEntry:
        e->pageBodyClicked();
        e->whileHeldModeClicked();
        break;
    case kRepeatEntry:
        e->pageBodyClicked();
        e->repeatModeClicked();
        break;
    default:
        e->pageBodyClicked();
        break;
    }
    refreshSteps();
}

// m_chosen is reset before the menu runs and taken with exchange afterwards. So a menu closed
// without a choice returns 0, and no id carries over into the next call.
std::int32_t MacroPageController::execMenu(MacroContextMenu which, QPoint globalPos) {
    m_chosen = 0;
    menu(which)->exec(globalPos);
    return std::exchange(m_chosen, 0);
}

// The step list needs a real row under the pointer. The group list also accepts a row past its
// end, or any row at all, when it is empty, so an empty group list can still offer its menu.
void MacroPageController::rightButtonReleasedOver(CListBoxXI* list, QPoint pos) {
    MacroEditor* e = editor();
    if (e == nullptr || list == nullptr) {
        return;
    }
    const bool inside = list->viewport()->rect().contains(pos);
    const int row =
        listRowUnderPointer(list->rowHeight(), list->verticalScrollBar()->value(), pos.y(), 0);
    const QPoint global = list->viewport()->mapToGlobal(pos);
    MacroEditor::ContextMenu shownMenu = MacroEditor::ContextMenu::None;
    if (list == m_stepList) {
        if (!inside || row < 0 || row >= list->count()) {
            return;
        }
        shownMenu = e->stepListRightClicked(row);
    } else {
        if (!inside || (row >= list->count() && list->count() > 0)) {
            return;
        }
        shownMenu = e->groupListRightClicked(row);
    }
    if (shownMenu == MacroEditor::ContextMenu::None) {
        return;
    }
    // Refreshes before the menu opens, so the lists show the selection the right-click made in the
    // editor.
    refresh();
    // Any kind other than Group or Macro opens the step menu.
    const MacroContextMenu which =
        shownMenu == MacroEditor::ContextMenu::Group   ? MacroContextMenu::Group
        : shownMenu == MacroEditor::ContextMenu::Macro ? MacroContextMenu::Macro
                                                       : MacroContextMenu::Step;
    if (const std::int32_t command = execMenu(which, global); command != 0) {
        runCommand(command);
    }
}

// The menu opens at the Insert control's top-right corner. For example, a control at (40,300) that
// is 80 wide opens it at window point (120,300). The step list's current row is saved beforehand
// and put back afterwards.
void MacroPageController::openInsertMenu() {
    MacroEditor* e = editor();
    if (e == nullptr || !e->insertControlClicked()) {
        refreshSteps();
        return;
    }
    m_context.window->activateWindow();
    const SkinRect r = m_context.layout().rect(kInsertEntry);
    const QPoint global = m_context.window->mapToGlobal(QPoint(r.x + r.width, r.y));
    const int stepSelection = m_stepList != nullptr ? m_stepList->currentRow() : -1;
    // A click on the control while its menu is open only closes the menu: replayed to the
    // window, it would open the menu again.
    menu(MacroContextMenu::Insert)
        ->setNoReplayArea(
            QRect(m_context.window->mapToGlobal(QPoint(r.x, r.y)), QSize(r.width, r.height)));
    const std::int32_t command = execMenu(MacroContextMenu::Insert, global);
    // Fetched again, because the menu's event loop may have removed the editor.
    if (MacroEditor* after = editor()) {
        after->insertMenuClosed();
    }
    if (m_stepList != nullptr) {
        m_stepList->selectRow(stepSelection);
    }
    if (command != 0) {
        runCommand(command);
    }
}

// A command with a question proceeds only if a confirm hook exists and returns true. Without the
// hook, such a command runs unasked.
void MacroPageController::runCommand(std::int32_t commandId) {
    MacroEditor* e = editor();
    if (e == nullptr) {
        return;
    }
    if (const auto question = questionBefore(commandId);
        question && m_context.confirm && !m_context.confirm(*question)) {
        return;
    }
    // The question's own event loop may have ended the page.
    e = editor();
    if (e == nullptr) {
        return;
    }
    carryOut(runMacroCommand(*e, commandId));
}

// refresh comes first, so the row edit or file choice that follows works on lists the command has
// already updated.
void MacroPageController::carryOut(const MacroCommandOutcome& outcome) {
    MacroEditor* e = editor();
    using Next = MacroCommandOutcome::Next;
    refresh();
    if (outcome.checkIcons && shown() && m_groupIcons.empty()) {
        showMessage(MessageId::IconError);
    }
    switch (outcome.next) {
    case Next::Nothing:
        break;
    case Next::EditGroupRow:
    case Next::EditStepRow: {
        // Selects the row the command named, then sends it kEditCharacter as typed input.
        CListBoxXI* list = outcome.next == Next::EditGroupRow ? m_groupList : m_stepList;
        if (list != nullptr) {
            list->selectRow(outcome.row);
            list->receiveCharacter(kEditCharacter);
        }
        break;
    }
    case Next::CaptureKey:
        captureKey();
        break;
    case Next::ChooseImportFile:
        // Import changes the groups and so refreshes; export leaves the shown rows as they are.
        if (const auto file = m_chooseImport(e->macroFolder())) {
            e->importGroup(*file);
            refresh();
        }
        break;
    case Next::ChooseExportFile:
        if (const auto file = m_chooseExport(e->macroFolder())) {
            e->exportGroup(*file);
        }
        break;
    }
}

// The dialog shares m_grab, so its capture stacks on the same grab holder list as recording.
// Nothing happens if initDialog fails.
void MacroPageController::captureKey() {
    MacroEditor* e = editor();
    CDialogGetKey::Setup setup;
    setup.skinFolder = m_context.skinFolder();
    setup.language = m_context.language ? m_context.language() : 1;
    setup.title = m_context.window->windowTitle();
    setup.key = e->capturedKey();
    setup.keyName = qs(e->capturedKeyName());
    CDialogGetKey dialog(std::move(setup), m_grab, *m_context.messages, m_context.window);
    if (!dialog.initDialog()) {
        return;
    }
    // Told before the dialog takes the keyboard, so the notice's box closes as any other.
    if (!KeyboardGrab::coversDesktop()) {
        tellKeysOnlyFromWindow();
    }
    // The confirmed usage goes to the editor, and the page is then refreshed to show it.
    connect(&dialog, &CDialogGetKey::keyConfirmed, this, [this](std::uint8_t usage) {
        if (MacroEditor* ed = editor()) {
            ed->keyCaptured(usage);
        }
        refresh();
    });
    dialog.exec();
}

// When recordClicked returns true, a grab starts on the window and feeds each key to recordKey.
// Otherwise, one held grab is stopped.
void MacroPageController::toggleRecording() {
    MacroEditor* e = editor();
    if (e->recordClicked()) {
        const bool desktopWide = m_grab.start(
            m_context.window, [this](const KeyboardGrab::Key& key) { recordKey(key); });
        if (!desktopWide && tellKeysOnlyFromWindow()) {
            // The notice's box had the keyboard focus; the keys typed next belong to the
            // window again.
            m_context.window->activateWindow();
        }
    } else if (m_grab.active()) {
        m_grab.stop();
    }
    refreshSteps();
}

// The notice is shown at most once per controller. The return value tells whether it was shown
// just now, so callers refocus the window only after a box really appeared.
bool MacroPageController::tellKeysOnlyFromWindow() {
    if (m_noGrabTold) {
        return false;
    }
    m_noGrabTold = true;
    showMessage(MessageId::KeyboardNotGrabbed);
    return true;
}

// Called from the grab's event filter for each key. refreshSteps shows the new step at once.
void MacroPageController::recordKey(const KeyboardGrab::Key& key) {
    MacroEditor* e = editor();
    if (e == nullptr) {
        return;
    }
    e->recordKeyEvent(key.keycode, key.pressed, key.altHeld);
    refreshSteps();
}

// Loops until no holder is left, since stop pops only one holder and a capture dialog may have
// stacked its grab on top of the recording's.
void MacroPageController::endRecording() {
    if (MacroEditor* e = editor(); e != nullptr && e->recording()) {
        e->recordClicked();
    }
    while (m_grab.active()) {
        m_grab.stop();
    }
}

bool MacroPageController::recording() const {
    const MacroEditor* e = editor();
    return e != nullptr && e->recording();
}

// Returns 0 when there is no editor or when currentMacro is kSlots or more, i.e. outside the
// table.
int MacroPageController::macroMode() const {
    const MacroEditor* e = editor();
    if (e == nullptr) {
        return 0;
    }
    const auto& table = e->table();
    return table.currentMacro < GroupMacroTable::kSlots
               ? static_cast<int>(table.records[table.currentMacro].mode())
               : 0;
}

// Taken straight from the editor, and 0 without one; releaseCount works the same way.
std::uint32_t MacroPageController::pressCount() const {
    const MacroEditor* e = editor();
    return e != nullptr ? e->pressCount() : 0;
}

std::uint32_t MacroPageController::releaseCount() const {
    const MacroEditor* e = editor();
    return e != nullptr ? e->releaseCount() : 0;
}

} // namespace vel
