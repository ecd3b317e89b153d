// The main window driven through the pointer at rectangles taken from the shipped skin files.
#include "app/program_runtime.h"
#include "app/single_instance.h"
#include "core/device/simulated_mouse.h"
#include "core/driver/driver.h"
#include "core/settings/ini_file.h"
#include "core/settings/messages.h"
#include "core/skin/skin_loader.h"
#include "support/recording_presenter.h"
#include "support/shipped_data.h"
#include "ui/c_about_dlg.h"
#include "ui/c_vel_menu.h"
#include "ui/c_vel_tamsel_dlg.h"
#include "ui/message_presenter.h"
#include "ui/simulated_mouse_panel.h"
#include "ui/skin_image.h"
#include "ui/skinned_controls.h"
#include "ui/vel_menu_style.h"

#include <QAccessible>
#include <QLabel>
#include <QLocalSocket>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <filesystem>
#include <memory>

using namespace vel;

namespace {

// The areas the window was asked to paint.
class PaintAreas final : public QObject {
public:
    // Records the region of each paint event the window receives, in arrival order, and returns
    // false so the window still handles and paints the event as usual.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            areas << static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
    // One region per paint event; tests clear it just before the step they measure, so its size
    // counts the paints that step caused.
    QList<QRegion> areas;
};

} // namespace

// Drives the main dialog through Qt Test: each slot builds a window on a fresh copy of the shipped
// data, feeds it pointer, key and platform events at rectangles read from the skin layouts, and
// checks hook counters, rendered pixels, pictures held and messages shown.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init before each test function and before each data row, so every case starts
    // from its own temporary data directory and zeroed hook counters.
    void init();
    // Runs after each test function or row; it is also called by hand in tests that start a second
    // window within one function.
    void cleanup();

    void startupAppliesAndTakesTheMaskSize();
    void languageChoosesSkinFilesAndTrayMenu_data();
    void languageChoosesSkinFilesAndTrayMenu();
    void noMouse_data();
    void noMouse();
    void skinFileProblems_data();
    void skinFileProblems();
    void languageSwitchToAMissingSkinFileEndsAsAFailure();
    void noMouseWithTheSimulatedPortsTouchesNeitherMouseNorDesktop();
    void startupApplyMatchesTheCommandLineApply();
    void simulatedPanelButtonsReachTheEventReader();
    void hoverPairsRowAndMark_data();
    void hoverPairsRowAndMark();
    void hoverIsRecomputedOnEnter();
    void skinnedControlsCarryTheirTexts();
    void onlyControlsLightUp_data();
    void onlyControlsLightUp();
    void everyButtonRowGetsItsName();
    void hoveredRowNameTurnsRed();
    void hoverRepaintsOnlyTheControlsLeftAndEntered();
    void onlyTheShownPageKeepsItsPictures();
    void aStartInTheTrayDecodesThePicturesOnlyWhenShown();
    void aWindowShownAtOnceAppliesAfterItsFirstFrame();
    void sliderDragFollowsEveryMoveAndEndsOnRelease();
    void releaseOverAnotherControlRunsNothing();
    void buttonRowClickSelectsTheRowAndPlacesThePopup();
    void profileAndTabClicks();
    void pointerSpeedClicks_data();
    void pointerSpeedClicks();
    void lightingModeIsHighlighted();
    void lightingPreviewRunsWhileItsPageIsShown();
    void macroPageShowsRecordingAndPlayModes_data();
    void macroPageShowsRecordingAndPlayModes();
    void recordGuard_data();
    void recordGuard();
    void keysThatWouldCloseADialogAreSwallowed();
    void closeHidesAndExitEnds();
    void secondInstanceRestoresTheFirst();
    void resumeFromSuspendAppliesAgain();
    void aboutBox_data();
    void aboutBox();
    void rightClickOnAnEmptyAreaOffersAboutAndMinimise_data();
    void rightClickOnAnEmptyAreaOffersAboutAndMinimise();

private:
    // As the program starts the window: its first frame's pictures decoded ahead when it is to
    // be shown (`decodeAhead`), not for a start that stays in the tray.
    void start(bool expectRunning = true, bool show = true, bool decodeAhead = true);
    // The temporary directory's path, valid only between init and cleanup because m_dir is reset
    // in cleanup.
    std::filesystem::path dataDir() const { return m_dir->path().toStdString(); }
    // Reads one skin picture the way the window does and fixes its format, so tests can compare
    // sizes and pixel values with what the window renders.
    QImage picture(const char* name) const;
    // Needs start to have built m_dlg; calling it earlier dereferences an empty pointer.
    const SkinLayout& mainLayout() const { return m_dlg->layouts().main; }
    // Full pointer gesture at one window point: move, press and release with the left button.
    void click(QPoint at);

    // Holds the shipped data copy that the driver reads and tests edit before start.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Driver> m_driver;
    std::unique_ptr<CVEL_TamselDlg> m_dlg;
    // Collects the message texts the dialog would show, in order, instead of showing them.
    RecordingPresenter m_messages;
    // Value returned by the discover-device hook; false makes initDialog fail as if no mouse were
    // attached.
    bool m_connected = true;
    // Returned by the recording hook; tests set it after start to put the window in record mode.
    bool m_recording = false;
    // Returned by the macro-mode hook; read when the macro page is painted.
    int m_macroMode = 0;
    // Counts calls of the apply-settings hook; startup applies once unless applying is put off
    // until the first frame.
    int m_applies = 0;
    // Counts runs of the exit-sequence hook; tests use it to check the sequence runs exactly once.
    int m_exits = 0;
    // Counts calls of the program-icon hook, which the tray icon triggers.
    int m_programIconSets = 0;
    int m_workerStarts = 0;
    // When set, start asks the dialog to put its startup apply off until the first frame is
    // painted.
    bool m_applyAfterFirstFrame = false;
};

// The member resets matter because one test object serves every test function and data row in
// turn.
void MainWindowTest::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Each case edits its own copy of the shipped configuration and skin files, so deletions and
    // rewrites do not leak into later cases.
    copyShippedData(dataDir());
    m_messages.texts.clear();
    m_connected = true;
    m_recording = false;
    m_macroMode = 0;
    m_applies = 0;
    m_exits = 0;
    m_programIconSets = 0;
    m_workerStarts = 0;
    m_applyAfterFirstFrame = false;
}

// Torn down in reverse order of construction: the dialog, built on the driver and registered as
// its listener, before the driver, and the data directory last, after everything reading from it.
void MainWindowTest::cleanup() {
    m_dlg.reset();
    m_driver.reset();
    m_dir.reset();
}

