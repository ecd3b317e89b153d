// The macro page of the main window: its lists, in-place editing, context menus, recording and
// the key capture dialog, against a real Driver on a copy of the shipped data.
#include "core/driver/driver.h"
#include "core/macros/macro_editor.h"
#include "core/macros/macro_file.h"
#include "core/settings/ini_file.h"
#include "core/settings/key_names.h"
#include "core/settings/messages.h"
#include "core/settings/text.h"
#include "core/skin/list_row_layout.h"
#include "support/confirmation_answer.h"
#include "support/recording_presenter.h"
#include "support/shipped_data.h"
#include "ui/c_dialog_get_key.h"
#include "ui/c_edit_helper.h"
#include "ui/c_list_box_xi.h"
#include "ui/c_vel_menu.h"
#include "ui/c_vel_tamsel_dlg.h"
#include "ui/keyboard_grab.h"
#include "ui/message_presenter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

using namespace vel;

namespace {

// Core code returns names as std::u16string, and this turns them into QString so they can be
// compared with widget texts.
QString qs(const std::u16string& s) {
    return QString::fromStdU16String(s);
}

// X keycodes of the keys the tests press.
constexpr std::uint32_t kKeyA = 38;
constexpr std::uint32_t kKeyB = 56;
constexpr std::uint32_t kKeyEscape = 9;
constexpr std::uint32_t kKeyEnter = 36;
constexpr std::uint32_t kKeyF10 = 76;

// The keycode goes into the native scan code, with Qt::Key_unknown and empty text. Code that
// handles the event can only tell keys apart by that scan code, much as a real X key press would
// reach it.
void sendKey(QWidget* to, bool press, std::uint32_t keycode, bool autoRepeat = false) {
    QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier,
                    keycode, 0, 0, QString(), autoRepeat);
    QApplication::sendEvent(to, &event);
}

// Triggers the item reached by path in the next popup menu that opens (waiting for it up to
// a second).
void chooseInNextMenu(QStringList path, int triesLeft = 100) {
    // The timer must be started before the click that opens the menu, because the menu's exec
    // blocks. It fires inside the menu's own event loop and checks every 10 ms, 100 times, which
    // is about a second.
    QTimer::singleShot(10, [path, triesLeft]() mutable {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr && triesLeft > 0) {
            chooseInNextMenu(path, triesLeft - 1);
            return;
        }
        QVERIFY(menu != nullptr);
        while (!path.isEmpty()) {
            const QString text = path.takeFirst();
            QAction* found = nullptr;
            // When several actions share the same text, the last one wins, because the loop keeps
            // going after a match.
            for (QAction* a : menu->actions()) {
                if (a->text() == text) {
                    found = a;
                }
            }
            QVERIFY2(found != nullptr, qPrintable(text));
            // An item with a sub-menu is stepped into, not triggered, so each step of the path
            // goes one menu deeper until a plain item is triggered.
            if (found->menu() != nullptr) {
                menu = found->menu();
            } else {
                found->trigger();
            }
        }
        // Closes every popup still open, for example a parent menu after its sub-menu item was
        // triggered, so none is left to grab the next input.
        for (QWidget* w = QApplication::activePopupWidget(); w != nullptr;
             w = QApplication::activePopupWidget()) {
            w->close();
        }
    });
}

// Runs body on the next popup menu that opens (waiting for it up to a second).
void whenMenuShows(std::function<void(QMenu*)> body, int triesLeft = 100) {
    // Works the same way as chooseInNextMenu: it must be armed before the menu opens. The body is
    // moved into each retry, so only one copy exists at a time.
    QTimer::singleShot(10, [body = std::move(body), triesLeft]() mutable {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr && triesLeft > 0) {
            whenMenuShows(std::move(body), triesLeft - 1);
            return;
        }
        QVERIFY(menu != nullptr);
        body(menu);
    });
}

// Runs body on the key capture dialog once it is shown (waiting for it up to a second).
void whenKeyCaptureShows(std::function<void(CDialogGetKey*)> body, int triesLeft = 100) {
    QTimer::singleShot(10, [body = std::move(body), triesLeft]() mutable {
        // The key capture dialog is found as the active modal widget, not as a popup.
        auto* dlg = qobject_cast<CDialogGetKey*>(QApplication::activeModalWidget());
        if (dlg == nullptr && triesLeft > 0) {
            whenKeyCaptureShows(std::move(body), triesLeft - 1);
            return;
        }
        QVERIFY(dlg != nullptr);
        body(dlg);
        // A failed check above leaves the dialog open: it must not block the test.
        if (dlg->isVisible()) {
            dlg->done(0);
        }
    });
}

} // namespace

// init and cleanup wrap every test function, so each case starts from a fresh copy of the data
// with one Test group written into both language folders.
class MacroPageTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void shippedGroupsAndControlsOfThePage();
    void stepRows_data();
    void stepRows();
    void refillOfAnEmptyMacroLeavesTheRepeatBox();
    void inPlaceEditStartsOnlyWithCodeOne();
    void renameThroughTheMacroMenu();
    void ctrlAEditsTheStepRowSelectedByAClick();
    void stepMenuAndInsertMenu();
    void insertMenuDismissal_data();
    void insertMenuDismissal();
    void contextMenusFollowTheLanguage();
    void languageSwitchKeepsTheUsersMacros();
    void repeatCountIsClampedAndCommittedBeforeApply();
    void recordingTakesKeysAndGuardsThePage();
    void keyCaptureDialogCapturesEveryKey();
    void keyCaptureDialogTakesKeysByPosition_data();
    void keyCaptureDialogTakesKeysByPosition();
    void keyCaptureDialogWithoutItsSkinFile();
    void listScrollBarsAreDarkWithAVisibleThumb();
    void groupCommandsThatLoseMacrosAskFirst_data();
    void groupCommandsThatLoseMacrosAskFirst();

