// The function menu cascade and the left-button warning, driven through the pointer on the
// shipped skin and macro files.
#include "core/driver/driver.h"
#include "core/macros/macro_editor.h"
#include "core/macros/macro_groups.h"
#include "core/settings/ini_file.h"
#include "core/skin/skin_loader.h"
#include "support/recording_presenter.h"
#include "support/shipped_data.h"
#include "ui/c_mac_sel_menu_dlg.h"
#include "ui/c_menu_dlg.h"
#include "ui/c_sub_menu_dlg.h"
#include "ui/c_vel_tamsel_dlg.h"
#include "ui/message_presenter.h"
#include "ui/skin_image.h"
#include "ui/skinned_controls.h"
#include "ui/warning_dlg.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <memory>

using namespace vel;

namespace {

template <typename Popup> QPoint rowCentre(const Popup& popup, int row) {
    return {popup.rowWidth() / 2, (row - 1) * popup.rowHeight() + popup.rowHeight() / 2};
}

// Pointer events go to the window itself: the offscreen platform's cursor would find whichever
// window it takes as the top one under the point.
void move(QWidget* w, QPoint at) {
    QTest::mouseMove(w->windowHandle(), at);
}
void press(QWidget* w, QPoint at) {
    QTest::mousePress(w->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}
void release(QWidget* w, QPoint at) {
    QTest::mouseRelease(w->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}
void click(QWidget* w, QPoint at) {
    move(w, at);
    press(w, at);
    release(w, at);
}

// A closed cascade's popups are destroyed by the main window's next paint, which the events of
// a click may already have run: a popup looked at after a click that closes it is held by a
// guard.
template <typename Popup> bool shown(const QPointer<Popup>& popup) {
    return !popup.isNull() && popup->isVisible();
}

} // namespace

class PopupMenusTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void functionMenuOpensBelowTheRow_data();
    void functionMenuOpensBelowTheRow();
    void directRowsAssignAndClose_data();
    void directRowsAssignAndClose();
    void groupRowsOpenTheirSubMenus_data();
    void groupRowsOpenTheirSubMenus();
    void enteringAtAGroupRowOpensItsSubMenu();
    void subMenuChoiceAssignsAndClosesTheCascade_data();
    void subMenuChoiceAssignsAndClosesTheCascade();
    void macroChoiceAssignsItsReference();
    void releasesOnNoRow();
    void groupWithoutMacrosShowsNoList();
    void leftButtonRule_data();
    void leftButtonRule();
    void warningCancelOpensNoMenu();
    void buttonDownOnTheMainWindowDestroysTheMenu();
    void screenReadersReachTheOpenCascadeFromTheWindow();
    void theNewestPopupHandsOnOrClosesTheCascade_data();
    void theNewestPopupHandsOnOrClosesTheCascade();
    void warningHoverAndRelease();
    void warningKeys_data();
    void warningKeys();

private:
    void start(int language = 1);
    void addFourthGroup();
    std::filesystem::path dataDir() const { return m_dir->path().toStdString(); }
    const SkinLayout& mainLayout() const { return m_dlg->layouts().main; }
    // Clicks the button's row; a warning is answered with `answer` when it comes.
    CMenuDlg* openMenu(int button, int answer = WarningDlg::kConfirm);
    CSubMenuDlg* hoverGroupRow(CMenuDlg* menu, int row);
    std::int32_t code(int button) const {
        return m_driver->profile().keyFunction[static_cast<std::size_t>(button)];
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Driver> m_driver;
    std::unique_ptr<CVEL_TamselDlg> m_dlg;
    RecordingPresenter m_messages;
    int m_applies = 0;
    int m_warnings = 0;
};

void PopupMenusTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    copyShippedData(dataDir());
    m_applies = 0;
    m_warnings = 0;
}

void PopupMenusTest::cleanup() {
    m_dlg.reset();
    m_driver.reset();
    m_dir.reset();
}

void PopupMenusTest::start(int language) {
    IniFile(dataDir() / "config.ini").writeInt(u"Init", u"VER_SEL", language);
    m_driver = std::make_unique<Driver>(dataDir());
    DeviceHooks hooks;
    hooks.discoverDevice = [] { return true; };
    hooks.applySettings = [this] { ++m_applies; };
    hooks.loadMacros = [this] { m_driver->loadMacros(); };
    m_dlg = std::make_unique<CVEL_TamselDlg>(*m_driver, hooks, m_messages);
    m_driver->setListener(m_dlg.get());
    QVERIFY(m_dlg->initDialog());
    m_dlg->move(100, 300);
    m_dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get()));
}