// Builds the driver on the case's data copy and a dialog whose device access goes through hooks
// bound to this object's members. The listener, the early decoding and the deferred apply are all
// set before initDialog, because initDialog is where the startup work happens.
void MainWindowTest::start(bool expectRunning, bool show, bool decodeAhead) {
    m_driver = std::make_unique<Driver>(dataDir());
    DeviceHooks hooks;
    // Each hook only counts or answers from a member, so tests steer discovery, recording and
    // macro mode by setting fields.
    hooks.startWorkers = [this] { ++m_workerStarts; };
    hooks.discoverDevice = [this] { return m_connected; };
    hooks.applySettings = [this] { ++m_applies; };
    hooks.exitSequence = [this] { ++m_exits; };
    hooks.recording = [this] { return m_recording; };
    hooks.currentMacroMode = [this] { return m_macroMode; };
    m_dlg = std::make_unique<CVEL_TamselDlg>(*m_driver, hooks, m_messages);
    m_dlg->setProgramIconHook([this] { ++m_programIconSets; });
    // The driver reports to the dialog from here on; tests that build their own dialog clear this
    // again before that dialog is destroyed.
    m_driver->setListener(m_dlg.get());
    // Starting the first frame's decodes ahead of initDialog mirrors a start that will show the
    // window; tray starts pass false.
    if (decodeAhead) {
        m_dlg->startFirstFrameDecodes();
    }
    if (m_applyAfterFirstFrame) {
        m_dlg->applyAfterFirstFrame();
    }
    // initDialog returns whether the program goes on running; false is expected when no mouse is
    // found or a skin file is missing.
    QCOMPARE(m_dlg->initDialog(), expectRunning);
    // Waiting for exposure gives the window a real first frame, which the picture and
    // deferred-apply checks depend on.
    if (expectRunning && show) {
        m_dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get()));
    }
}

// loadSkinImage reads from the skins folder of this case's copy, so pictures match any edits the
// case made; RGB32 gives plain comparable pixel values.
QImage MainWindowTest::picture(const char* name) const {
    return loadSkinImage(dataDir() / "skins", QString::fromLatin1(name))
        .convertToFormat(QImage::Format_RGB32);
}

// The move comes first so the window's hover already points at the target when the press arrives;
// press and release land on the same point, so the control under both is the same.
void MainWindowTest::click(QPoint at) {
    QTest::mouseMove(m_dlg.get(), at);
    QTest::mousePress(m_dlg.get(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(m_dlg.get(), Qt::LeftButton, Qt::NoModifier, at);
}

// A shown start launches the workers and applies the settings once, without running the exit
// sequence or showing a message.
void MainWindowTest::startupAppliesAndTakesTheMaskSize() {
    start();
    QCOMPARE(m_workerStarts, 1);
    QCOMPARE(m_applies, 1);
    QCOMPARE(m_exits, 0);
    const QImage mask = picture("main_mask.jpg");
    // Both the window and the driver's state take their width from the mask picture, not from the
    // page pictures.
    QCOMPARE(m_dlg->size(), mask.size());
    QCOMPARE(m_driver->state().maskWidth, mask.width());
    QCOMPARE(m_dlg->windowTitle(), QString::fromStdU16String(m_driver->state().title()));
    // The repaint region follows the mask's shape while its bounding box still covers the whole
    // mask rectangle.
    QVERIFY(!m_dlg->repaintRegion().isEmpty());
    // The rounded outer shape leaves the corner out of the region.
    QVERIFY(!m_dlg->repaintRegion().contains(QPoint(0, 0)));
    QVERIFY(m_dlg->repaintRegion().contains(QPoint(mask.width() / 2, mask.height() / 2)));
    QCOMPARE(m_dlg->repaintRegion().boundingRect(), QRect(QPoint(0, 0), mask.size()));
    QVERIFY(m_messages.texts.isEmpty());
}

// VER_SEL 1 selects the English texts and skin files and 0 the others; folder names the main skin
// file relative to the skins folder.
void MainWindowTest::languageChoosesSkinFilesAndTrayMenu_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("menu");
    QTest::addColumn<QString>("folder");
    QTest::newRow("English") << 1
                             << QStringList{QStringLiteral("Show Window"),
                                            QStringLiteral("Exit Driver")}
                             << QStringLiteral("INI_EN/skin_main_en.ini");
    QTest::newRow("Turkish") << 0
                             << QStringList{QStringLiteral("PENCEREYİ GÖSTER"),
                                            QStringLiteral("SÜRÜCÜDEN ÇIK")}
                             << QStringLiteral("INI_CN/skin_main.ini");
}

// The language is written to config.ini before start because the window reads it while
// initialising.
void MainWindowTest::languageChoosesSkinFilesAndTrayMenu() {
    QFETCH(int, language);
    QFETCH(QStringList, menu);
    QFETCH(QString, folder);
    IniFile(dataDir() / "config.ini").writeInt(u"Init", u"VER_SEL", language);
    start();
    QStringList texts;
    CVelMenu* tray = m_dlg->trayMenu();
    for (QAction* action : tray->actions()) {
        texts << action->text();
        // Every text fits its item in the menu's own font.
        QVERIFY2(tray->actionGeometry(action).width() >=
                     VelMenuStyle::itemWidth(tray->fontMetrics(), action->text()),
                 qPrintable(action->text()));
        QVERIFY(tray->actionGeometry(action).width() >
                tray->fontMetrics().horizontalAdvance(action->text()));
    }
    QCOMPARE(texts, menu);
    // Reads the language's own main skin file directly; the window's first main caption must come
    // from its BUTTONPOS 0 entry, which shows the language picked the file.
    const IniFile skin(dataDir() / "skins" / folder.toStdString());
    const std::u16string save = skin.readString(u"BUTTONPOS", u"0", 259);
    QVERIFY(!save.empty());
    QVERIFY(save.find(mainLayout().caption(0)) != std::u16string::npos);
    // The title follows the language through the driver state's two title strings.
    QCOMPARE(m_dlg->windowTitle(),
             QString::fromStdU16String(language == 1 ? m_driver->state().titleEnglish
                                                     : m_driver->state().titleOther));
}

// Each row pairs a language value with the start of the no-mouse message in that language.
void MainWindowTest::noMouse_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("English") << 1 << QStringLiteral("Please connect your USB Mouse : ");
    QTest::newRow("Turkish") << 0 << QStringLiteral("Lütfen fareyi takın : ");
}

// With discovery failing, initDialog returns false after one message that joins the language's
// prefix with the program title; nothing is applied and the exit sequence runs once.
void MainWindowTest::noMouse() {
    QFETCH(int, language);
    QFETCH(QString, prefix);
    IniFile(dataDir() / "config.ini").writeInt(u"Init", u"VER_SEL", language);
    m_connected = false;
    start(false);
    QCOMPARE(m_messages.texts.size(), 1);
    QCOMPARE(m_messages.texts.first(),
             prefix + QString::fromStdU16String(m_driver->state().title()));
    QCOMPARE(m_applies, 0);
    QCOMPARE(m_exits, 1);
    QVERIFY(m_dlg->exited());
}

// Starts in English, then deletes the other language's main skin file so the language switch fails
// while the window is running. The message prefix here is the other language's, unlike the English
// prefix in skinFileProblems, and the exit status is 1.
void MainWindowTest::languageSwitchToAMissingSkinFileEndsAsAFailure() {
    IniFile(dataDir() / "config.ini").writeInt(u"Init", u"VER_SEL", 1);
    start();
    const std::filesystem::path other = dataDir() / "skins" / "INI_CN" / "skin_main.ini";
    std::filesystem::remove(other);
    // The other language's control: the switch finds its main skin file gone.
    click(centre(mainLayout().rect(18)));
    QCOMPARE(m_exits, 1);
    QVERIFY(m_dlg->exited());
    QCOMPARE(m_dlg->exitStatus(), 1);
    QCOMPARE(m_messages.texts, QStringList{QStringLiteral("Kaplama dosyası okunamıyor: ") +
                                           QString::fromStdString(other.string()) +
                                           QStringLiteral(" does not exist")});
}