private:
    // The language is written to config.ini as VER_SEL before the Driver is built. Tests pass 0
    // for the Turkish texts and default to 1 for English.
    void start(int language = 1);
    std::filesystem::path dataDir() const { return m_dir->path().toStdString(); }
    // This is always the English folder's file, so tests that read it through groupFile use the
    // default language.
    std::filesystem::path groupFile() const {
        return dataDir() / "skins" / "INI_EN" / "macro" / "Test.dat";
    }
    // The mouse is moved first, so controls that react to hover see the pointer before the press
    // and release.
    void click(QPoint at);
    void clickMacroEntry(std::size_t entry) { click(centre(m_dlg->layouts().macro.rect(entry))); }
    MacroPageController& page() { return *m_dlg->macroPage(); }
    MacroEditor& editor() { return *m_driver->macroEditor(); }
    QStringList rowTexts(const CListBoxXI* list) const;
    // Expands the Test group and selects macro m (rows: Test, AB, One, Move, Empty).
    void chooseMacro(int m);

    // The temporary directory has to outlive the driver and the dialog, which both work on files
    // inside it. cleanup resets them in reverse order.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Driver> m_driver;
    std::unique_ptr<CVEL_TamselDlg> m_dlg;
    // A member that lives across test functions. init clears its texts, so each test sees only its
    // own messages.
    RecordingPresenter m_messages;
    // Counts calls to the applySettings hook installed in start.
    int m_applies = 0;
};

void MacroPageTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    copyShippedData(dataDir(), true);
    // One group of four macros: A pressed then released, one step, one move, no steps.
    const MacroStep ab[] = {{4, StepAction::Press, 120}, {4, StepAction::Release, 30}};
    const MacroStep one[] = {{5, StepAction::Press, 30}};
    const MacroStep move[] = {{10, StepAction::MoveLeft, 30}};
    const MacroRecord records[] = {MacroRecord::make(u"AB", MacroMode::RepeatCount, 3, ab),
                                   MacroRecord::make(u"One", MacroMode::Once, 1, one),
                                   MacroRecord::make(u"Move", MacroMode::Once, 1, move),
                                   MacroRecord::make(u"Empty", MacroMode::Once, 1, {})};
    // The same group goes into both language folders, so Test is there whichever language start
    // selects.
    for (const char* lang : {"INI_EN", "INI_CN"}) {
        const auto folder = dataDir() / "skins" / lang / "macro";
        IniFile list(folder / "macroGrp.ini");
        // With the count set to 1, only group 0, Test, is listed, whatever other names the shipped
        // file holds.
        list.writeInt(kGroupCountSection, kGroupCountKey, 1);
        list.writeString(kGroupNameSection, u"0", u"Test");
        QVERIFY(writeMacroFile(folder / "Test.dat", records, 1));
    }
    m_messages.texts.clear();
    m_applies = 0;
}

void MacroPageTest::cleanup() {
    // The dialog goes first because it was built on the driver. The directory goes last because
    // both read files in it.
    m_dlg.reset();
    m_driver.reset();
    m_dir.reset();
}

void MacroPageTest::start(int language) {
    // VER_SEL must be written before the Driver reads the data, or it would start in the old
    // language.
    IniFile(dataDir() / "config.ini").writeInt(u"Init", u"VER_SEL", language);
    m_driver = std::make_unique<Driver>(dataDir());
    DeviceHooks hooks;
    // Device discovery always succeeds, so the page opens without hardware. Applying settings is
    // only counted, and the macro hooks forward to the driver.
    hooks.discoverDevice = [] { return true; };
    hooks.applySettings = [this] { ++m_applies; };
    hooks.loadMacros = [this] { m_driver->loadMacros(); };
    hooks.recording = [this] { return m_driver->recording(); };
    hooks.currentMacroMode = [this] { return m_driver->currentMacroMode(); };
    m_dlg = std::make_unique<CVEL_TamselDlg>(*m_driver, hooks, m_messages);
    m_driver->setListener(m_dlg.get());
    QVERIFY(m_dlg->initDialog());
    m_dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get()));
    // Entry 11 of the main layout is the one that leads to the macro page, as the next check
    // confirms.
    click(centre(m_dlg->layouts().main.rect(11)));
    QCOMPARE(m_dlg->currentPage(), kPageMacro);
    QVERIFY(page().shown());
}