void PopupMenusTest::addFourthGroup() {
    const std::filesystem::path macro = dataDir() / "skins" / "INI_EN" / "macro";
    std::filesystem::copy_file(macro / "Text.dat", macro / "Fourth.dat");
    IniFile list(macro / "macroGrp.ini");
    list.writeInt(u"MACRO_GROUP_NUM", u"macGrpNum", 4);
    list.writeString(u"MACRO_GROUP_NAME", u"3", u"Fourth");
}

CMenuDlg* PopupMenusTest::openMenu(int button, int answer) {
    // The warning runs modally inside the click: a timer answers it.
    QTimer answerer;
    answerer.setInterval(5);
    connect(&answerer, &QTimer::timeout, this, [this, answer, &answerer] {
        if (auto* warning = qobject_cast<WarningDlg*>(QApplication::activeModalWidget())) {
            ++m_warnings;
            warning->done(answer);
            answerer.stop();
        }
    });
    answerer.start();
    click(m_dlg.get(), centre(mainLayout().rect(static_cast<std::size_t>(25 + button))));
    CMenuDlg* menu = m_dlg->popups().functionMenu();
    if (menu != nullptr && !QTest::qWaitForWindowExposed(menu)) {
        return nullptr;
    }
    return menu;
}

CSubMenuDlg* PopupMenusTest::hoverGroupRow(CMenuDlg* menu, int row) {
    move(menu, rowCentre(*menu, row));
    return menu->subMenu();
}

void PopupMenusTest::functionMenuOpensBelowTheRow_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("row3");
    QTest::newRow("English") << 1 << QStringLiteral("Middle click");
    QTest::newRow("Turkish") << 0 << QString();
}

void PopupMenusTest::functionMenuOpensBelowTheRow() {
    QFETCH(int, language);
    QFETCH(QString, row3);
    start(language);
    CMenuDlg* menu = openMenu(1);
    QVERIFY(menu != nullptr);
    QCOMPARE(m_warnings, 0);
    QVERIFY(menu->isVisible());
    QCOMPARE(menu->windowTitle(), QStringLiteral("MainMenuDlg"));
    const SkinRect row = mainLayout().rect(26);
    QCOMPARE(menu->pos(), m_dlg->pos() + QPoint(row.x, row.y + row.height));
    QCOMPARE(menu->size(), QSize(300, 300));
    // Ten rows of a tenth of the mask and the line below them.
    QCOMPARE(menu->mask().boundingRect(),
             QRect(0, 0, menu->rowWidth(), 10 * menu->rowHeight() + 1));
    QCOMPARE(m_driver->functionNames().entry(3).empty(), false);
    if (!row3.isEmpty()) {
        QCOMPARE(QString::fromStdU16String(m_driver->functionNames().entry(3)), row3);
    }
    // The hovered row takes its band from the over picture, the pressed one from the down one.
    const QImage rest = menu->render();
    move(menu, rowCentre(*menu, 2));
    QCOMPARE(menu->hoveredRow(), 2);
    const QImage hovered = menu->render();
    press(menu, rowCentre(*menu, 8));
    move(menu, rowCentre(*menu, 8));
    const QPoint probe(3, menu->rowHeight() + 3);
    QVERIFY(rest.pixel(probe) != hovered.pixel(probe));
    const QPoint pressedProbe(3, 7 * menu->rowHeight() + 3);
    QVERIFY(menu->pressed());
    QVERIFY(menu->render().pixel(pressedProbe) != hovered.pixel(pressedProbe));
    release(menu, rowCentre(*menu, 8));
}

