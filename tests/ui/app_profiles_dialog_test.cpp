// "Profiles per program…": the entry of the window's right-click menu in both languages opens
// the dialog, and the dialog lists, adds and removes rules in the rules file, refusing a bad
// program with its reason and writing nothing then.
#include "core/driver/driver.h"
#include "core/settings/ini_file.h"
#include "support/recording_presenter.h"
#include "support/shipped_data.h"
#include "ui/app_profiles_dialog.h"
#include "ui/c_vel_tamsel_dlg.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

using namespace vel;

namespace {

// The whole file as raw bytes, so the tests can compare exact output, comment and unlisted rule
// included.
std::string bytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The row texts in list order.
QStringList rows(const QListWidget& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i) {
        texts << list.item(i)->text();
    }
    return texts;
}

} // namespace

class AppProfilesDialogTest : public QObject {
    Q_OBJECT
private slots:
    void listsAddsAndRemovesRules();
    void theWindowMenuOpensIt_data();
    void theWindowMenuOpensIt();
};

// The rules file starts with a comment and a rule bad=9 that the dialog does not list, yet both
// must survive every add and remove byte for byte. The dialog gets two recent programs and
// language 1, which the menu test's rows show is English.
void AppProfilesDialogTest::listsAddsAndRemovesRules() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::filesystem::path folder = dir.path().toStdString();
    const auto rulesFile = folder / "app_profiles.ini";
    std::ofstream(rulesFile, std::ios::binary) << "; mine\n[Programs]\nsteam=4\nbad=9\n";

    AppProfilesDialog dlg(folder, {"XEyes", "firefox"}, 1);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Profiles per program"));
    // The colours of the window's menus, not the desktop's.
    QCOMPARE(dlg.rulesList()->palette().color(QPalette::Base), QColor(0, 120, 153));
    QCOMPARE(dlg.palette().color(QPalette::WindowText), QColor(Qt::white));
    QCOMPARE(rows(*dlg.rulesList()), QStringList{QStringLiteral("steam=4")});
    QCOMPARE(dlg.programBox()->count(), 2);
    QCOMPARE(dlg.programBox()->itemText(1), QStringLiteral("firefox"));

    // Adding XEyes with profile 3 appends one line at the end of the file and one row to the list,
    // and clears the problem text.
    dlg.programBox()->setCurrentIndex(0);
    dlg.profileBox()->setValue(3);
    QTest::mouseClick(dlg.addButton(), Qt::LeftButton);
    QCOMPARE(rows(*dlg.rulesList()),
             (QStringList{QStringLiteral("steam=4"), QStringLiteral("XEyes=3")}));
    QCOMPARE(dlg.problemLabel()->text(), QString());
    QCOMPARE(bytesOf(rulesFile), std::string("; mine\n[Programs]\nsteam=4\nbad=9\nXEyes=3\n"));

    // Refused, with the reason, and the file stays as it was.
    for (const char* bad : {"a=b", "", " lead"}) {
        dlg.programBox()->setCurrentText(QString::fromUtf8(bad));
        QTest::mouseClick(dlg.addButton(), Qt::LeftButton);
        QVERIFY2(dlg.problemLabel()->text().startsWith(QStringLiteral("a program name")), bad);
        QCOMPARE(bytesOf(rulesFile), std::string("; mine\n[Programs]\nsteam=4\nbad=9\nXEyes=3\n"));
    }

    // Removing the first row drops only the steam line; the comment and bad=9 stay where they
    // were.
    dlg.rulesList()->setCurrentRow(0);
    QTest::mouseClick(dlg.removeButton(), Qt::LeftButton);
    QCOMPARE(rows(*dlg.rulesList()), QStringList{QStringLiteral("XEyes=3")});
    QCOMPARE(dlg.problemLabel()->text(), QString());
    QCOMPARE(bytesOf(rulesFile), std::string("; mine\n[Programs]\nbad=9\nXEyes=3\n"));
}

// One row per language: the VER_SEL value, the menu entry's text, the dialog's title and its add
// button's text.
void AppProfilesDialogTest::theWindowMenuOpensIt_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("add");
    QTest::newRow("English") << 1 << QStringLiteral("Profiles per program…")
                             << QStringLiteral("Profiles per program") << QStringLiteral("Add");
    QTest::newRow("Turkish") << 0 << QStringLiteral("Program profilleri…")
                             << QStringLiteral("Program profilleri") << QStringLiteral("Ekle");
}

// Builds the main window with device hooks that report a device and do nothing else, and a program
// hook giving xclock as the only recent program. It then right-clicks an empty point and walks
// through the menu and the dialog.
void AppProfilesDialogTest::theWindowMenuOpensIt() {
    QFETCH(int, language);
    QFETCH(QString, entry);
    QFETCH(QString, title);
    QFETCH(QString, add);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::filesystem::path data = dir.path().toStdString();
    copyShippedData(data);
    IniFile(data / "config.ini").writeInt(u"Init", u"VER_SEL", language);
    Driver driver(data);
    DeviceHooks hooks;
    hooks.discoverDevice = [] { return true; };
    hooks.applySettings = [] {};
    hooks.exitSequence = [] {};
    RecordingPresenter messages;
    CVEL_TamselDlg window(driver, hooks, messages);
    window.setAppProfileHooks(AppProfileHooks{[] { return std::vector<std::string>{"xclock"}; }});
    driver.setListener(&window);
    QVERIFY(window.initDialog());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    bool offered = false;
    QString shownTitle;
    QString shownAdd;
    QString recent;
    // The dialog is modal: it is looked at, then closed, from the event loop it runs.
    QTimer::singleShot(50, this, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            return;
        }
        for (QAction* action : menu->actions()) {
            if (action->text() == entry) {
                offered = true;
                menu->setActiveAction(action);
            }
        }
        QTimer::singleShot(50, this, [&] {
            auto* dlg = qobject_cast<AppProfilesDialog*>(QApplication::activeModalWidget());
            if (dlg != nullptr) {
                shownTitle = dlg->windowTitle();
                shownAdd = dlg->addButton()->text();
                recent = dlg->programBox()->itemText(0);
                dlg->reject();
            }
        });
        QTest::keyClick(menu, offered ? Qt::Key_Return : Qt::Key_Escape);
    });
    const QPoint empty(20, 660);
    QContextMenuEvent event(QContextMenuEvent::Mouse, empty, window.mapToGlobal(empty));
    QApplication::sendEvent(&window, &event);
    QVERIFY(offered);
    QCOMPARE(shownTitle, title);
    QCOMPARE(shownAdd, add);
    // The program hook's result appears as the first item of the program box.
    QCOMPARE(recent, QStringLiteral("xclock"));
    // The window is destroyed before the driver, so the driver's listener is cleared to leave it
    // no pointer to a destroyed window.
    window.runExitSequence();
    driver.setListener(nullptr);
}

QTEST_MAIN(AppProfilesDialogTest)
#include "app_profiles_dialog_test.moc"