void MacroPageTest::click(QPoint at) {
    QTest::mouseMove(m_dlg.get(), at);
    QTest::mousePress(m_dlg.get(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(m_dlg.get(), Qt::LeftButton, Qt::NoModifier, at);
}

QStringList MacroPageTest::rowTexts(const CListBoxXI* list) const {
    QStringList texts;
    for (int r = 0; r < list->count(); ++r) {
        texts << list->rowText(r);
    }
    return texts;
}

void MacroPageTest::chooseMacro(int m) {
    // The first click expands Test into five rows, the group followed by its four macros. Macro m
    // is row 1 + m, so m = 2 clicks row 3, which is Move.
    CListBoxXI* groups = page().groupList();
    const QPoint first = groups->visualItemRect(groups->item(0)).center();
    QTest::mouseClick(groups->viewport(), Qt::LeftButton, Qt::NoModifier, first);
    QCOMPARE(groups->count(), 5);
    const QPoint row = groups->visualItemRect(groups->item(1 + m)).center();
    QTest::mouseClick(groups->viewport(), Qt::LeftButton, Qt::NoModifier, row);
    QCOMPARE(editor().currentMacro(), static_cast<std::uint32_t>(m));
}

// The build's macroGrp.ini replaces the fixture's list, so the page shows the shipped groups. The
// Test.dat written by init stays on disk but is not listed.
void MacroPageTest::shippedGroupsAndControlsOfThePage() {
    // The shipped groups, untouched by this fixture's Test group in the other folder.
    std::filesystem::copy_file(std::filesystem::path(VEL_DATA_BUILD_DIR) / "skins" / "INI_EN" /
                                   "macro" / "macroGrp.ini",
                               dataDir() / "skins" / "INI_EN" / "macro" / "macroGrp.ini",
                               std::filesystem::copy_options::overwrite_existing);
    start();
    const SkinLayout& mac = m_dlg->layouts().macro;
    // The list's geometry is taken from the skin bounds, with width = right − left and height =
    // bottom − top.
    QCOMPARE(page().groupList()->geometry(),
             QRect(mac.groupListBounds.left, mac.groupListBounds.top,
                   mac.groupListBounds.right - mac.groupListBounds.left,
                   mac.groupListBounds.bottom - mac.groupListBounds.top));
    QCOMPARE(page().stepList()->geometry().topLeft(),
             QPoint(mac.stepListBounds.left, mac.stepListBounds.top));
    QCOMPARE(page().repeatBox()->geometry().topLeft(),
             QPoint(mac.editBounds.left, mac.editBounds.top));
    QCOMPARE(
        rowTexts(page().groupList()),
        (QStringList{QStringLiteral("Office"), QStringLiteral("Gaming"), QStringLiteral("Text")}));
    // Icon 0 marks a collapsed group. After the expanding click, the group shows icon 1 and its
    // macro rows show icon 2.
    QCOMPARE(page().groupList()->rowIcon(0), 0);
    QVERIFY(page().groupList()->hasImageList());
    QCOMPARE(page().groupList()->iconSize(), QSize(16, 16));
    // Row height: the taller of the text and the icon with its 4 pixels.
    QCOMPARE(page().groupList()->rowHeight(),
             std::max(QFontMetrics(page().groupList()->font()).height(), 20));

    CListBoxXI* groups = page().groupList();
    QTest::mouseClick(groups->viewport(), Qt::LeftButton, Qt::NoModifier,
                      groups->visualItemRect(groups->item(0)).center());
    QCOMPARE(groups->rowIcon(0), 1);
    QCOMPARE(groups->rowText(1), QStringLiteral("Copy line"));
    QCOMPARE(groups->rowIcon(1), 2);
    // Clicking a macro row fills the step list and selects its first step.
    QTest::mouseClick(groups->viewport(), Qt::LeftButton, Qt::NoModifier,
                      groups->visualItemRect(groups->item(1)).center());
    QVERIFY(page().stepList()->count() > 0);
    QCOMPARE(page().stepList()->currentRow(), 0);

    // The counters follow the captions.
    const QImage shown = m_dlg->grab().toImage();
    QVERIFY(!shown.isNull());
    QCOMPARE(page().pressCount(), editor().pressCount());
    QVERIFY(page().pressCount() > 0);

    // Leaving the page takes the controls away.
    click(centre(m_dlg->layouts().main.rect(9)));
    QVERIFY(!page().shown());
    QVERIFY(m_dlg->findChildren<CListBoxXI*>().isEmpty());
    // No message was shown at any point in this run.
    QVERIFY(m_messages.texts.isEmpty());
}

void MacroPageTest::stepRows_data() {
    QTest::addColumn<int>("macro");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("icons");
    const QString a = qs(keyName(4, 1));
    // A delay row appears only between two steps. AB's release delay of 30 ms has no row, so two
    // steps give three rows. Icons are 1 for press, 2 for release, 3 for move and 0 for a delay.
    QTest::newRow("press, delay, release")
        << 0 << QStringList{a, QStringLiteral(" 120ms"), a} << QList<int>{1, 0, 2};
    QTest::newRow("one step, no delay row") << 1 << QStringList{qs(keyName(5, 1))} << QList<int>{1};
    // A move step shows its key value as the distance: key 10 with MoveLeft reads "[X-]10".
    QTest::newRow("move") << 2 << QStringList{QStringLiteral("[X-]10")} << QList<int>{3};
}

void MacroPageTest::stepRows() {
    QFETCH(int, macro);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, icons);
    start();
    chooseMacro(macro);
    CListBoxXI* steps = page().stepList();
    QCOMPARE(rowTexts(steps), texts);
    for (int r = 0; r < steps->count(); ++r) {
        QCOMPARE(steps->rowIcon(r), icons.at(r));
    }
    // The selected first row is drawn grey with its text in light blue.
    const QImage list = steps->viewport()->grab().toImage();
    const QRect first = steps->visualItemRect(steps->item(0));
    QCOMPARE(QColor(list.pixel(first.right() - 2, first.center().y())), QColor(93, 93, 93));
    // The probe sits rowHeight × rows + 2 pixels below the first row's bottom, past the last row.
    // With three rows of height h, that is 3h + 2 below. It is checked only when it falls inside
    // the viewport.
    const QRect below(first.left(),
                      first.bottom() + steps->rowHeight() * static_cast<int>(texts.size()) + 2, 4,
                      4);
    if (below.bottom() < list.height()) {
        QCOMPARE(QColor(list.pixel(below.topLeft())), QColor(22, 22, 22));
    }
}

void MacroPageTest::refillOfAnEmptyMacroLeavesTheRepeatBox() {
    start();
    chooseMacro(0);
    QCOMPARE(page().repeatBox()->text(), QStringLiteral("3"));
    QVERIFY(page().repeatBox()->isEnabled());
    CListBoxXI* groups = page().groupList();
    // Row 4 is Empty, whose zero steps leave the repeat box holding AB's 3 rather than clearing
    // it.
    QTest::mouseClick(groups->viewport(), Qt::LeftButton, Qt::NoModifier,
                      groups->visualItemRect(groups->item(4)).center());
    QCOMPARE(page().stepList()->count(), 0);
    QCOMPARE(page().repeatBox()->text(), QStringLiteral("3"));
}

void MacroPageTest::inPlaceEditStartsOnlyWithCodeOne() {
    start();
    chooseMacro(0);
    CListBoxXI* groups = page().groupList();
    QSignalSpy edited(groups, &CListBoxXI::rowEdited);

    // A plain letter does not start an edit. Only Ctrl+A does, which is character code 1, and so
    // does receiveCharacter(1) below.
    QTest::keyClick(groups, Qt::Key_X);
    QVERIFY(!groups->editing());

    QTest::keyClick(groups, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(groups->editing());
    QCOMPARE(groups->editRow(), 1);
    QCOMPARE(groups->editor()->text(), QStringLiteral("AB"));
    QCOMPARE(groups->editor()->selectedText(), QStringLiteral("AB"));
    QTest::keyClicks(groups->editor(), QStringLiteral("Other"));
    // Escape drops the typed text, and the row keeps its old name.
    QTest::keyClick(groups->editor(), Qt::Key_Escape);
    QVERIFY(!groups->editing());
    QCOMPARE(groups->rowText(1), QStringLiteral("AB"));

    groups->receiveCharacter(1);
    QVERIFY(groups->editing());
    // Return with an unchanged name emits no rowEdited and writes nothing, so the file still holds
    // AB.
    QTest::keyClick(groups->editor(), Qt::Key_Return);
    QVERIFY(!groups->editing());
    QCOMPARE(edited.count(), 0);
    QCOMPARE(readMacroName(groupFile(), 0), std::u16string(u"AB"));
}

void MacroPageTest::renameThroughTheMacroMenu() {
    start();
    chooseMacro(0);
    CListBoxXI* groups = page().groupList();
    QSignalSpy edited(groups, &CListBoxXI::rowEdited);
    const QPoint at = groups->visualItemRect(groups->item(1)).center();
    // The text must match exactly, including the two trailing spaces. The choice is armed before
    // the right click because the menu blocks.
    chooseInNextMenu({QStringLiteral("Rename  ")});
    QTest::mouseClick(groups->viewport(), Qt::RightButton, Qt::NoModifier, at);
    QVERIFY(groups->editing());
    groups->editor()->setText(QStringLiteral("Fire"));
    QTest::keyClick(groups->editor(), Qt::Key_Return);
    QCOMPARE(edited.count(), 1);
    QCOMPARE(groups->rowText(1), QStringLiteral("Fire"));
    QCOMPARE(readMacroName(groupFile(), 0), std::u16string(u"Fire"));

    // An edit that loses the focus to a click on another row commits too.
    groups->receiveCharacter(1);
    groups->editor()->setText(QStringLiteral("Fired"));
    QTest::mouseClick(groups->viewport(), Qt::LeftButton, Qt::NoModifier,
                      groups->visualItemRect(groups->item(2)).center());
    QCOMPARE(readMacroName(groupFile(), 0), std::u16string(u"Fired"));
}

// The first right click leaves AB's step row selected. The test then proves that Ctrl+A after a
// left click on Move's step edits Move's row, and that AB's record is untouched.
void MacroPageTest::ctrlAEditsTheStepRowSelectedByAClick() {
    start();
    chooseMacro(0);
    CListBoxXI* steps = page().stepList();
    // The step menu of AB's first step, left without a choice.
    whenMenuShows([](QMenu* menu) { QTest::keyClick(menu, Qt::Key_Escape); });
    QTest::mouseClick(steps->viewport(), Qt::RightButton, Qt::NoModifier,
                      steps->visualItemRect(steps->item(0)).center());
    // A snapshot of AB as stored before the edit, compared again at the end.
    const MacroRecord ab = readMacro(groupFile(), 0, 1);

    CListBoxXI* groups = page().groupList();
    QTest::mouseClick(groups->viewport(), Qt::LeftButton, Qt::NoModifier,
                      groups->visualItemRect(groups->item(3)).center());
    QCOMPARE(rowTexts(steps), QStringList{QStringLiteral("[X-]10")});
    QTest::mouseClick(steps->viewport(), Qt::LeftButton, Qt::NoModifier,
                      steps->visualItemRect(steps->item(0)).center());
    QTest::keyClick(steps, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(steps->editing());
    steps->editor()->setText(QStringLiteral("[X-]30"));
    QTest::keyClick(steps->editor(), Qt::Key_Return);

    QCOMPARE(rowTexts(steps), QStringList{QStringLiteral("[X-]30")});
    QCOMPARE(readMacro(groupFile(), 0, 1), ab);
    // The number in the edited text becomes the step's key: "[X-]30" stores 30 in Move's first
    // step.
    QCOMPARE(readMacro(groupFile(), 2, 1).key(0), 30);
}

void MacroPageTest::stepMenuAndInsertMenu() {
    start();
    chooseMacro(0);
    CListBoxXI* steps = page().stepList();
    // Delete the step under the pointer: the press of A.
    chooseInNextMenu({QStringLiteral("Delete")});
    QTest::mouseClick(steps->viewport(), Qt::RightButton, Qt::NoModifier,
                      steps->visualItemRect(steps->item(0)).center());
    QCOMPARE(rowTexts(steps), QStringList{qs(keyName(4, 1))});
    QCOMPARE(steps->rowIcon(0), 2);

    // The insertion control opens its menu at its top right corner.
    const SkinRect insert = m_dlg->layouts().macro.rect(3);
    QTest::mouseMove(m_dlg.get(), centre(insert));
    QPoint shownAt;
    // This timer fires while the insert menu's exec is running and records where the popup was
    // placed.
    QTimer::singleShot(5, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            shownAt = popup->pos();
        }
    });
    chooseInNextMenu(
        {QStringLiteral("Insert After"), QStringLiteral("Left Button"), QStringLiteral("Down")});
    const QPoint at = centre(insert);
    QTest::mousePress(m_dlg.get(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(m_dlg.get(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(shownAt, m_dlg->mapToGlobal(QPoint(insert.x + insert.width, insert.y)));
    QCOMPARE(rowTexts(steps),
             (QStringList{qs(keyName(4, 1)), QStringLiteral(" 30ms"), qs(keyName(240, 1))}));
    QVERIFY(!editor().insertMenuArmed());

    // Nothing is written until the macro is saved: leaving the page saves it.
    QCOMPARE(readMacro(groupFile(), 0, 1).stepCount(), 2);
    click(centre(m_dlg->layouts().main.rect(9)));
    QCOMPARE(readMacro(groupFile(), 0, 1).stepCount(), 2);
    // The step count is 2 both before and after saving: the delete and the insert balance out. So
    // only key 240 in the second step proves the save happened.
    QCOMPARE(readMacro(groupFile(), 0, 1).key(1), 240);
}

void MacroPageTest::insertMenuDismissal_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("eaten");
    QTest::newRow("choice") << QStringLiteral("choice") << false;
    QTest::newRow("Escape") << QStringLiteral("escape") << false;
    QTest::newRow("click outside the window") << QStringLiteral("outside") << false;
    QTest::newRow("click on the step list") << QStringLiteral("steps") << false;
    QTest::newRow("click on the page body") << QStringLiteral("body") << false;
    // Only a dismissing click on the control itself sets WA_NoMouseReplay, which keeps Qt from
    // replaying that press to the window underneath.
    QTest::newRow("click on the insertion control") << QStringLiteral("control") << true;
}

// However the menu closes, the next click on the insertion control opens it again; only a
// dismissing click on the control itself is kept from reaching the window (where it would
// reopen the menu at once).
void MacroPageTest::insertMenuDismissal() {
    QFETCH(QString, how);
    QFETCH(bool, eaten);
    start();
    chooseMacro(0);
    CListBoxXI* steps = page().stepList();
    const QPoint control = centre(m_dlg->layouts().macro.rect(3));
    QPoint target;
    // Targets are global positions. The "choice", "escape" and "control" rows fall to the last
    // branch, but only "control" uses the target.
    if (how == QLatin1String("outside")) {
        target = m_dlg->mapToGlobal(QPoint(-50, -50));
    } else if (how == QLatin1String("steps")) {
        target = steps->viewport()->mapToGlobal(steps->visualItemRect(steps->item(1)).center());
    } else if (how == QLatin1String("body")) {
        target = m_dlg->mapToGlobal(QPoint(5, 200));
    } else {
        target = m_dlg->mapToGlobal(control);
    }
    CVelMenu* insertMenu = page().menu(MacroContextMenu::Insert);
    // The first entry of the insert menu holds the sub-menu that the last part opens with the
    // Right key.
    QMenu* subMenu = insertMenu->actions().constFirst()->menu();
    QVERIFY(subMenu != nullptr);
    if (how == QLatin1String("choice")) {
        chooseInNextMenu(
            {QStringLiteral("Insert After"), QStringLiteral("Left Button"), QStringLiteral("Up")});
    }
    // In the "choice" row, chooseInNextMenu above handles the menu, and this body does nothing.
    whenMenuShows([&](QMenu* menu) {
        if (how == QLatin1String("choice")) {
            return;
        }
        if (how == QLatin1String("escape")) {
            QTest::keyClick(menu, Qt::Key_Escape);
        } else {
            // Through the platform's event path, as a real click outside the menu arrives.
            QWindow* w = menu->windowHandle();
            // The press goes to the menu's window in that window's own coordinates, even when the
            // target lies outside the menu.
            QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, w->mapFromGlobal(target));
            QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, w->mapFromGlobal(target));
        }
    });
    click(control);
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QVERIFY(!editor().insertMenuArmed());
    QCOMPARE(insertMenu->testAttribute(Qt::WA_NoMouseReplay), eaten);
    // The row count is saved so that the next insert can be checked to add exactly two rows.
    const int rows = steps->count();

    // The next click opens the menu.
    chooseInNextMenu(
        {QStringLiteral("Insert After"), QStringLiteral("Left Button"), QStringLiteral("Down")});
    click(control);
    QCOMPARE(steps->count(), rows + 2);
    QVERIFY(!editor().insertMenuArmed());

    // A dismissing click on the control from an open sub-menu is eaten too (on its left end,
    // which the sub-menu opening to the left on this small screen leaves free).
    const SkinRect insert = m_dlg->layouts().macro.rect(3);
    const QPoint controlLeft(insert.x + 4, control.y());
    // The attribute is cleared, so that the check after the next click proves the sub-menu
    // dismissal set it again.
    insertMenu->setAttribute(Qt::WA_NoMouseReplay, false);
    whenMenuShows([&](QMenu* menu) {
        // Whatever fails below, the menus must not block the test.
        const auto closeAll = qScopeGuard([] {
            for (QWidget* p = QApplication::activePopupWidget(); p != nullptr;
                 p = QApplication::activePopupWidget()) {
                p->close();
            }
        });
        menu->setActiveAction(menu->actions().constFirst());
        // Right opens the sub-menu of the active first action. The sub-menu then becomes the
        // active popup that receives the press.
        QTest::keyClick(menu, Qt::Key_Right);
        QWidget* sub = QApplication::activePopupWidget();
        QCOMPARE(sub, subMenu);
        QVERIFY(QTest::qWaitForWindowExposed(sub));
        QWindow* w = sub->windowHandle();
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier,
                          w->mapFromGlobal(m_dlg->mapToGlobal(controlLeft)));
    });
    click(control);
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QVERIFY(insertMenu->testAttribute(Qt::WA_NoMouseReplay));
    QVERIFY(!editor().insertMenuArmed());
}

void MacroPageTest::contextMenusFollowTheLanguage() {
    // Language 0 gives the Turkish menu texts. Main entry 19 switches to English, as the language
    // check confirms.
    start(0);
    const auto texts = [this](MacroContextMenu which) {
        QStringList out;
        for (const QAction* a : page().menu(which)->actions()) {
            out << a->text();
        }
        return out;
    };
    QCOMPARE(texts(MacroContextMenu::Macro),
             (QStringList{QStringLiteral("YENİDEN ADLANDIR"), QStringLiteral("SİL")}));
    // The insert menu's item count does not depend on the language.
    QCOMPARE(page().menu(MacroContextMenu::Insert)->itemCount(), std::size_t{26});
    // The English language button switches them.
    click(centre(m_dlg->layouts().main.rect(19)));
    QCOMPARE(m_driver->state().language, 1);
    QCOMPARE(texts(MacroContextMenu::Step),
             (QStringList{QStringLiteral("Modify  "), QStringLiteral("Delete")}));
}

void MacroPageTest::repeatCountIsClampedAndCommittedBeforeApply() {
    start();
    chooseMacro(0);
    QLineEdit* box = page().repeatBox();
    // The box clamps what is typed to the range 1 to 65535: 0 shows 1 and 70000 shows 65535.
    // selectAll makes each typed value replace the previous one.
    for (const auto& [typed, shown] :
         {std::pair{"0", "1"}, std::pair{"70000", "65535"}, std::pair{"7", "7"}}) {
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(typed));
        QCOMPARE(box->text(), QString::fromLatin1(shown));
    }
    // Typing alone writes nothing. Pressing main entry 3 applies the settings, and only after that
    // does the file hold 7.
    QCOMPARE(readMacro(groupFile(), 0, 1).repeatCount(), 3);
    click(centre(m_dlg->layouts().main.rect(3)));
    QVERIFY(m_applies >= 2);
    QCOMPARE(readMacro(groupFile(), 0, 1).repeatCount(), 7);
}