void PopupMenusTest::directRowsAssignAndClose_data() {
    QTest::addColumn<int>("row");
    for (int row = 1; row <= 6; ++row) {
        QTest::addRow("row %d", row) << row;
    }
}

void PopupMenusTest::directRowsAssignAndClose() {
    QFETCH(int, row);
    start();
    CMenuDlg* menu = openMenu(2);
    QVERIFY(menu != nullptr);
    // Taken before the click: the events the click's helpers process may delete the menu.
    QPointer<CMenuDlg> gone(menu);
    click(menu, rowCentre(*menu, row));
    QCOMPARE(code(2), row);
    QVERIFY(m_dlg->popups().functionMenu() == nullptr);
    QTRY_VERIFY(gone.isNull());
    // Nothing is sent or saved until apply or save.
    QCOMPARE(m_applies, 1);
    QCOMPARE(IniFile(dataDir() / "config.ini").readInt(u"Config1", u"K2", 4), 3);
    QVERIFY(openMenu(2) != nullptr);
}

void PopupMenusTest::groupRowsOpenTheirSubMenus_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("fourGroups");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("topInRows");
    QTest::newRow("device functions") << 7 << false << 6 << 1;
    QTest::newRow("media") << 8 << false << 10 << -2;
    QTest::newRow("three macro groups") << 9 << false << 3 << 6;
    QTest::newRow("four macro groups") << 9 << true << 4 << 5;
    QTest::newRow("built-in macros") << 10 << false << 8 << 2;
}

void PopupMenusTest::groupRowsOpenTheirSubMenus() {
    QFETCH(int, row);
    QFETCH(bool, fourGroups);
    QFETCH(int, rows);
    QFETCH(int, topInRows);
    if (fourGroups) {
        addFourthGroup();
    }
    start();
    CMenuDlg* menu = openMenu(3);
    CSubMenuDlg* sub = hoverGroupRow(menu, row);
    QVERIFY(sub != nullptr);
    QVERIFY(sub->isVisible());
    QCOMPARE(sub->windowTitle(), QStringLiteral("SubMenuDlg"));
    QCOMPARE(sub->group(), row);
    QCOMPARE(sub->rowCount(), rows);
    QCOMPARE(sub->mask().boundingRect(), QRect(0, 0, sub->rowWidth(), rows * sub->rowHeight() + 1));
    QCOMPARE(sub->pos(), menu->pos() + QPoint(menu->rowWidth(), topInRows * menu->rowHeight()));
    // Another group row replaces it; a function row closes it.
    QPointer<CSubMenuDlg> first(sub);
    const int other = row == 7 ? 10 : 7;
    CSubMenuDlg* next = hoverGroupRow(menu, other);
    QVERIFY(next != nullptr && next != sub);
    QTRY_VERIFY(first.isNull());
    QVERIFY(hoverGroupRow(menu, 3) == nullptr);
}

void PopupMenusTest::enteringAtAGroupRowOpensItsSubMenu() {
    start();
    CMenuDlg* menu = openMenu(3);
    QVERIFY(menu != nullptr);
    // A compositor may say only where the pointer entered, with no move until it moves again.
    const QPoint row = rowCentre(*menu, 7);
    QEnterEvent enter(row, row, menu->mapToGlobal(row));
    QApplication::sendEvent(menu, &enter);
    QCOMPARE(menu->hoveredRow(), 7);
    QVERIFY(menu->subMenu() != nullptr);
    QVERIFY(menu->subMenu()->isVisible());
}

void PopupMenusTest::subMenuChoiceAssignsAndClosesTheCascade_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("code");
    QTest::newRow("report rate") << 1 << 7 << 4 << 14;
    QTest::newRow("last media key") << 1 << 8 << 10 << 30;
    QTest::newRow("first built-in macro") << 1 << 10 << 1 << 31;
    QTest::newRow("Turkish media key") << 0 << 8 << 1 << 21;
}