// Runs through the real runtime with the simulated mouse and a trace file, but unplugs the mouse
// before initDialog so the start fails.
void MainWindowTest::noMouseWithTheSimulatedPortsTouchesNeitherMouseNorDesktop() {
    const QString trace = m_dir->filePath(QStringLiteral("trace.txt"));
    m_driver = std::make_unique<Driver>(dataDir());
    ProgramOptions options;
    options.simulate = true;
    options.trace = trace.toStdString();
    {
        ProgramRuntime runtime(options, *m_driver);
        QVERIFY(runtime.ok());
        runtime.simulatedMouse()->unplug();
        CVEL_TamselDlg dlg(*m_driver, runtime.hooks(), m_messages);
        m_driver->setListener(&dlg);
        runtime.watchDeviceChanges(dlg, &dlg);
        // Unplugged before initialisation, so discovery fails and initDialog reports that the
        // program does not run.
        QVERIFY(!dlg.initDialog());
        m_driver->setListener(nullptr);
    }
    QCOMPARE(m_messages.texts.size(), 1);
    QFile file(trace);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // This command text must be absent from the trace; on failure the whole trace is printed.
    QVERIFY2(!text.contains(QStringLiteral("> 07 20")), qPrintable(text));
    // The desktop keeps the user's pointer settings: no mouse took them over.
    QVERIFY2(!text.contains(QStringLiteral(" system ")), qPrintable(text));
}

// Trace lines without their time offsets.
static QStringList traceEvents(const QString& path) {
    // Drops everything up to the first space of each line, taken as the time offset, and keeps the
    // rest; for example "0.004 system pointer-speed 10" becomes "system pointer-speed 10". Lines
    // with no space, or starting with one, such as the empty last line, are skipped. A file that
    // cannot be opened yields an empty list, so later checks fail instead of throwing.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList events;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const auto space = line.indexOf(QLatin1Char(' '));
        if (space > 0) {
            events << line.mid(space + 1);
        }
    }
    return events;
}

// Traces the window's startup apply on the simulated device, then runs the command-line tool's
// apply on a separate fresh data copy and compares the two traces.
void MainWindowTest::startupApplyMatchesTheCommandLineApply() {
    const QString windowTrace = m_dir->filePath(QStringLiteral("window.txt"));
    m_driver = std::make_unique<Driver>(dataDir());
    ProgramOptions options;
    options.simulate = true;
    options.trace = windowTrace.toStdString();
    {
        ProgramRuntime runtime(options, *m_driver);
        CVEL_TamselDlg dlg(*m_driver, runtime.hooks(), m_messages);
        m_driver->setListener(&dlg);
        QVERIFY(dlg.initDialog());
        m_driver->setListener(nullptr);
    }
    QVERIFY(m_messages.texts.isEmpty());

    QTemporaryDir ctlDir;
    const std::filesystem::path ctlData(ctlDir.path().toStdString());
    copyShippedData(ctlData);
    const QString ctlTrace = ctlDir.filePath(QStringLiteral("ctl.txt"));
    QProcess ctl;
    // VEL_CTL_BIN is the tool's path given at build time; twenty seconds are allowed and exit code
    // 0 is required.
    ctl.start(QStringLiteral(VEL_CTL_BIN),
              {QStringLiteral("--simulate"), QStringLiteral("--data-dir"), ctlDir.path(),
               QStringLiteral("--trace"), ctlTrace, QStringLiteral("apply")});
    QVERIFY(ctl.waitForFinished(20000));
    QCOMPARE(ctl.exitCode(), 0);

    const QStringList expected = traceEvents(ctlTrace);
    const QStringList seen = traceEvents(windowTrace);
    // More than ten events and a known first command show the tool's trace holds a real apply; the
    // window's trace must start with the same events and may go on after them.
    QVERIFY(expected.size() > 10);
    QVERIFY(expected.first().startsWith(QStringLiteral("> 07 10 ")));
    QCOMPARE(seen.mid(0, expected.size()), expected);
}

// Presses and releases the last configured button on the simulated mouse panel and looks for both
// reports in the trace.
void MainWindowTest::simulatedPanelButtonsReachTheEventReader() {
    const QString trace = m_dir->filePath(QStringLiteral("trace.txt"));
    m_driver = std::make_unique<Driver>(dataDir());
    ProgramOptions options;
    options.simulate = true;
    options.trace = trace.toStdString();
    ProgramRuntime runtime(options, *m_driver);
    CVEL_TamselDlg dlg(*m_driver, runtime.hooks(), m_messages);
    m_driver->setListener(&dlg);
    QVERIFY(dlg.initDialog());
    const AppState& st = m_driver->state();
    // The panel receives only the first keyCount entries of the key map.
    std::vector<std::uint8_t> buttons(st.keyMap.begin(), st.keyMap.begin() + st.keyCount);
    SimulatedMousePanel panel(*runtime.simulatedMouse(), buttons);
    panel.show();
    QVERIFY(panel.stateText().contains(QStringLiteral("connected: yes")));
    const auto last = static_cast<std::uint8_t>(buttons.back());
    // The code byte is 0xf0 plus the last button's map value in two hex digits; for a value of 5
    // the press reads "< 06 f5 00" and the release "< 06 f5 80".
    const QString press = QStringLiteral("< 06 %1 00").arg(0xf0 + last, 2, 16, QLatin1Char('0'));
    const QString release = QStringLiteral("< 06 %1 80").arg(0xf0 + last, 2, 16, QLatin1Char('0'));
    // The panel button numbered buttons.size() is the one whose codes were built from
    // buttons.back().
    panel.findChild<QPushButton*>(QStringLiteral("press%1").arg(buttons.size()))->click();
    panel.findChild<QPushButton*>(QStringLiteral("release%1").arg(buttons.size()))->click();
    // Reports reach the reader asynchronously, so the release, which comes last, is waited for;
    // the press is then already in the trace.
    QTRY_VERIFY(traceEvents(trace).join(QLatin1Char('\n')).contains(release));
    QVERIFY(traceEvents(trace).join(QLatin1Char('\n')).contains(press));
    // The exit sequence writes the system pointer-speed setting, found in the trace afterwards;
    // the listener is cleared before the dialog goes out of scope while the driver lives on.
    dlg.runExitSequence();
    m_driver->setListener(nullptr);
    QVERIFY(traceEvents(trace).contains(QStringLiteral("system pointer-speed 10")));
}

// The first two rows delete a file and expect the start to fail; the last overwrites one entry
// with surplus fields and expects the start to go on.
void MainWindowTest::skinFileProblems_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("remove");
    QTest::addColumn<bool>("running");
    QTest::newRow("main file missing") << QStringLiteral("skin_main_en.ini") << true << false;
    QTest::newRow("warning file missing") << QStringLiteral("LBWarning_en.ini") << true << false;
    QTest::newRow("surplus commas") << QStringLiteral("skin_color_en.ini") << false << true;
}

void MainWindowTest::skinFileProblems() {
    QFETCH(QString, file);
    QFETCH(bool, remove);
    QFETCH(bool, running);
    const std::filesystem::path path = dataDir() / "skins" / "INI_EN" / file.toStdString();
    if (remove) {
        std::filesystem::remove(path);
    } else {
        // Six commas where the entry's fields end at the caption; the entry must still be counted
        // as malformed.
        IniFile(path).writeString(u"BUTTONPOS", u"0", u"x,1,2,3,4,Caption,more,commas");
    }
    start(running);
    QCOMPARE(m_exits, running ? 0 : 1);
    // A missing file ends the start with status 1 and a message naming it; malformed entries
    // are told in one message that names their file.
    QCOMPARE(m_dlg->exitStatus(), running ? 0 : 1);
    // A missing file gives one message naming its full path; a malformed entry gives one message
    // naming its file and the count, here 1.
    QCOMPARE(m_messages.texts, remove ? QStringList{QStringLiteral("Cannot read the skin file: ") +
                                                    QString::fromStdString(path.string()) +
                                                    QStringLiteral(" does not exist")}
                                      : QStringList{QStringLiteral("Error INI！\n") + file +
                                                    QStringLiteral(": 1 malformed entry")});
    // The entry with surplus fields still yields its caption in the lighting layout.
    if (running) {
        QCOMPARE(m_dlg->layouts().lighting.caption(0), u"Caption");
    }
}

