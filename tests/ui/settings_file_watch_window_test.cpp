// The main window beside another program on the same data folder: it follows config.ini while
// it holds no unsaved edit, and its Save and Apply write only the keys changed in it, so a key
// vel-tamsel-ctl set meanwhile keeps its value. A write that fails is shown and the edits stay.
#include "../core/settings/counting_data_file_reader.h"
#include "core/device/recording_pointer_settings.h"
#include "core/device/simulated_mouse.h"
#include "core/device/sleeper.h"
#include "core/driver/driver.h"
#include "core/settings/ini_file.h"
#include "support/recording_presenter.h"
#include "support/shipped_data.h"
#include "ui/c_vel_tamsel_dlg.h"

#include <QFileSystemWatcher>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <memory>

#include <sys/stat.h>

using namespace vel;

namespace {

constexpr int kSave = 0;
constexpr int kApply = 3;

class NoSleep final : public Sleeper {
public:
    void sleepFor(std::chrono::milliseconds) override {}
};

} // namespace

class SettingsFileWatchWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void anOutsideChangeIsShownWhileNothingIsEdited();
    void theStartReadsEachFileOnceAndItsOwnWriteIsNotReadBack();
    void saveAndApplyKeepTheKeysTheyDidNotChange_data();
    void saveAndApplyKeepTheKeysTheyDidNotChange();
    void aFailedSaveIsShownAndKeepsTheEdits();

private:
    void start();
    void click(int mainEntry);
    void ctlSet(const QString& assignment);
    int fileValue(const char16_t* section, const char16_t* key) const {
        return IniFile(configPath()).readInt(section, key, 9);
    }
    std::filesystem::path dataDir() const { return m_dir->path().toStdString(); }
    std::filesystem::path configPath() const { return dataDir() / "config.ini"; }
    std::u16string section() const {
        return u"Config" + std::u16string(1, static_cast<char16_t>(u'0' + m_profile));
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    SimulatedMouse m_mouse;
    RecordingPointerSettings m_pointer;
    NoSleep m_sleeper;
    std::unique_ptr<Driver> m_driver;
    std::unique_ptr<CVEL_TamselDlg> m_dlg;
    RecordingPresenter m_messages;
    int m_profile = 0;
};

void SettingsFileWatchWindowTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    std::filesystem::copy(VEL_DATA_BUILD_DIR, dataDir(), std::filesystem::copy_options::recursive);
    m_messages.texts.clear();
}

void SettingsFileWatchWindowTest::cleanup() {
    if (m_driver) {
        m_driver->setListener(nullptr);
        m_driver->link().close();
    }
    m_dlg.reset();
    m_driver.reset();
    m_dir.reset();
}

void SettingsFileWatchWindowTest::start() {
    m_driver = std::make_unique<Driver>(dataDir());
    m_driver->connectPorts(DriverPorts{m_mouse, m_pointer, nullptr, nullptr, {}, &m_sleeper});
    DeviceHooks hooks;
    hooks.discoverDevice = [this] { return m_driver->discoverDevice() != 0; };
    hooks.applySettings = [this] { m_driver->applySettings(); };
    hooks.loadMacros = [this] { m_driver->loadMacros(); };
    m_dlg = std::make_unique<CVEL_TamselDlg>(*m_driver, hooks, m_messages);
    m_driver->setListener(m_dlg.get());
    QVERIFY(m_dlg->initDialog());
    m_dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get()));
    m_profile = m_driver->state().currentProfile;
    QVERIFY(m_profile >= 1 && m_profile <= 5);
}