void PopupMenusTest::subMenuChoiceAssignsAndClosesTheCascade() {
    QFETCH(int, language);
    QFETCH(int, group);
    QFETCH(int, row);
    QFETCH(int, code);
    start(language);
    CMenuDlg* menu = openMenu(4);
    CSubMenuDlg* sub = hoverGroupRow(menu, group);
    QVERIFY(sub != nullptr);
    QPointer<CMenuDlg> menuAlive(menu);
    QPointer<CSubMenuDlg> subAlive(sub);
    click(sub, rowCentre(*sub, row));
    QCOMPARE(this->code(4), code);
    QVERIFY(!shown(subAlive));
    QVERIFY(!shown(menuAlive));
    // The main window's paint honoured the close request.
    QVERIFY(m_dlg->popups().functionMenu() == nullptr);
    QTRY_VERIFY(menuAlive.isNull() && subAlive.isNull());
    CMenuDlg* fresh = openMenu(4);
    QVERIFY(fresh != nullptr && fresh->isVisible());
    QCOMPARE(fresh->hoveredRow(), kNoHit);
}

void PopupMenusTest::macroChoiceAssignsItsReference() {
    start();
    CMenuDlg* menu = openMenu(5);
    CSubMenuDlg* groups = hoverGroupRow(menu, 9);
    QVERIFY(groups != nullptr);
    move(groups, rowCentre(*groups, 2));
    CMacSelMenuDlg* list = groups->macroList();
    QVERIFY(list != nullptr);
    QCOMPARE(list->groupIndex(), 1);
    QCOMPARE(list->rowCount(), 5);
    // The list's last row lines up with the group's row.
    QCOMPARE(list->pos(),
             groups->pos() + QPoint(groups->rowWidth(), (2 - 5) * groups->rowHeight()));
    // A release on a group row chooses nothing.
    click(groups, rowCentre(*groups, 2));
    QVERIFY(groups->isVisible());
    QCOMPARE(groups->macroList(), list);
    const QPointer<QWidget> listAlive(list);
    const QPointer<QWidget> groupsAlive(groups);
    const QPointer<QWidget> menuAlive(menu);
    click(list, rowCentre(*list, 3));
    QCOMPARE(code(5), 514);
    QCOMPARE(QString::fromStdU16String(m_driver->functionName(514)),
             QString::fromStdU16String(m_driver->macroEditor()->groups().macroName(1, 2)));
    QVERIFY(!shown(listAlive) && !shown(groupsAlive) && !shown(menuAlive));
    QVERIFY(m_dlg->popups().functionMenu() == nullptr);
}

void PopupMenusTest::releasesOnNoRow() {
    start();
    const std::int32_t before = code(3);
    // Row 8 of the function menu and the line below its last row: nothing, the menu stays.
    CMenuDlg* menu = openMenu(3);
    for (const QPoint at : {rowCentre(*menu, 8), QPoint(10, 10 * menu->rowHeight())}) {
        click(menu, at);
        QCOMPARE(code(3), before);
        QVERIFY(menu->isVisible());
        QCOMPARE(m_dlg->popups().functionMenu(), menu);
    }
    // The line below a sub-menu's last row: nothing, the sub-menu stays.
    CSubMenuDlg* sub = hoverGroupRow(menu, 7);
    click(sub, QPoint(10, 6 * sub->rowHeight()));
    QCOMPARE(code(3), before);
    QVERIFY(sub->isVisible());
    // The line below a macro list's last row: nothing is assigned, the cascade closes.
    CSubMenuDlg* groups = hoverGroupRow(menu, 9);
    move(groups, rowCentre(*groups, 3));
    CMacSelMenuDlg* list = groups->macroList();
    QVERIFY(list != nullptr);
    const QPointer<QWidget> listAlive(list);
    const QPointer<QWidget> menuAlive(menu);
    click(list, QPoint(10, list->rowCount() * list->rowHeight()));
    QCOMPARE(code(3), before);
    QVERIFY(!shown(listAlive) && !shown(menuAlive));
}