// Rows and marks pair across an offset of 10 in both directions (25 with 35, 37 with 27); with
// eight buttons, row 33 has no partner.
void MainWindowTest::hoverPairsRowAndMark_data() {
    QTest::addColumn<int>("hovered");
    QTest::addColumn<int>("partner");
    QTest::newRow("first row") << 25 << 35;
    QTest::newRow("last row of eight") << 32 << 42;
    QTest::newRow("mark") << 37 << 27;
    QTest::newRow("row beyond the buttons") << 33 << -1;
}

// The pointer sits on the hovered entry; the check looks at the partner's corner to see which
// picture it was drawn from.
void MainWindowTest::hoverPairsRowAndMark() {
    QFETCH(int, hovered);
    QFETCH(int, partner);
    start();
    QCOMPARE(m_driver->state().keyCount, 8);
    QTest::mouseMove(m_dlg.get(), centre(mainLayout().rect(static_cast<std::size_t>(hovered))));
    QCOMPARE(m_dlg->hover().main, hovered);
    const QImage page = m_dlg->renderPage();
    const QImage down = picture("main_down.jpg");
    const QImage normal = picture("main_normal.jpg");
    // A corner pixel of the partner (away from any caption) comes from the down picture.
    const int other = partner >= 0 ? partner : hovered + 10;
    const SkinRect r = mainLayout().rect(static_cast<std::size_t>(other));
    const QPoint probe(r.x + 3, r.y + 3);
    QCOMPARE(page.pixel(probe), (partner >= 0 ? down : normal).pixel(probe));
}

// After a Leave, the page is switched to 1 under a pointer that has not moved; a new Enter at the
// same point must recompute the hit, and entry 26 is no hit on that page.
void MainWindowTest::hoverIsRecomputedOnEnter() {
    start();
    const QPoint row = centre(mainLayout().rect(26));
    QTest::mouseMove(m_dlg.get(), row);
    QCOMPARE(m_dlg->hover().main, 26);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_dlg.get(), &leave);
    // The page changed under a still pointer: re-entering at the same place recomputes.
    m_dlg->goToPage(1);
    QEnterEvent enter(row, row, m_dlg->mapToGlobal(row));
    QApplication::sendEvent(m_dlg.get(), &enter);
    QCOMPARE(m_dlg->hover().main, kNoHit);
}

// Accessibility must be installed before the window is built so its interface exposes the skinned
// controls as children.
void MainWindowTest::skinnedControlsCarryTheirTexts() {
    installSkinnedAccessibility();
    start();
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(m_dlg.get());
    QVERIFY(window != nullptr);
    const auto names = [window] {
        QStringList out;
        for (int i = 0; i < window->childCount(); ++i) {
            out << window->child(i)->text(QAccessible::Name);
        }
        return out;
    };
    QStringList shown = names();
    for (const QString& text : {QStringLiteral("Save"), QStringLiteral("Factory"),
                                QStringLiteral("Left click"), QStringLiteral("YOUR MOUSE")}) {
        QVERIFY2(shown.contains(text), qPrintable(text));
    }
    // childAt takes global coordinates, hence the mapping; the child found there must be a button,
    // have the name Save, and sit at the same index as Save in the children list.
    const QPoint save = m_dlg->mapToGlobal(centre(mainLayout().rect(0)));
    QAccessibleInterface* under = window->childAt(save.x(), save.y());
    QVERIFY(under != nullptr);
    QCOMPARE(under->text(QAccessible::Name), QStringLiteral("Save"));
    QCOMPARE(under->role(), QAccessible::Button);
    QCOMPARE(window->indexOfChild(under), shown.indexOf(QStringLiteral("Save")));
    // Another page, other controls; the common ones stay.
    m_dlg->goToPage(kPageMacro);
    shown = names();
    QVERIFY(shown.contains(QStringLiteral("Record")));
    QVERIFY(shown.contains(QStringLiteral("Save")));
    QVERIFY(!shown.contains(QStringLiteral("Left click")));
}

// Each row names a layout entry that is a heading, picture or strip, not a control, on a given
// page.
void MainWindowTest::onlyControlsLightUp_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("entry");
    QTest::newRow("profiles heading") << int(kPageMain) << 1;
    QTest::newRow("mouse heading") << int(kPageMain) << 21;
    QTest::newRow("mouse picture") << int(kPageMain) << 22;
    QTest::newRow("hint strip") << int(kPageMain) << 23;
    QTest::newRow("rows heading") << int(kPageMain) << 24;
    QTest::newRow("macro groups heading") << int(kPageMacro) << 0;
    QTest::newRow("play mode heading") << int(kPageMacro) << 4;
    QTest::newRow("lighting heading") << int(kPageLighting) << 0;
}

void MainWindowTest::onlyControlsLightUp() {
    QFETCH(int, page);
    QFETCH(int, entry);
    start();
    m_dlg->goToPage(static_cast<std::uint8_t>(page));
    // Chooses the layout whose rectangle the pointer will be moved to.
    const SkinLayout& layout = page == kPageMain    ? mainLayout()
                               : page == kPageMacro ? m_dlg->layouts().macro
                                                    : m_dlg->layouts().lighting;
    // The page at rest: the pointer on the window's bottom edge, off every entry.
    // Hits of the pages not shown are computed too: only the main layout's and the page's own
    // count.
    const auto lit = [this, page] {
        const PageHover& h = m_dlg->hover();
        const int own = page == kPageMain ? kNoHit : page == kPageMacro ? h.macro : h.lighting;
        return h.main != kNoHit || own != kNoHit;
    };
    // Two pixels above the bottom edge in the middle lies off every entry and gives the reference
    // picture.
    QTest::mouseMove(m_dlg.get(), QPoint(m_dlg->width() / 2, m_dlg->height() - 2));
    QVERIFY(!lit());
    const QImage rest = m_dlg->renderPage();
    // On the entry, nothing may be lit and the rendered page must match the resting one exactly.
    QTest::mouseMove(m_dlg.get(), centre(layout.rect(static_cast<std::size_t>(entry))));
    QVERIFY(!lit());
    QCOMPARE(m_dlg->renderPage(), rest);
}

// Configures nine buttons, one more than the shipped eight, before start reads the configuration.
void MainWindowTest::everyButtonRowGetsItsName() {
    IniFile config(dataDir() / "config.ini");
    config.writeInt(u"KEYNUM", u"KeyNum", 9);
    config.writeInt(u"KEYMAP", u"K9_MAP", 9);
    config.writeInt(u"Config1", u"K8", 3);
    start();
    QCOMPARE(m_driver->state().keyCount, 9);
    // Nine buttons give 34 captions, entries 0 to 33, so the ninth row is entry 33.
    QCOMPARE(SkinPagePainter::captionCount(0, 9), 34);
    const QImage page = m_dlg->renderPage();
    const QImage normal = picture("main_normal.jpg");
    const SkinRect ninth = mainLayout().rect(33);
    int changed = 0;
    // Counts pixels in the ninth row that differ from the normal picture; over 20 means a name was
    // drawn there.
    for (int y = ninth.y; y < ninth.y + ninth.height; ++y) {
        for (int x = ninth.x; x < ninth.x + ninth.width; ++x) {
            changed += page.pixel(x, y) != normal.pixel(x, y) ? 1 : 0;
        }
    }
    QVERIFY2(changed > 20, "the ninth row shows no name");
}

