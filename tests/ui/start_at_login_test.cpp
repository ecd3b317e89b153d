// The window's "Start at login" entry: in the right-click menu of an empty area, in the
// language in force, saying what choosing it does, and it changes the autostart entry.
#include "core/driver/driver.h"
#include "core/settings/ini_file.h"
#include "support/recording_presenter.h"
#include "support/shipped_data.h"
#include "ui/c_vel_tamsel_dlg.h"
#include "ui/message_presenter.h"

#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <memory>

using namespace vel;

namespace {} // namespace

// A Qt Test case that drives the real dialog on a copied data folder; the dialog's autostart hooks
// read and write m_enabled and m_failure rather than a login entry.
class StartAtLoginTest : public QObject {
    Q_OBJECT
private slots:
    // Data rows for the test below: each gives the language number written to config.ini and the
    // entry's two texts, the first shown while autostart is off and the second while it is on.
    void entryFollowsAndChangesTheAutostartEntry_data();
    void entryFollowsAndChangesTheAutostartEntry();
    // When the set hook reports an error, the state stays off and exactly that error text reaches
    // the message presenter.
    void aFailedChangeIsShown();

private:
    // Builds a fresh data folder, driver and dialog, and shows the window; each test calls it
    // before rightClickChoosing.
    void start(int language);
    // Right-clicks an empty area and picks the action named choose; returns the texts the
    // menu offered.
    QStringList rightClickChoosing(const QString& choose);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Driver> m_driver;
    std::unique_ptr<CVEL_TamselDlg> m_dlg;
    // Collects message texts so a test can compare them instead of a box blocking it.
    RecordingPresenter m_messages;
    // The autostart state the dialog's hooks see; each test resets it before start.
    bool m_enabled = false;
    // When non-empty, the set hook returns this text as its error and leaves m_enabled unchanged.
    QString m_failure;
};

void StartAtLoginTest::start(int language) {
    // Assigning a new QTemporaryDir destroys the previous one, which removes the last test's
    // folder.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    const std::filesystem::path data = m_dir->path().toStdString();
    copyShippedData(data);
    // Written before the Driver is constructed on this folder, so the language is already in the
    // file it is given.
    IniFile(data / "config.ini").writeInt(u"Init", u"VER_SEL", language);
    m_driver = std::make_unique<Driver>(data);
    DeviceHooks hooks;
    // Device hooks that report a device found and do nothing on apply and exit, so the dialog
    // starts without hardware.
    hooks.discoverDevice = [] { return true; };
    hooks.applySettings = [] {};
    hooks.exitSequence = [] {};
    m_dlg = std::make_unique<CVEL_TamselDlg>(*m_driver, hooks, m_messages);
    // The getter returns m_enabled; the setter returns an empty string on success, or m_failure's
    // text without changing the state.
    m_dlg->setStartAtLoginHooks(StartAtLoginHooks{[this] { return m_enabled; },
                                                  [this](bool on) {
                                                      if (!m_failure.isEmpty()) {
                                                          return m_failure.toStdString();
                                                      }
                                                      m_enabled = on;
                                                      return std::string();
                                                  }});
    m_driver->setListener(m_dlg.get());
    QVERIFY(m_dlg->initDialog());
    m_dlg->show();
    // Waits for the window to be exposed, so the context menu event below reaches a window that is
    // on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get()));
}

QStringList StartAtLoginTest::rightClickChoosing(const QString& choose) {
    QStringList offered;
    // The menu runs its own event loop inside sendEvent below, so the choice is scheduled on a 50
    // ms timer that fires from that loop.
    QTimer::singleShot(50, this, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            return;
        }
        // When VEL_TEST_SHOTS names a folder, a picture of the menu is saved there by language,
        // e.g. menu-1.png for English.
        const QByteArray shots = qgetenv("VEL_TEST_SHOTS");
        if (!shots.isEmpty()) {
            menu->grab().save(QString::fromLocal8Bit(shots) +
                              QStringLiteral("/menu-%1.png").arg(m_driver->state().language));
        }
        QAction* chosen = nullptr;
        // Every action's text is collected, separators included, so the test can check the count
        // of four.
        for (QAction* action : menu->actions()) {
            offered << action->text();
            // An empty choose never matches, so the menu only closes after its texts are
            // collected.
            if (!choose.isEmpty() && action->text() == choose) {
                chosen = action;
            }
        }
        if (chosen == nullptr) {
            menu->close();
            return;
        }
        // Making the action active and pressing Return triggers it as a keyboard user would.
        menu->setActiveAction(chosen);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    // A point taken as free of controls; the event is sent synchronously, so offered is filled by
    // the time it returns.
    const QPoint empty(20, 660);
    QContextMenuEvent event(QContextMenuEvent::Mouse, empty, m_dlg->mapToGlobal(empty));
    QApplication::sendEvent(m_dlg.get(), &event);
    return offered;
}

void StartAtLoginTest::entryFollowsAndChangesTheAutostartEntry_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("on");
    QTest::addColumn<QString>("off");
    QTest::newRow("English") << 1 << QStringLiteral("Start at login")
                             << QStringLiteral("Do not start at login");
    QTest::newRow("Turkish") << 0 << QStringLiteral("Oturum açılınca başlat")
                             << QStringLiteral("Oturum açılınca başlatma");
}

void StartAtLoginTest::entryFollowsAndChangesTheAutostartEntry() {
    QFETCH(int, language);
    QFETCH(QString, on);
    QFETCH(QString, off);
    // Reset here because QtTest runs this function once per data row on the same object.
    m_enabled = false;
    m_failure.clear();
    start(language);
    // With autostart off, the second action shows the on text, and choosing it enables autostart.
    QStringList offered = rightClickChoosing(on);
    QCOMPARE(offered.size(), 4); // minimise, the entry, a separator, about
    QCOMPARE(offered.at(1), on);
    QVERIFY(m_enabled);
    // Now that autostart is on, the same slot shows the off text, and choosing it disables
    // autostart again.
    offered = rightClickChoosing(off);
    QCOMPARE(offered.at(1), off);
    QVERIFY(!m_enabled);
    // Neither change failed, so no message was shown.
    QVERIFY(m_messages.texts.isEmpty());
}

void StartAtLoginTest::aFailedChangeIsShown() {
    m_enabled = false;
    // Any non-empty text makes the setter fail.
    m_failure = QStringLiteral("/home/x/.config/autostart: Permission denied");
    start(1);
    rightClickChoosing(QStringLiteral("Start at login"));
    QVERIFY(!m_enabled);
    QCOMPARE(m_messages.texts, QStringList{m_failure});
}

QTEST_MAIN(StartAtLoginTest)
#include "start_at_login_test.moc"