void MacroPageTest::recordingTakesKeysAndGuardsThePage() {
    start();
    chooseMacro(1);
    // Entry 2 of the macro layout starts recording on macro One and later stops it.
    clickMacroEntry(2);
    QVERIFY(page().recording());
    QVERIFY(page().keyboardGrab().active());
    // The offscreen platform has no X server, and says so once.
    QCOMPARE(m_messages.texts, QStringList{qs(messageText(MessageId::KeyboardNotGrabbed, 1))});
    QCOMPARE(page().repeatBox()->text(), QStringLiteral("1"));
    QVERIFY(!page().repeatBox()->isEnabled());

    sendKey(m_dlg.get(), true, kKeyA);
    // The auto-repeated press and release are dropped. Six events give four steps and three delay
    // rows, so there are 7 rows, and the last row, 6, is selected.
    sendKey(m_dlg.get(), true, kKeyA, true);
    sendKey(m_dlg.get(), false, kKeyA, true);
    sendKey(m_dlg.get(), false, kKeyA);
    sendKey(m_dlg.get(), true, kKeyB);
    sendKey(m_dlg.get(), false, kKeyB);
    QCOMPARE(page().stepList()->count(), 7);
    QCOMPARE(page().stepList()->currentRow(), 6);
    QCOMPARE(page().pressCount(), 2U);
    QCOMPARE(page().releaseCount(), 2U);

    // The guard: a tab refuses with the message, the lists take no selection.
    m_messages.texts.clear();
    // While recording, main entry 10 is refused with the record-mode message, and the page stays
    // put.
    click(centre(m_dlg->layouts().main.rect(10)));
    QCOMPARE(m_messages.texts, QStringList{qs(messageText(MessageId::RecordMode, 1))});
    QCOMPARE(m_dlg->currentPage(), kPageMacro);

    clickMacroEntry(2);
    QVERIFY(!page().recording());
    QVERIFY(!page().keyboardGrab().active());
    // The recording replaces One's single step with four: A is stored as key 4 and B as 5, and the
    // last step's delay is 30.
    const MacroRecord saved = readMacro(groupFile(), 1, 1);
    QCOMPARE(saved.stepCount(), 4);
    QCOMPARE(saved.key(0), 4);
    QCOMPARE(saved.action(0), StepAction::Press);
    QCOMPARE(saved.key(2), 5);
    QCOMPARE(saved.action(3), StepAction::Release);
    QCOMPARE(saved.delay(3), 30);
    // Keys after the stop reach the window again, not the recorder.
    sendKey(m_dlg.get(), true, kKeyA);
    QCOMPARE(page().stepList()->count(), 7);
}