// The row's name must have no strongly red pixels while the pointer rests, and more than ten once
// the row is hovered.
void MainWindowTest::hoveredRowNameTurnsRed() {
    start();
    const SkinRect row = mainLayout().rect(26);
    const auto redPixels = [&] {
        const QImage page = m_dlg->renderPage();
        int red = 0;
        for (int y = row.y; y < row.y + row.height; ++y) {
            for (int x = row.x; x < row.x + row.width; ++x) {
                const QColor c = page.pixelColor(x, y);
                // A pixel counts as red when red is above 200 and green and blue are both under
                // 60.
                red += c.red() > 200 && c.green() < 60 && c.blue() < 60 ? 1 : 0;
            }
        }
        return red;
    };
    // Point (20, 660) is the resting spot off every control that several tests use.
    QTest::mouseMove(m_dlg.get(), QPoint(20, 660));
    QCOMPARE(redPixels(), 0);
    QTest::mouseMove(m_dlg.get(), centre(row));
    QVERIFY(redPixels() > 10);
}

// Measures what each hover change repaints: one paint event covering the entered row and its mark,
// nothing for moves inside the same control, and both rows with their marks on moving to the next
// row.
void MainWindowTest::hoverRepaintsOnlyTheControlsLeftAndEntered() {
    start();
    PaintAreas paints;
    m_dlg->installEventFilter(&paints);
    const QRect row = toQRect(mainLayout().rect(26));
    const QRect mark = toQRect(mainLayout().rect(36));
    const QRect nextRow = toQRect(mainLayout().rect(27));
    // Moving to the resting spot first gives a known hover state, and the paints it causes are
    // cleared.
    QTest::mouseMove(m_dlg.get(), QPoint(20, 660));
    paints.areas.clear();

    QTest::mouseMove(m_dlg.get(), row.center());
    QCOMPARE(paints.areas.size(), 1);
    const QRegion entered = paints.areas.takeFirst();
    QVERIFY(entered.contains(row) && entered.contains(mark));
    QVERIFY(!entered.intersects(toQRect(mainLayout().rect(28))));
    // Less than a quarter of the window's height shows the repaint is not of the whole window.
    QVERIFY(entered.boundingRect().height() < m_dlg->height() / 4);

    // Within the same control nothing is painted; to the next row, both rows and marks.
    QTest::mouseMove(m_dlg.get(), row.center() + QPoint(5, 1));
    QVERIFY(paints.areas.isEmpty());
    QTest::mouseMove(m_dlg.get(), nextRow.center());
    QCOMPARE(paints.areas.size(), 1);
    QVERIFY(paints.areas.first().contains(row) && paints.areas.first().contains(nextRow));
    QVERIFY(!paints.areas.first().intersects(toQRect(mainLayout().rect(29))));

    // A page change paints the whole window.
    paints.areas.clear();
    // The page change repaints later, so the areas are polled until the paint arrives.
    m_dlg->goToPage(1);
    QTRY_VERIFY(!paints.areas.isEmpty());
    QVERIFY(paints.areas.first().contains(m_dlg->rect()));
    m_dlg->removeEventFilter(&paints);
}

// Starts without showing, so the pictures held before and after the first frame can be compared.
void MainWindowTest::onlyTheShownPageKeepsItsPictures() {
    start(true, false);
    // Before the first frame: the main page's normal picture and the pieces of its down
    // picture (its selected controls); the mask was used and dropped, the over picture waits.
    QCOMPARE(m_dlg->pictures().size(), std::size_t{2});
    m_dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get()));
    // After it, the over picture too.
    QTRY_COMPARE(m_dlg->pictures().size(), std::size_t{3});
    // The bound is 2.75 whole 24-bit pictures; for an 800 by 600 window, whole is 1,440,000 bytes
    // and the limit is 4,320,000 minus 360,000, or 3,960,000.
    const std::size_t mainBytes = m_dlg->pictures().sizeInBytes();
    // The normal picture in 24 bits, and the pieces less than two more whole pictures.
    const std::size_t whole =
        static_cast<std::size_t>(m_dlg->width()) * static_cast<std::size_t>(m_dlg->height()) * 3;
    QVERIFY2(mainBytes < whole * 3 - whole / 4, qPrintable(QString::number(mainBytes)));
    const QImage main = m_dlg->renderPage();

    // Each page shown holds its own pictures only: normal, over and down, and the knob of the
    // advanced page or the preview's pictures of the lighting page.
    for (const int page : {1, 2, 3}) {
        m_dlg->goToPage(static_cast<std::uint8_t>(page));
        m_dlg->repaint();
        QTRY_VERIFY(m_dlg->pictures().size() >= 3);
        QVERIFY2(m_dlg->pictures().size() <= 4, qPrintable(QString::number(page)));
    }
    // Shown again, the main page is read again and looks as it did.
    m_dlg->goToPage(0);
    m_dlg->repaint();
    QTRY_COMPARE(m_dlg->pictures().size(), std::size_t{3});
    QCOMPARE(m_dlg->pictures().sizeInBytes(), mainBytes);
    QCOMPARE(m_dlg->renderPage(), main);
}

// A tray start with no early decoding holds no page picture; once shown it must look exactly like
// a window that started shown.
void MainWindowTest::aStartInTheTrayDecodesThePicturesOnlyWhenShown() {
    start(true, false, false);
    // The mask gave the window its shape and was dropped; no page picture was asked for.
    QCOMPARE(m_dlg->size(), picture("main_mask.jpg").size());
    QCOMPARE(m_dlg->pictures().size(), std::size_t{0});
    // Shown from the tray: the page's pictures are decoded for its first frame, which looks as
    // that of a window started shown.
    m_dlg->showAndRestore();
    QVERIFY(QTest::qWaitForWindowExposed(m_dlg.get()));
    QTRY_COMPARE(m_dlg->pictures().size(), std::size_t{3});
    const QImage fromTray = m_dlg->grab().toImage();
    const std::size_t bytes = m_dlg->pictures().sizeInBytes();
    // cleanup and init are called by hand so the second start gets a fresh data copy and counters;
    // Qt Test calls cleanup again at the end.
    cleanup();
    init();
    start();
    QTRY_COMPARE(m_dlg->pictures().size(), std::size_t{3});
    QCOMPARE(m_dlg->pictures().sizeInBytes(), bytes);
    QCOMPARE(m_dlg->grab().toImage(), fromTray);
}