void PopupMenusTest::groupWithoutMacrosShowsNoList() {
    IniFile(dataDir() / "skins" / "INI_EN" / "macro" / "Text.dat")
        .writeInt(u"Macros", u"macroNum", 0);
    start();
    CMenuDlg* menu = openMenu(3);
    CSubMenuDlg* groups = hoverGroupRow(menu, 9);
    move(groups, rowCentre(*groups, 3));
    CMacSelMenuDlg* list = groups->macroList();
    QVERIFY(list != nullptr);
    QCOMPARE(list->rowCount(), 0);
    QCOMPARE(list->areaHeight(), 0);
    QVERIFY(!list->isVisible());
}

void PopupMenusTest::leftButtonRule_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("macro");
    QTest::addColumn<int>("expectedCode");
    QTest::addColumn<int>("leftButtonOn");
    // Button 0 holds the only left click in the shipped profile.
    QTest::newRow("function 3 on the only left button") << 0 << false << 3 << 1;
    QTest::newRow("macro on the last button, the only left button") << 7 << true << 1 << 7;
}

void PopupMenusTest::leftButtonRule() {
    QFETCH(int, button);
    QFETCH(bool, macro);
    QFETCH(int, expectedCode);
    QFETCH(int, leftButtonOn);
    start();
    QCOMPARE(m_driver->state().keyCount, 8);
    if (button == 7) {
        m_driver->editProfile([](SettingsProfile& p) {
            p.keyFunction[0] = 2;
            p.keyFunction[7] = 1;
        });
    }
    CMenuDlg* menu = openMenu(button);
    QCOMPARE(m_warnings, 1);
    QVERIFY(menu != nullptr);
    if (macro) {
        CSubMenuDlg* groups = hoverGroupRow(menu, 9);
        move(groups, rowCentre(*groups, 1));
        click(groups->macroList(), rowCentre(*groups->macroList(), 1));
    } else {
        click(menu, rowCentre(*menu, 3));
    }
    QCOMPARE(code(button), expectedCode);
    QCOMPARE(code(leftButtonOn), 1);
}

void PopupMenusTest::warningCancelOpensNoMenu() {
    start();
    QVERIFY(openMenu(0, WarningDlg::kCancel) == nullptr);
    QCOMPARE(m_warnings, 1);
    // Any other ending opens it.
    QVERIFY(openMenu(0, 0) != nullptr);
    QCOMPARE(m_warnings, 2);
}

void PopupMenusTest::buttonDownOnTheMainWindowDestroysTheMenu() {
    start();
    CMenuDlg* menu = openMenu(3);
    QPointer<CMenuDlg> alive(menu);
    click(m_dlg.get(), centre(mainLayout().rect(10)));
    QVERIFY(m_dlg->popups().functionMenu() == nullptr);
    QTRY_VERIFY(alive.isNull());
}

namespace {

// The child of `parent` named `name`, checked to name `parent` as its own parent and to stand at
// the index `parent` gives it: what a screen reader walking the tree down from the window needs.
QAccessibleInterface* namedChild(QAccessibleInterface* parent, const QString& name) {
    for (int i = 0; i < parent->childCount(); ++i) {
        QAccessibleInterface* child = parent->child(i);
        if (child != nullptr && child->text(QAccessible::Name) == name) {
            return child->parent() == parent && parent->indexOfChild(child) == i ? child : nullptr;
        }
    }
    return nullptr;
}

} // namespace