void MacroPageTest::keyCaptureDialogCapturesEveryKey() {
    start();
    chooseMacro(0);
    CListBoxXI* steps = page().stepList();
    std::uint8_t confirmed = 0;
    // Armed before the right click that opens the step menu. Choosing Modify on row 2, AB's
    // release, then opens this dialog.
    whenKeyCaptureShows([&](CDialogGetKey* dlg) {
        QCOMPARE(dlg->windowTitle(), m_dlg->windowTitle());
        QCOMPARE(dlg->capturedKeyName(), qs(keyName(4, 1)));
        QVERIFY(page().keyboardGrab().active());
        // Escape, Enter and F10 are captured like any other key and do not close the dialog. The
        // last one, F10, is the name shown afterwards.
        for (const std::uint32_t key : {kKeyEscape, kKeyEnter, kKeyF10}) {
            sendKey(dlg, true, key);
            sendKey(dlg, false, key);
            QVERIFY(dlg->isVisible());
        }
        QCOMPARE(dlg->capturedKeyName(), qs(keyName(0x43, 1)));
        sendKey(dlg, true, kKeyB);
        sendKey(dlg, false, kKeyB);
        QCOMPARE(dlg->capturedKey(), 5);
        connect(dlg, &CDialogGetKey::keyConfirmed, this, [&](std::uint8_t u) { confirmed = u; });
        const QPoint ok = centre(dlg->layout().rect(CDialogGetKey::kConfirmEntry));
        // A mouse move is sent straight to the dialog, since it tracks which control is hovered
        // from move events.
        QMouseEvent move(QEvent::MouseMove, QPointF(ok), dlg->mapToGlobal(QPointF(ok)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(dlg, &move);
        QCOMPARE(dlg->hovered(), CDialogGetKey::kConfirmEntry);
        // The hovered control shows its down picture.
        const QImage look = dlg->render();
        const QImage down =
            QImage(QString::fromStdU16String((dataDir() / "skins" / "keyset_down.jpg").u16string()))
                .convertToFormat(QImage::Format_RGB32);
        // The point 50 pixels left of and 15 above the centre of the confirm control must equal
        // the same pixel of keyset_down.jpg.
        QCOMPARE(look.pixel(ok.x() - 50, ok.y() - 15), down.pixel(ok.x() - 50, ok.y() - 15));
        // Clicking confirm emits keyConfirmed with the captured key and closes the dialog, which
        // releases the keyboard grab.
        QTest::mouseClick(dlg, Qt::LeftButton, Qt::NoModifier, ok);
    });
    chooseInNextMenu({QStringLiteral("Modify  ")});
    QTest::mouseClick(steps->viewport(), Qt::RightButton, Qt::NoModifier,
                      steps->visualItemRect(steps->item(2)).center());
    QCOMPARE(confirmed, 5);
    QVERIFY(!page().keyboardGrab().active());
    QCOMPARE(steps->rowText(2), qs(keyName(5, 1)));
    QCOMPARE(steps->rowText(0), qs(keyName(4, 1)));
}

// Expand the group, pick a macro, TR, pick another macro, change page: the user's macros stay
// in the step list and in the group file, byte for byte, whatever the number of switches.
void MacroPageTest::languageSwitchKeepsTheUsersMacros() {
    constexpr std::size_t kTurkishButton = 18;
    constexpr std::size_t kEnglishButton = 19;
    constexpr std::size_t kMainPageTab = 9;
    // A file that cannot be opened reads as empty. That is why the snapshot is checked to be
    // non-empty before it is compared.
    const auto bytes = [](const std::filesystem::path& path) {
        QFile file(QString::fromStdU16String(path.u16string()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = bytes(groupFile());
    QVERIFY(!before.isEmpty());
    start();
    chooseMacro(0);
    const QStringList shown = rowTexts(page().stepList());

    click(centre(m_dlg->layouts().main.rect(kTurkishButton)));
    QCOMPARE(m_driver->state().language, 0);
    QCOMPARE(rowTexts(page().stepList()), shown);
    QCOMPARE(page().repeatBox()->text(), QStringLiteral("3"));
    QVERIFY(page().repeatBox()->isEnabled());
    QCOMPARE(editor().table().records[0].name(), std::u16string(u"AB"));

    CListBoxXI* groups = page().groupList();
    QTest::mouseClick(groups->viewport(), Qt::LeftButton, Qt::NoModifier,
                      groups->visualItemRect(groups->item(2)).center());
    // After the switch, the second macro's step is named in language 0.
    QCOMPARE(rowTexts(page().stepList()), QStringList{qs(keyName(5, 0))});
    // Three more switches end on English before leaving the page, which saves. The group file must
    // still match the snapshot byte for byte.
    for (const std::size_t button : {kEnglishButton, kTurkishButton, kEnglishButton}) {
        click(centre(m_dlg->layouts().main.rect(button)));
    }
    click(centre(m_dlg->layouts().main.rect(kMainPageTab)));
    QVERIFY(!page().shown());
    QCOMPARE(bytes(groupFile()), before);
    QVERIFY(m_messages.texts.isEmpty());
}

void MacroPageTest::keyCaptureDialogTakesKeysByPosition_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<uint>("keycode");
    QTest::addColumn<int>("usage");
    QTest::addColumn<QString>("name");
    // Each row is the language, the X keycode pressed, and the key and name the dialog must
    // capture for that position.
    QTest::newRow("Turkish ö (US comma)") << 0 << 59U << 0x36 << QStringLiteral("ö");
    QTest::newRow("Turkish * (US minus)") << 0 << 20U << 0x2D << QStringLiteral("-");
    QTest::newRow("Turkish , (US backslash)") << 0 << 51U << 0x32 << QStringLiteral(",");
    QTest::newRow("English grave") << 1 << 49U << 0x35 << qs(keyName(0x35, 1));
    QTest::newRow("ISO key, English") << 1 << 94U << 0x64 << QStringLiteral("OEM_102");
    QTest::newRow("ISO key, Turkish") << 0 << 94U << 0x64 << QStringLiteral("OEM_102");
}

void MacroPageTest::keyCaptureDialogTakesKeysByPosition() {
    QFETCH(int, language);
    QFETCH(uint, keycode);
    QFETCH(int, usage);
    QFETCH(QString, name);
    start(language);
    KeyboardGrab grab;
    // This dialog is opened directly with its own KeyboardGrab, without going through a menu.
    // Showing it makes that grab active.
    CDialogGetKey dlg({dataDir() / "skins", language, QStringLiteral("t"), 4, QStringLiteral("A")},
                      grab, m_messages, m_dlg.get());
    QVERIFY(dlg.initDialog());
    dlg.show();
    QVERIFY(grab.active());
    sendKey(&dlg, true, keycode);
    sendKey(&dlg, false, keycode);
    QCOMPARE(int{dlg.capturedKey()}, usage);
    QCOMPARE(dlg.capturedKeyName(), name);
    dlg.done(0);
}

void MacroPageTest::keyCaptureDialogWithoutItsSkinFile() {
    start();
    // Without the English skin file, initDialog fails, shows one message and never takes the grab.
    std::filesystem::remove(dataDir() / "skins" / "INI_EN" / "skin_keyset_en.ini");
    KeyboardGrab grab;
    CDialogGetKey dlg({dataDir() / "skins", 1, QStringLiteral("t"), 4, QStringLiteral("A")}, grab,
                      m_messages, m_dlg.get());
    QVERIFY(!dlg.initDialog());
    QCOMPARE(m_messages.texts, QStringList{QStringLiteral("找不到配置文件")});
    QVERIFY(!grab.active());
}

void MacroPageTest::listScrollBarsAreDarkWithAVisibleThumb() {
    start();
    CListBoxXI* steps = page().stepList();
    std::vector<std::pair<QString, int>> rows;
    // Sixty rows are more than the list can show, so the vertical scroll bar gets a range.
    // QTRY_VERIFY waits for the layout to catch up.
    for (int r = 0; r < 60; ++r) {
        rows.emplace_back(QStringLiteral("row %1").arg(r), 0);
    }
    steps->setRows(rows);
    QScrollBar* bar = steps->verticalScrollBar();
    QTRY_VERIFY(bar->maximum() > 0);
    bar->setValue(0);
    const QImage drawn = bar->grab().toImage();
    const auto rgb = [](const Rgb& c) { return qRgb(c.red, c.green, c.blue); };
    // The thumb at the top, the track at the bottom.
    QCOMPARE(drawn.pixel(drawn.width() / 2, 8) & 0xFFFFFFU, rgb(kListScrollThumb) & 0xFFFFFFU);
    QCOMPARE(drawn.pixel(drawn.width() / 2, drawn.height() - 3) & 0xFFFFFFU,
             rgb(kListScrollTrack) & 0xFFFFFFU);
}

void MacroPageTest::groupCommandsThatLoseMacrosAskFirst_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("answer");
    // Command ids passed straight to runCommand, one for each of the two group commands that must
    // ask first.
    constexpr int kResetAll = 32850;
    constexpr int kDeleteGroup = 32851;
    const auto confirm = int(ConfirmationAnswer::Confirm);
    const auto cancel = int(ConfirmationAnswer::Cancel);
    const auto escape = int(ConfirmationAnswer::Escape);
    QTest::newRow("reset all, confirm") << 1 << kResetAll << confirm;
    QTest::newRow("reset all, cancel") << 1 << kResetAll << cancel;
    QTest::newRow("reset all, Turkish, Escape") << 0 << kResetAll << escape;
    QTest::newRow("delete group, Turkish, confirm") << 0 << kDeleteGroup << confirm;
    QTest::newRow("delete group, cancel") << 1 << kDeleteGroup << cancel;
    QTest::newRow("delete group, Escape") << 1 << kDeleteGroup << escape;
}

void MacroPageTest::groupCommandsThatLoseMacrosAskFirst() {
    QFETCH(int, language);
    QFETCH(int, command);
    QFETCH(int, answer);
    start(language);
    CListBoxXI* groups = page().groupList();
    // The click on row 0 selects the Test group, which the delete command then acts on.
    QTest::mouseClick(groups->viewport(), Qt::LeftButton, Qt::NoModifier,
                      groups->visualItemRect(groups->item(0)).center());
    // The folder follows the language: 1 reads INI_EN and any other value reads INI_CN.
    const auto folder = dataDir() / "skins" / (language == 1 ? "INI_EN" : "INI_CN") / "macro";
    // Takes a snapshot of the exact bytes of every file in the folder, keyed by file name.
    const auto filesOf = [&folder] {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().filename().string()] =
                std::string(std::istreambuf_iterator<char>(in), {});
        }
        return files;
    };
    const auto before = filesOf();
    const QStringList rowsBefore = rowTexts(groups);

    const auto asked = std::make_shared<AskedQuestion>();
    // Arms the answer for the one question expected from the warning layout, and records how many
    // questions were asked and their text.
    answerNextQuestion(static_cast<ConfirmationAnswer>(answer), m_dlg->layouts().warning, asked);
    page().runCommand(command);
    QCOMPARE(asked->count, 1);
    const MessageId question =
        command == 32850 ? MessageId::ConfirmResetAllGroups : MessageId::ConfirmDeleteGroup;
    QCOMPARE(asked->text, qs(messageText(question, language)));
    // Cancel and Escape both leave every file and every group row exactly as before.
    if (static_cast<ConfirmationAnswer>(answer) != ConfirmationAnswer::Confirm) {
        QCOMPARE(filesOf(), before);
        QCOMPARE(rowTexts(page().groupList()), rowsBefore);
        return;
    }
    // Either way the Test group and its file are gone.
    QVERIFY(!std::filesystem::exists(folder / "Test.dat"));
    QVERIFY(!rowTexts(page().groupList()).contains(QStringLiteral("Test")));
    // Reset all still leaves a Gaming.dat in the folder, while Test.dat is gone.
    if (command == 32850) {
        QVERIFY(std::filesystem::exists(folder / "Gaming.dat"));
    }
}

// A full QApplication is needed, because these tests build, show and grab widgets.
QTEST_MAIN(MacroPageTest)
#include "macro_page_test.moc"