// With applying put off, neither the apply nor the tray icon comes before the first frame; the
// first frame brings both, once.
void MainWindowTest::aWindowShownAtOnceAppliesAfterItsFirstFrame() {
    m_applyAfterFirstFrame = true;
    start(true, false);
    QCOMPARE(m_applies, 0);
    QCOMPARE(m_dlg->trayIcon(), nullptr);
    // Nor are the program icon's pictures read before the first frame: the tray icon asks.
    QCOMPARE(m_programIconSets, 0);
    QSignalSpy firstFrame(m_dlg.get(), &CVEL_TamselDlg::firstFramePainted);
    m_dlg->show();
    QVERIFY(firstFrame.wait());
    QCOMPARE(m_applies, 1);
    QVERIFY(m_dlg->trayIcon()->isVisible());
    QCOMPARE(m_programIconSets, 1);
    // Once: later frames apply nothing.
    m_dlg->goToPage(1);
    m_dlg->repaint();
    QCoreApplication::processEvents();
    QCOMPARE(m_applies, 1);

    // Ended before its first frame (a termination signal), the program applies nothing after
    // its exit sequence.
    cleanup();
    init();
    m_applyAfterFirstFrame = true;
    start(true, false);
    // The exit sequence runs before any frame; the signal is then emitted by hand to stand for a
    // late first frame, and nothing is applied or shown.
    m_dlg->runExitSequence();
    emit m_dlg->firstFramePainted();
    QCOMPARE(m_exits, 1);
    QCOMPARE(m_applies, 0);
    QCOMPARE(m_dlg->trayIcon(), nullptr);

    // A window the display never exposes (mapped on a workspace not shown) applies anyway, once,
    // within a second.
    cleanup();
    init();
    m_applyAfterFirstFrame = true;
    start(true, false);
    QCOMPARE(m_applies, 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_applies, 1, 10000);
    QVERIFY(m_dlg->trayIcon() != nullptr && m_dlg->trayIcon()->isVisible());
    // A first frame after that timed apply must not apply again.
    emit m_dlg->firstFramePainted();
    QCOMPARE(m_applies, 1);
}

// The slider on the advanced page sets the current DPI level's step from the pointer's x position,
// counted in whole steps from the slider's left edge.
void MainWindowTest::sliderDragFollowsEveryMoveAndEndsOnRelease() {
    start();
    m_dlg->goToPage(1);
    const SkinLayout& adv = m_dlg->layouts().advanced;
    const SkinRect slider = adv.rect(30);
    const int step = adv.dpiSliderStep;
    QVERIFY(step > 0);
    const int level = m_driver->profile().dpiLevel;
    const auto stepNow = [&] {
        return static_cast<int>(m_driver->profile().dpiStep[static_cast<std::size_t>(level)]);
    };
    // Pressing at two steps from the left edge sets step 2 and starts the drag.
    const QPoint at(slider.x + 2 * step, slider.y + slider.height / 2);
    QTest::mouseMove(m_dlg.get(), at);
    QTest::mousePress(m_dlg.get(), Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(m_dlg->sliderDrag());
    QCOMPARE(stepNow(), 2);
    // Each move sets the step from x alone; here the pointer is 40 pixels above the slider.
    for (int i : {5, 9, 14, 3}) {
        // Moves off the slider's own rectangle still drag.
        QTest::mouseMove(m_dlg.get(), QPoint(slider.x + i * step, slider.y - 40));
        QCOMPARE(stepNow(), i);
    }
    // Left of the slider while dragging counts as its start.
    const QPoint elsewhere(20, 660);
    // Point (20, 660) is left of the slider, so the step drops to 0 during the drag.
    QTest::mouseMove(m_dlg.get(), elsewhere);
    QCOMPARE(stepNow(), 0);
    QTest::mouseMove(m_dlg.get(), QPoint(slider.x + 7 * step, 660));
    QCOMPARE(stepNow(), 7);
    // Releasing ends the drag; a later move over the slider leaves the step at 7.
    QTest::mouseRelease(m_dlg.get(), Qt::LeftButton, Qt::NoModifier,
                        QPoint(slider.x + 7 * step, 660));
    QVERIFY(!m_dlg->sliderDrag());
    QTest::mouseMove(m_dlg.get(), QPoint(slider.x + 10 * step, slider.y + 2));
    QCOMPARE(stepNow(), 7);
}

// A press on Save (entry 0) released over Apply (entry 3) runs neither control; press and release
// both on Apply applies once.
void MainWindowTest::releaseOverAnotherControlRunsNothing() {
    start();
    const int before = m_applies;
    const QPoint save = centre(mainLayout().rect(0));
    const QPoint apply = centre(mainLayout().rect(3));
    QTest::mouseMove(m_dlg.get(), save);
    QTest::mousePress(m_dlg.get(), Qt::LeftButton, Qt::NoModifier, save);
    QVERIFY(m_dlg->pressed());
    QTest::mouseMove(m_dlg.get(), apply);
    QTest::mouseRelease(m_dlg.get(), Qt::LeftButton, Qt::NoModifier, apply);
    QVERIFY(!m_dlg->pressed());
    QCOMPARE(m_applies, before);
    // Pressed and released on apply, it applies.
    QTest::mousePress(m_dlg.get(), Qt::LeftButton, Qt::NoModifier, apply);
    QTest::mouseRelease(m_dlg.get(), Qt::LeftButton, Qt::NoModifier, apply);
    QCOMPARE(m_applies, before + 1);
}

// Moving the window to (40, 30) checks that the popup point is the row's bottom-left corner in
// screen coordinates, for example row.x + 40 across and row.y + row.height + 30 down.
void MainWindowTest::buttonRowClickSelectsTheRowAndPlacesThePopup() {
    start();
    m_dlg->move(40, 30);
    const SkinRect row = mainLayout().rect(28);
    click(centre(row));
    QCOMPARE(m_dlg->selectedRow(), 28);
    QCOMPARE(m_dlg->popupPoint(), QPoint(row.x + m_dlg->x(), row.y + row.height + m_dlg->y()));
    // A row beyond the product's buttons selects nothing.
    click(centre(mainLayout().rect(33)));
    QCOMPARE(m_dlg->selectedRow(), 28);
}

// Entry 6 selects profile 3; tab entries 9 to 12 show pages 0 to 3, and the sequence also revisits
// pages already shown.
void MainWindowTest::profileAndTabClicks() {
    start();
    click(centre(mainLayout().rect(6)));
    QCOMPARE(m_driver->state().currentProfile, 3);
    struct Tab {
        int entry;
        std::uint8_t page;
    };
    for (const Tab t : {Tab{10, 1}, Tab{11, 2}, Tab{12, 3}, Tab{9, 0}, Tab{12, 3}, Tab{10, 1}}) {
        click(centre(mainLayout().rect(static_cast<std::size_t>(t.entry))));
        QCOMPARE(m_dlg->currentPage(), t.page);
    }
    // The tab shown is drawn from the down picture.
    const QImage page = m_dlg->renderPage();
    const SkinRect tab = mainLayout().rect(10);
    const QPoint probe(tab.x + 4, tab.y + 4);
    QCOMPARE(page.pixel(probe), picture("advanced_down.jpg").pixel(probe));
}

// Bar offsets and the pointer speed they give on a 300-pixel bar: 0 gives 1, 260 still gives 9,
// 261 already gives 10, and 299 gives the top value 10.
void MainWindowTest::pointerSpeedClicks_data() {
    QTest::addColumn<int>("d");
    QTest::addColumn<int>("speed");
    QTest::newRow("d=0") << 0 << 1;
    QTest::newRow("d=240") << 240 << 9;
    QTest::newRow("d=260") << 260 << 9;
    QTest::newRow("d=261") << 261 << 10;
    QTest::newRow("d=299") << 299 << 10;
}

void MainWindowTest::pointerSpeedClicks() {
    QFETCH(int, d);
    QFETCH(int, speed);
    start();
    m_dlg->goToPage(1);
    const SkinRect bar = m_dlg->layouts().advanced.rect(1);
    // The rows' offsets assume this bar width.
    QCOMPARE(bar.width, 300);
    click(QPoint(bar.x + d, bar.y + bar.height / 2));
    QCOMPARE(static_cast<int>(m_driver->profile().pointerSpeed), speed);
}

// Tab 12 shows the lighting page; clicking its entry 3 sets lighting mode 2, and only that mode's
// entry is drawn from the down picture.
void MainWindowTest::lightingModeIsHighlighted() {
    start();
    click(centre(mainLayout().rect(12)));
    QCOMPARE(m_dlg->currentPage(), std::uint8_t{3});
    const SkinLayout& light = m_dlg->layouts().lighting;
    click(centre(light.rect(3)));
    QCOMPARE(static_cast<int>(m_driver->profile().lightingMode), 2);
    // The pointer is moved off the controls so hover highlighting does not change the probed
    // pixels.
    QTest::mouseMove(m_dlg.get(), QPoint(20, 660));
    const QImage page = m_dlg->renderPage();
    const QImage down = picture("color_down_purple.jpg");
    const QImage normal = picture("color_normal_pink.jpg");
    for (int e = 1; e <= 4; ++e) {
        const SkinRect r = light.rect(static_cast<std::size_t>(e));
        const QPoint probe(r.x + 3, r.y + 3);
        QCOMPARE(page.pixel(probe), (e == 3 ? down : normal).pixel(probe));
    }
}

// The preview starts when the lighting page is shown and stops after another page is chosen.
void MainWindowTest::lightingPreviewRunsWhileItsPageIsShown() {
    start();
    QVERIFY(!m_dlg->lightingPreviewRunning());
    click(centre(mainLayout().rect(12)));
    QVERIFY(m_dlg->lightingPreviewRunning());
    // The first pass lights the current level's colour.
    QTRY_VERIFY(m_dlg->lightingPreview().on());
    QCOMPARE(m_dlg->lightingPreview().colour(), m_driver->profile().dpiLevel);
    click(centre(mainLayout().rect(9)));
    QCOMPARE(m_dlg->currentPage(), std::uint8_t{0});
    // It notices at the end of its wait that the page is gone.
    QTRY_VERIFY_WITH_TIMEOUT(!m_dlg->lightingPreviewRunning(), 5000);
}

// Which macro entries show down: recording lights entry 2, mode 2 entry 5, mode 1 entry 6, and
// mode 3, with both bits set, only entry 6.
void MainWindowTest::macroPageShowsRecordingAndPlayModes_data() {
    QTest::addColumn<bool>("recording");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("down");
    QTest::newRow("at rest") << false << 0 << QList<int>{};
    QTest::newRow("recording") << true << 0 << QList<int>{2};
    QTest::newRow("while held") << false << 2 << QList<int>{5};
    QTest::newRow("repeat count") << false << 1 << QList<int>{6};
    QTest::newRow("both bits") << false << 3 << QList<int>{6};
}

void MainWindowTest::macroPageShowsRecordingAndPlayModes() {
    QFETCH(bool, recording);
    QFETCH(int, mode);
    QFETCH(QList<int>, down);
    start();
    m_dlg->goToPage(2);
    // The hooks are read when the page is painted, so setting the fields after start still takes
    // effect.
    m_recording = recording;
    m_macroMode = mode;
    QTest::mouseMove(m_dlg.get(), QPoint(20, 660));
    const QImage page = m_dlg->renderPage();
    const QImage downPicture = picture("mac_down.jpg");
    const QImage normal = picture("mac_normal.jpg");
    for (int e : {2, 5, 6}) {
        const SkinRect r = m_dlg->layouts().macro.rect(static_cast<std::size_t>(e));
        const QPoint probe(r.x + 3, r.y + 3);
        QCOMPARE(page.pixel(probe), (down.contains(e) ? downPicture : normal).pixel(probe));
    }
}

// While recording, a press on a tab or on Apply is refused with a message; minimise and close are
// let through.
void MainWindowTest::recordGuard_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<bool>("refused");
    QTest::newRow("tab") << 10 << true;
    QTest::newRow("minimise") << 13 << false;
    QTest::newRow("close") << 14 << false;
    QTest::newRow("apply") << 3 << true;
}