void SettingsFileWatchWindowTest::click(int mainEntry) {
    const QPoint at = centre(m_dlg->layouts().main.rect(static_cast<std::size_t>(mainEntry)));
    QTest::mouseMove(m_dlg.get(), at);
    QTest::mousePress(m_dlg.get(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(m_dlg.get(), Qt::LeftButton, Qt::NoModifier, at);
}

void SettingsFileWatchWindowTest::ctlSet(const QString& assignment) {
    QProcess ctl;
    ctl.start(QStringLiteral(VEL_CTL_BIN),
              {QStringLiteral("--data-dir"), m_dir->path(), QStringLiteral("set"),
               QStringLiteral("--profile"), QString::number(m_profile), assignment});
    QVERIFY(ctl.waitForFinished());
    QCOMPARE(ctl.exitCode(), 0);
}

void SettingsFileWatchWindowTest::anOutsideChangeIsShownWhileNothingIsEdited() {
    start();
    QVERIFY(!m_driver->hasUnsavedEdits());
    ctlSet(QStringLiteral("fire_time=123"));
    QTRY_COMPARE(m_driver->profile().fireTime, 123);
    QVERIFY(!m_driver->hasUnsavedEdits());
}

void SettingsFileWatchWindowTest::theStartReadsEachFileOnceAndItsOwnWriteIsNotReadBack() {
    CountingDataFileReader reader;
    start();
    // The start's apply wrote config.ini; the window's watch sees that write before this one
    // (one watch's changes come in order), so once the window shows the other program's
    // change it has been told of its own write too.
    ctlSet(QStringLiteral("fire_time=123"));
    QTRY_COMPARE(m_driver->profile().fireTime, 123);
    const auto reads = reader.all();
    QVERIFY(reads.size() > 5);
    for (const auto& [file, count] : reads) {
        // config.ini: the start's read, its apply's read under the file's lock, and the other
        // program's change, once however many changes of the folder its write made.
        const int expected = file == configPath().lexically_normal().string() ? 3 : 1;
        QVERIFY2(count == expected,
                 qPrintable(QStringLiteral("%1 read %2 times").arg(file.c_str()).arg(count)));
    }
}

void SettingsFileWatchWindowTest::saveAndApplyKeepTheKeysTheyDidNotChange_data() {
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("outside");
    QTest::addColumn<int>("fireTime"); // FIRE_TIME afterwards
    // The window changes the lighting mode and, in the last rows, FIRE_TIME too.
    QTest::addColumn<bool>("windowSetsFireTime");
    QTest::newRow("save, other key") << kSave << QStringLiteral("fire_time=123") << 123 << false;
    QTest::newRow("apply, other key") << kApply << QStringLiteral("fire_time=123") << 123 << false;
    QTest::newRow("save, same key") << kSave << QStringLiteral("fire_time=123") << 222 << true;
    QTest::newRow("apply, same key") << kApply << QStringLiteral("fire_time=123") << 222 << true;
}

void SettingsFileWatchWindowTest::saveAndApplyKeepTheKeysTheyDidNotChange() {
    QFETCH(int, button);
    QFETCH(QString, outside);
    QFETCH(int, fireTime);
    QFETCH(bool, windowSetsFireTime);
    start();
    const std::uint8_t lighting = m_driver->profile().lightingMode == 2 ? 1 : 2;
    m_driver->editProfile([&](SettingsProfile& profile) {
        profile.lightingMode = lighting;
        if (windowSetsFireTime) {
            profile.fireTime = 222;
        }
    });
    const int wheelBefore = fileValue(section().c_str(), u"WHEEL_SPEED");
    // A watch of the test's own on the folder: once it has seen the change, so has the window's.
    QFileSystemWatcher seen({m_dir->path()});
    QSignalSpy changed(&seen, &QFileSystemWatcher::directoryChanged);
    ctlSet(outside);
    QCOMPARE(fileValue(section().c_str(), u"FIRE_TIME"), 123);
    QTRY_VERIFY(changed.count() > 0);
    QCoreApplication::processEvents();
    // The change is seen, but the window's unsaved edit is not dropped for it.
    QCOMPARE(m_driver->profile().lightingMode, lighting);
    QVERIFY(m_driver->hasUnsavedEdits());

    click(button);
    QVERIFY(m_messages.texts.isEmpty());
    QCOMPARE(fileValue(section().c_str(), u"FIRE_TIME"), fireTime);
    QCOMPARE(fileValue(section().c_str(), u"LED_STATUS"), int(lighting));
    QCOMPARE(fileValue(section().c_str(), u"WHEEL_SPEED"), wheelBefore);
    // The window now shows the file as it is: its own edits and the other program's.
    QCOMPARE(m_driver->profile().fireTime, fireTime);
    QVERIFY(!m_driver->hasUnsavedEdits());
    if (button == kApply) {
        QCOMPARE(fileValue(u"Config6", u"FIRE_TIME"), fireTime);
        QCOMPARE(fileValue(u"Config6", u"LED_STATUS"), int(lighting));
        // The mouse keeps the interval in its 8 ms unit.
        QCOMPARE(int(m_mouse.state().fireTime), fireTime / 8 * 8);
    }
}

void SettingsFileWatchWindowTest::aFailedSaveIsShownAndKeepsTheEdits() {
    start();
    m_driver->editProfile([](SettingsProfile& profile) { profile.fireTime = 77; });
    // A FIFO in config.ini's place refuses every write, whoever runs the test.
    std::filesystem::rename(configPath(), dataDir() / "config.kept");
    QCOMPARE(::mkfifo(configPath().c_str(), 0600), 0);
    for (const int button : {kSave, kApply}) {
        m_messages.texts.clear();
        click(button);
        QTRY_COMPARE(m_messages.texts.size(), 1);
        QVERIFY2(
            m_messages.texts.front().contains(QStringLiteral("config.ini is not a regular file")),
            qPrintable(m_messages.texts.front()));
        QCOMPARE(m_driver->profile().fireTime, 77);
        QVERIFY(m_driver->hasUnsavedEdits());
    }
    QVERIFY(std::filesystem::is_fifo(configPath()));
}

QTEST_MAIN(SettingsFileWatchWindowTest)
#include "settings_file_watch_window_test.moc"