void PopupMenusTest::screenReadersReachTheOpenCascadeFromTheWindow() {
    installSkinnedAccessibility();
    start();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(m_dlg.get());
    QVERIFY(window != nullptr);
    const int closedCount = window->childCount();
    QVERIFY(namedChild(window, QStringLiteral("MainMenuDlg")) == nullptr);

    CMenuDlg* menu = openMenu(2);
    QVERIFY(menu != nullptr);
    QCOMPARE(window->childCount(), closedCount + 1);
    QAccessibleInterface* menuObject = namedChild(window, QStringLiteral("MainMenuDlg"));
    QVERIFY(menuObject != nullptr);
    for (const QString& row : {QStringLiteral("Left click"), QStringLiteral("Mouse functions"),
                               QStringLiteral("Built-in macros")}) {
        QVERIFY2(namedChild(menuObject, row) != nullptr, qPrintable(row));
    }
    // A sub-menu hangs below the menu that opened it, not below the main window.
    QVERIFY(hoverGroupRow(menu, 10) != nullptr);
    QAccessibleInterface* subObject = namedChild(menuObject, QStringLiteral("SubMenuDlg"));
    QVERIFY(subObject != nullptr);
    QVERIFY(namedChild(window, QStringLiteral("SubMenuDlg")) == nullptr);
    QVERIFY(subObject->childCount() > 0);

    // Closed, the cascade is gone from the tree with the popups still alive until deleted.
    m_dlg->popups().destroyFunctionMenu();
    QCOMPARE(window->childCount(), closedCount);
    QVERIFY(namedChild(window, QStringLiteral("MainMenuDlg")) == nullptr);
}

void PopupMenusTest::theNewestPopupHandsOnOrClosesTheCascade_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("cascadeStays");
    QTest::addColumn<int>("assigned");
    QTest::addColumn<int>("page");
    QTest::newRow("Escape") << QStringLiteral("escape") << false << 4 << 0;
    QTest::newRow("Escape at the main window")
        << QStringLiteral("escape at main") << false << 4 << 0;
    QTest::newRow("a press outside the program") << QStringLiteral("outside") << false << 4 << 0;
    QTest::newRow("a press on a tab of the main window")
        << QStringLiteral("tab") << false << 4 << 1;
    QTest::newRow("a click on a row of the function menu")
        << QStringLiteral("menu row") << false << 2 << 0;
    QTest::newRow("a move onto another group row") << QStringLiteral("group row") << true << 4 << 0;
}

// While a sub-menu is open it is the popup that gets every pointer event of the program (as
// under a popup grab): it hands each to the popup or window under the pointer, and a press
// that lands on no popup closes the whole cascade.
void PopupMenusTest::theNewestPopupHandsOnOrClosesTheCascade() {
    QFETCH(QString, action);
    QFETCH(bool, cascadeStays);
    QFETCH(int, assigned);
    QFETCH(int, page);
    start();
    CMenuDlg* menu = openMenu(3);
    QVERIFY(menu != nullptr);
    CSubMenuDlg* sub = hoverGroupRow(menu, 7);
    QVERIFY(sub != nullptr);
    QCOMPARE(QApplication::activePopupWidget(), sub);
    QPointer<CMenuDlg> menuAlive(menu);
    QPointer<CSubMenuDlg> subAlive(sub);
    // Every event goes to the sub-menu's window, in its coordinates.
    const auto at = [sub](QWidget* owner, QPoint pos) {
        return sub->mapFromGlobal(owner->mapToGlobal(pos));
    };
    if (action == QLatin1String("escape")) {
        QTest::keyClick(sub, Qt::Key_Escape);
    } else if (action == QLatin1String("escape at main")) {
        // A key pressed at once after the cascade appears may still reach the main window's
        // surface: a compositor hands the keyboard to a new popup only once it has mapped it.
        QTest::keyClick(m_dlg->windowHandle(), Qt::Key_Escape);
    } else if (action == QLatin1String("outside")) {
        press(sub, at(m_dlg.get(), QPoint(-60, -60)));
    } else if (action == QLatin1String("tab")) {
        press(sub, at(m_dlg.get(), centre(mainLayout().rect(10))));
    } else if (action == QLatin1String("menu row")) {
        // The move reaches the function menu, whose function row closes the sub-menu: the
        // menu is the newest popup again and takes the click itself.
        move(sub, at(menu, rowCentre(*menu, 2)));
        QCOMPARE(QApplication::activePopupWidget(), menu);
        press(menu, rowCentre(*menu, 2));
        release(menu, rowCentre(*menu, 2));
    } else {
        move(sub, at(menu, rowCentre(*menu, 10)));
    }
    QCOMPARE(m_dlg->popups().functionMenu() != nullptr, cascadeStays);
    QCOMPARE(code(3), assigned);
    QCOMPARE(int(m_dlg->currentPage()), page);
    if (cascadeStays) {
        QVERIFY(menu->subMenu() != nullptr && menu->subMenu()->group() == 10);
        QTRY_VERIFY(subAlive.isNull());
    } else {
        QVERIFY(!m_dlg->pressed() || action == QLatin1String("tab"));
        QTRY_VERIFY(menuAlive.isNull() && subAlive.isNull());
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
    }
}