// The press alone decides: a refused press shows the record-mode text for language 1, leaves page
// 0 shown and leaves nothing pressed.
void MainWindowTest::recordGuard() {
    QFETCH(int, entry);
    QFETCH(bool, refused);
    start();
    m_recording = true;
    const QPoint at = centre(mainLayout().rect(static_cast<std::size_t>(entry)));
    QTest::mouseMove(m_dlg.get(), at);
    QTest::mousePress(m_dlg.get(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(m_messages.texts.size(), refused ? 1 : 0);
    if (refused) {
        QCOMPARE(m_messages.texts.first(),
                 QString::fromStdU16String(messageText(MessageId::RecordMode, 1)));
        QCOMPARE(m_dlg->currentPage(), std::uint8_t{0});
        QVERIFY(!m_dlg->pressed());
    }
    // The release completes the gesture so the window is not left with a press in progress.
    QTest::mouseRelease(m_dlg.get(), Qt::LeftButton, Qt::NoModifier, at);
}

// Each key that would end a dialog must leave the window visible with result 0 and without running
// the exit sequence.
void MainWindowTest::keysThatWouldCloseADialogAreSwallowed() {
    start();
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_F10}) {
        QTest::keyClick(m_dlg.get(), key);
        QVERIFY(m_dlg->isVisible());
        QCOMPARE(m_dlg->result(), 0);
    }
    QCOMPARE(m_exits, 0);
}

// Closing minimises and never runs the exit sequence; only removal of the mouse ends the program,
// and a second exit sequence call does nothing.
void MainWindowTest::closeHidesAndExitEnds() {
    start();
    QSignalSpy ended(m_dlg.get(), &CVEL_TamselDlg::programEnded);
    // The offscreen platform has no tray: closing minimises instead of hiding, and says so
    // once.
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    m_dlg->close();
    QVERIFY(m_dlg->isMinimized());
    QCOMPARE(m_exits, 0);
    m_dlg->showAndRestore();
    QVERIFY(!m_dlg->isMinimized());
    // Entry 14 is the close control; it minimises too, and the message count stays at one for both
    // closes.
    click(centre(mainLayout().rect(14)));
    QVERIFY(m_dlg->isMinimized());
    QCOMPARE(m_messages.texts.size(), 1);
    QCOMPARE(ended.count(), 0);
    // Removal of the mouse ends the program through the exit sequence, once.
    m_dlg->deviceRemoved();
    // The end is signalled asynchronously, so the count is polled.
    QTRY_COMPARE(ended.count(), 1);
    QCOMPARE(m_exits, 1);
    m_dlg->runExitSequence();
    QCOMPARE(m_exits, 1);
}