void PopupMenusTest::warningHoverAndRelease() {
    start();
    const SkinLayout& layout = m_dlg->layouts().warning;
    WarningDlg dlg(layout, m_dlg->pictures(), m_driver->state().skinFolder, QPoint(120, 140),
                   m_dlg.get());
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.pos(), QPoint(120, 140));
    QVERIFY(!dlg.shape().isEmpty());
    QCOMPARE(
        dlg.size(),
        loadSkinImage(m_driver->state().skinFolder, QStringLiteral("warning_mask.jpg")).size());
    QVERIFY(!dlg.shape().contains(QPoint(0, 0)));
    const QPoint confirm = centre(layout.rect(0));
    const QPoint cancel = centre(layout.rect(1));
    move(&dlg, confirm);
    QCOMPARE(dlg.hoveredControl(), WarningDlg::kConfirm);
    QTRY_VERIFY(dlg.paintCount() > 0);
    QTest::qWait(20);
    const int paints = dlg.paintCount();
    move(&dlg, cancel);
    QCOMPARE(dlg.hoveredControl(), WarningDlg::kCancel);
    QTRY_COMPARE(dlg.paintCount(), paints + 1);
    QTest::qWait(20);
    QCOMPARE(dlg.paintCount(), paints + 1);
    // The over picture shows on the hovered control only.
    const QImage over = dlg.render();
    const QPoint cancelCorner(layout.rect(1).x + 2, layout.rect(1).y + 2);
    const QPoint confirmCorner(layout.rect(0).x + 2, layout.rect(0).y + 2);
    move(&dlg, QPoint(5, dlg.height() / 2));
    const QImage rest = dlg.render();
    QVERIFY(over.pixel(cancelCorner) != rest.pixel(cancelCorner));
    QCOMPARE(over.pixel(confirmCorner), rest.pixel(confirmCorner));

    // Pressed on confirm, released on the background: nothing.
    press(&dlg, confirm);
    move(&dlg, QPoint(dlg.width() / 2, dlg.height() - 70));
    release(&dlg, QPoint(dlg.width() / 2, dlg.height() - 70));
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.result(), 0);
    // Pressed on cancel, released on confirm: nothing either, and a release without a press
    // (the click that opened the dialog) answers nothing.
    press(&dlg, cancel);
    move(&dlg, confirm);
    release(&dlg, confirm);
    release(&dlg, confirm);
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.result(), 0);
    // Pressed and released on confirm: confirm.
    press(&dlg, confirm);
    release(&dlg, confirm);
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), WarningDlg::kConfirm);
}

void PopupMenusTest::warningKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    QTest::newRow("Escape") << int(Qt::Key_Escape) << WarningDlg::kCancel;
    QTest::newRow("Enter") << int(Qt::Key_Return) << WarningDlg::kConfirm;
}

void PopupMenusTest::warningKeys() {
    QFETCH(int, key);
    QFETCH(int, result);
    start();
    WarningDlg dlg(m_dlg->layouts().warning, m_dlg->pictures(), m_driver->state().skinFolder,
                   QPoint(0, 0), m_dlg.get());
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QTest::keyClick(&dlg, static_cast<Qt::Key>(key));
    QCOMPARE(dlg.result(), result);
}

QTEST_MAIN(PopupMenusTest)
#include "popup_menus_test.moc"