// Checks activation tokens passed from a second start to the first, line parsing on the socket,
// and that the name is held while the first instance runs.
void MainWindowTest::secondInstanceRestoresTheFirst() {
    start();
    SingleInstance first;
    QVERIFY(first.listen());
    connect(&first, &SingleInstance::showRequested, m_dlg.get(), &CVEL_TamselDlg::showAndRestore);
    m_dlg->hide();
    QSignalSpy asked(&first, &SingleInstance::showRequested);
    // The second start hands on its activation token; one that is not a plain token is not
    // passed on, whoever sends it.
    qputenv("XDG_ACTIVATION_TOKEN", "token_1:a");
    SingleInstance second;
    QVERIFY(second.askRunningInstanceToShow());
    QTRY_VERIFY(m_dlg->isVisible());
    QVERIFY(!m_dlg->isMinimized());
    QTRY_COMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0).at(0).toByteArray(), QByteArray("token_1:a"));
    // A token with a space is not passed on; the startup id is sent instead.
    qputenv("XDG_ACTIVATION_TOKEN", "two words");
    qputenv("DESKTOP_STARTUP_ID", "startup_2");
    QVERIFY(SingleInstance().askRunningInstanceToShow());
    QTRY_COMPARE(asked.size(), 2);
    QCOMPARE(asked.at(1).at(0).toByteArray(), QByteArray("startup_2"));
    // Unset here so later cases inherit neither variable.
    qunsetenv("XDG_ACTIVATION_TOKEN");
    qunsetenv("DESKTOP_STARTUP_ID");
    QLocalSocket raw;
    raw.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    raw.connectToServer(SingleInstance::serverName());
    QVERIFY(raw.waitForConnected(1000));
    // Two lines give two requests: "show a\tb" is accepted but carries an empty token, as does the
    // bare "show".
    raw.write("show a\tb\nshow\n");
    QVERIFY(raw.waitForBytesWritten(1000));
    QTRY_COMPARE(asked.size(), 4);
    QCOMPARE(asked.at(2).at(0).toByteArray(), QByteArray());
    QCOMPARE(asked.at(3).at(0).toByteArray(), QByteArray());
    // The name is taken while the first one runs.
    SingleInstance third;
    QVERIFY(!third.listen());
}

// Going to sleep applies nothing; waking applies once.
void MainWindowTest::resumeFromSuspendAppliesAgain() {
    start();
    const int before = m_applies;
    m_dlg->onPrepareForSleep(true);
    QCOMPARE(m_applies, before);
    m_dlg->onPrepareForSleep(false);
    QCOMPARE(m_applies, before + 1);
}

void MainWindowTest::aboutBox_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::newRow("English") << 1 << QStringLiteral("About VEL_Tamsel")
                             << QStringLiteral("VEL_Tamsel Version 1.0");
    QTest::newRow("Turkish") << 0 << QStringLiteral("VEL_Tamsel Hakkında")
                             << QStringLiteral("VEL_Tamsel Sürüm 1.0");
}

// The about box is built without the main window; it is titled and worded in the given language,
// has a dark window colour, and accepts on Return.
void MainWindowTest::aboutBox() {
    QFETCH(int, language);
    QFETCH(QString, title);
    QFETCH(QString, text);
    CAboutDlg about(language);
    QCOMPARE(about.windowTitle(), title);
    auto* label = about.findChild<QLabel*>(QStringLiteral("aboutText"));
    QVERIFY(label != nullptr);
    QCOMPARE(label->text(), text);
    // Dark like the skin, not the desktop's light dialog.
    QVERIFY(about.palette().color(QPalette::Window).lightness() < 64);
    about.show();
    QTest::keyClick(&about, Qt::Key_Return);
    QCOMPARE(about.result(), int(QDialog::Accepted));
}

// An empty string stands for the separator, whose action text is empty.
void MainWindowTest::rightClickOnAnEmptyAreaOffersAboutAndMinimise_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("aboutTitle");
    QTest::newRow("English") << 1
                             << QStringList{QStringLiteral("Minimize"), QString(),
                                            QStringLiteral("&About VEL_Tamsel...")}
                             << QStringLiteral("About VEL_Tamsel");
    QTest::newRow("Turkish") << 0
                             << QStringList{QStringLiteral("Simge durumuna küçült"), QString(),
                                            QStringLiteral("VEL_Tamsel &Hakkında...")}
                             << QStringLiteral("VEL_Tamsel Hakkında");
}

// Opens the empty-area menu, records its items and item widths, and chooses an item through the
// keyboard, accepting the about box when it opens.
void MainWindowTest::rightClickOnAnEmptyAreaOffersAboutAndMinimise() {
    QFETCH(int, language);
    QFETCH(QStringList, items);
    QFETCH(QString, aboutTitle);
    IniFile(dataDir() / "config.ini").writeInt(u"Init", u"VER_SEL", language);
    start();
    QStringList seen;
    QString aboutText;
    bool widthsFit = true;
    // The timer is armed before the context event because the menu runs its own event loop inside
    // sendEvent; the callback then runs while the menu is open. With no menu, sendEvent returns at
    // once and the callback runs during the later qWait.
    const auto rightClick = [&](QPoint at, const QString& choose) {
        QTimer::singleShot(50, this, [&, choose] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) {
                return;
            }
            for (QAction* action : menu->actions()) {
                seen << action->text();
                // Separators are listed in seen but left out of the width check.
                if (!action->isSeparator()) {
                    widthsFit = widthsFit &&
                                menu->actionGeometry(action).width() >=
                                    VelMenuStyle::itemWidth(menu->fontMetrics(), action->text());
                }
            }
            for (QAction* action : menu->actions()) {
                if (!choose.isEmpty() && action->text() == choose) {
                    // Choosing the about item opens a modal dialog in another nested loop, so a
                    // second timer records its title and accepts it.
                    if (choose == items.last()) {
                        QTimer::singleShot(50, this, [&] {
                            if (auto* about =
                                    qobject_cast<CAboutDlg*>(QApplication::activeModalWidget())) {
                                aboutText = about->windowTitle();
                                about->accept();
                            }
                        });
                    }
                    // Making the action active and pressing Return triggers it like a user choice.
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            }
            // With nothing to choose the menu is closed, so the test goes on.
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, m_dlg->mapToGlobal(at));
        QApplication::sendEvent(m_dlg.get(), &event);
    };
    const QPoint empty(20, 660);
    rightClick(empty, items.last());
    QCOMPARE(seen, items);
    QVERIFY(widthsFit);
    QCOMPARE(aboutText, aboutTitle);
    seen.clear();
    rightClick(empty, items.first());
    QCOMPARE(seen, items);
    QVERIFY(m_dlg->isMinimized());
    m_dlg->showAndRestore();
    // On a control there is no menu.
    seen.clear();
    // On a control the timer finds no popup and returns, so seen stays empty.
    rightClick(centre(mainLayout().rect(3)), QString());
    QTest::qWait(150);
    QVERIFY(seen.isEmpty());
    // Another page's controls do not count: the advanced page's pointer speed bar lies over
    // the macro page's group list.
    const QPoint overBar = centre(m_dlg->layouts().advanced.rect(1));
    const std::vector<SkinRect> macroRects = m_dlg->layouts().macro.rects();
    QCOMPARE(hitTestRects(overBar.x(), overBar.y(), macroRects, kMacroEntryCount), kNoHit);
    // On the macro page a right click there is on an empty area and opens the menu; on the
    // advanced page the same point is the bar and opens nothing.
    m_dlg->goToPage(2);
    rightClick(overBar, QString());
    QTest::qWait(150);
    QCOMPARE(seen, items);
    m_dlg->goToPage(1);
    seen.clear();
    rightClick(overBar, QString());
    QTest::qWait(150);
    QVERIFY(seen.isEmpty());
}

// Creates the application object and runs each private slot with its data rows; the moc include
// supplies the Q_OBJECT code for this class.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
