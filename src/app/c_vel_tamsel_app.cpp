#include "app/c_vel_tamsel_app.h"

#include "app/accessibility_bus_guard.h"
#include "app/exit_sequence_once.h"
#include "app/program_icon.h"
#include "app/program_runtime.h"
#include "app/single_instance.h"
#include "app/standard_error_presenter.h"
#include "app/wayland_connection_loss.h"
#include "core/driver/data_folder.h"
#include "core/driver/driver.h"
#include "core/settings/ini_read_scope.h"
#include "core/settings/messages.h"
#include "core/skin/popup_menu_rules.h"
#include "core/skin/window_placement.h"
#include "help/program_help.h"
#include "platform/linux/autostart_entry.h"
#include "platform/linux/engine_session_lock.h"
#include "ui/c_mac_sel_menu_dlg.h"
#include "ui/c_menu_dlg.h"
#include "ui/c_sub_menu_dlg.h"
#include "ui/c_vel_tamsel_dlg.h"
#include "ui/confirm_dlg.h"
#include "ui/message_box_presenter.h"
#include "ui/simulated_mouse_panel.h"
#include "ui/skin_fonts.h"
#include "ui/skinned_controls.h"
#include "ui/tracing_url_opener.h"

#include <QCommandLineParser>
#include <QDBusConnection>
#include <QDir>
#include <QFontDatabase>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QSystemTrayIcon>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace vel {
namespace {

constexpr int kPanelGap = 12;

std::filesystem::path toPath(const QString& s) {
    return std::filesystem::path(s.toStdU16String());
}

std::filesystem::path envPath(const char* name) {
    const QByteArray value = qgetenv(name);
    return value.isEmpty() ? std::filesystem::path{} : std::filesystem::path(value.toStdString());
}

// Puts the pointer over `row` of a popup, as a real pointer would.
template <typename Popup> void hoverRow(Popup* popup, int row) {
    if (popup == nullptr) {
        return;
    }
    const QPointF at(popup->rowWidth() / 2.0, (row - 0.5) * popup->rowHeight());
    QMouseEvent move(QEvent::MouseMove, at, popup->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(popup, &move);
}

// The main page with the function menu of the fourth button open on its macro groups, the
// second group's macro list beside it: each popup drawn where it stands on the screen.
QImage cascadeScreenshot(CVEL_TamselDlg& dlg) {
    constexpr int kButton = 3;
    constexpr int kGroupRow = 2;
    constexpr int kMacroRow = 3;
    dlg.goToPage(kPageMain);
    const SkinRect row = dlg.layouts().main.rect(kFirstButtonRow + kButton);
    dlg.popups().openFunctionMenu(kButton, dlg.mapToGlobal(QPoint(row.x, row.y + row.height)));
    CMenuDlg* menu = dlg.popups().functionMenu();
    if (menu == nullptr) {
        return {};
    }
    hoverRow(menu, kMacroGroupsGroup);
    CSubMenuDlg* groups = menu->subMenu();
    hoverRow(groups, kGroupRow);
    CMacSelMenuDlg* list = groups != nullptr ? groups->macroList() : nullptr;
    hoverRow(list, kMacroRow);
    QCoreApplication::processEvents();

    const QPoint origin = dlg.mapToGlobal(QPoint(0, 0));
    std::vector<std::pair<QPoint, QImage>> layers{{QPoint(0, 0), dlg.grab().toImage()}};
    const auto add = [&](QWidget* popup, const QImage& image) {
        if (popup != nullptr && popup->isVisible()) {
            layers.emplace_back(popup->mapToGlobal(QPoint(0, 0)) - origin, image);
        }
    };
    add(menu, menu->render());
    add(groups, groups != nullptr ? groups->render() : QImage());
    add(list, list != nullptr ? list->render() : QImage());
    QRect bounds;
    for (const auto& [at, image] : layers) {
        bounds |= QRect(at, image.size());
    }
    QImage out(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    for (const auto& [at, image] : layers) {
        painter.drawImage(at - bounds.topLeft(), image);
    }
    painter.end();
    dlg.popups().destroyFunctionMenu();
    return out;
}

// The main page with the question before Factory over it, where it opens: centred.
QImage confirmationScreenshot(CVEL_TamselDlg& dlg, const Driver& driver) {
    dlg.goToPage(kPageMain);
    QCoreApplication::processEvents();
    QImage shot = dlg.grab().toImage();
    const AppState& st = driver.state();
    const ConfirmDlg question(dlg.layouts().warning,
                              messageText(MessageId::ConfirmFactory, st.language), dlg.pictures(),
                              st.skinFolder, &dlg);
    const QPoint at = question.pos() - dlg.mapToGlobal(QPoint(0, 0));
    QPainter painter(&shot);
    painter.setClipRegion(question.shape().translated(at));
    painter.drawImage(at, question.render());
    painter.end();
    return shot;
}

bool saveScreenshots(CVEL_TamselDlg& dlg, const Driver& driver, const QString& dir) {
    static constexpr std::array<const char*, 4> kNames{"main", "advanced", "macro", "lighting"};
    if (!QDir().mkpath(dir)) {
        return false;
    }
    bool ok = true;
    for (std::size_t page = 0; page < kNames.size(); ++page) {
        dlg.goToPage(static_cast<std::uint8_t>(page));
        if (page == kPageMacro && dlg.macroPage() != nullptr) {
            // The first group opened and its first macro chosen, so the steps show.
            dlg.macroPage()->groupRowChosen(0);
            dlg.macroPage()->groupRowChosen(1);
        }
        QCoreApplication::processEvents();
        const QString file = QDir(dir).filePath(QString::fromLatin1(kNames[page]) + ".png");
        ok = dlg.grab().save(file, "PNG") && ok;
    }
    ok =
        cascadeScreenshot(dlg).save(QDir(dir).filePath(QStringLiteral("cascade.png")), "PNG") && ok;
    ok = confirmationScreenshot(dlg, driver)
             .save(QDir(dir).filePath(QStringLiteral("confirm.png")), "PNG") &&
         ok;
    return ok;
}

// SIGTERM, SIGINT, SIGHUP and SIGQUIT only write a byte here; the event loop reads it and ends
// the program as "Exit Driver" does, so the mouse is closed and the pointer speed put back.
std::array<int, 2> g_signalPipe{-1, -1};
constexpr std::array kTerminationSignals{SIGTERM, SIGINT, SIGHUP, SIGQUIT};

extern "C" void onTerminationSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

// Caught from before the first report is sent: a signal that comes during the start waits in
// the pipe and ends the program as soon as the event loop runs. False when the signals could
// not be caught (they then keep their default action).
bool catchTerminationSignals() {
    if (g_signalPipe[0] < 0 && ::pipe2(g_signalPipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        return false;
    }
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kTerminationSignals) {
        if (::sigaction(signal, &action, nullptr) != 0) {
            return false;
        }
    }
    return true;
}

// The notifier that fires when a termination signal has arrived (also one that arrived before).
std::unique_ptr<QSocketNotifier> terminationSignalNotifier() {
    return g_signalPipe[0] < 0
               ? nullptr
               : std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
}

// Qt ends the process with exit() when the X server goes away: a handler registered here runs
// the part of the exit sequence that needs no display. (A lost Wayland compositor ends it with
// _exit(), which WaylandConnectionLoss covers.)
CVEL_TamselDlg* g_windowAtExit = nullptr;

extern "C" void runExitSequenceAtExit() {
    if (CVEL_TamselDlg* dlg = std::exchange(g_windowAtExit, nullptr)) {
        dlg->runExitSequenceWithoutDisplay();
    }
}

// Clears the pointer on every way out of run(), so the handler never sees a dead window.
struct ExitSequenceAtExit {
    explicit ExitSequenceAtExit(CVEL_TamselDlg& dlg) {
        static const bool registered = std::atexit(runExitSequenceAtExit) == 0;
        if (registered) {
            g_windowAtExit = &dlg;
        }
    }
    ~ExitSequenceAtExit() { g_windowAtExit = nullptr; }
    ExitSequenceAtExit(const ExitSequenceAtExit&) = delete;
    ExitSequenceAtExit& operator=(const ExitSequenceAtExit&) = delete;
};

void drainSignalPipe() {
    std::array<char, 16> bytes{};
    while (::read(g_signalPipe[0], bytes.data(), bytes.size()) > 0) {
    }
}

} // namespace

CVEL_TamselApp::CVEL_TamselApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("VEL_Tamsel"));
    setApplicationVersion(QStringLiteral(VEL_VERSION));
    setQuitOnLastWindowClosed(false);
}

int CVEL_TamselApp::run(std::future<void> fontConfigStarted) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(help::kWindowDescription));
    std::vector<QCommandLineOption> parserOptions;
    parserOptions.reserve(help::kWindowOptions.size());
    for (const auto& option : help::kWindowOptions) {
        QStringList names{QString::fromUtf8(option.name)};
        if (*option.shortName != '\0') {
            names.prepend(QString::fromUtf8(option.shortName));
        }
        parserOptions.emplace_back(names, QString::fromUtf8(option.summary),
                                   QString::fromUtf8(option.value));
        parser.addOption(parserOptions.back());
    }
    parser.process(*this);
    if (parser.isSet(QStringLiteral("help"))) {
        parser.showHelp(0);
    }
    if (parser.isSet(QStringLiteral("version"))) {
        parser.showVersion();
    }
    const QString simulate = QStringLiteral("simulate");
    const QString hidden = QStringLiteral("hidden");
    const QString screenshots = QStringLiteral("screenshots");
    const QString trace = QStringLiteral("trace");
    const QString dataDir = QStringLiteral("data-dir");

    SingleInstance instance;
    if (instance.askRunningInstanceToShow()) {
        return 0;
    }
    // vel-tamsel-ctl run may serve the buttons already; a second engine would play every
    // macro twice.
    const platform::EngineSessionLock engineLock(platform::EngineSessionLock::sessionFolder(),
                                                 platform::EngineHolder::Window);
    if (engineLock.state() != platform::EngineSessionLock::State::Taken) {
        std::fprintf(stderr, "vel-tamsel: %s\n", engineLock.refusal().c_str());
        return 1;
    }
    instance.listen();

    // The start is one operation on the data files, from the look at the data folder to the
    // window's first apply: each file is read once for all the keys the start asks of it.
    std::optional<IniReadScope> startReads(std::in_place);
    DataFolderInputs inputs;
    if (parser.isSet(dataDir)) {
        inputs.dataDirOption = toPath(QDir(parser.value(dataDir)).absolutePath());
    }
    inputs.executableFolder = toPath(applicationDirPath());
    inputs.xdgDataHome = envPath("XDG_DATA_HOME");
    inputs.home = envPath("HOME");
    inputs.factoryFolder = installedFactoryFolder(inputs.executableFolder,
                                                  VEL_FACTORY_DATA_FROM_BIN, VEL_FACTORY_DATA_DIR);
    const DataFolder folder = resolveDataFolder(inputs);
    if (!folder.error.empty()) {
        std::fprintf(stderr, "vel-tamsel: %s\n", folder.error.c_str());
        return 1;
    }

    ProgramOptions options;
    options.simulate = parser.isSet(simulate);
    options.trace = parser.value(trace).toStdString();
    options.dataDir = folder.folder;

    installFontSubstitutes();
    Driver driver(folder.folder);
    ProgramRuntime runtime(options, driver);
    if (!runtime.ok()) {
        std::fprintf(stderr, "vel-tamsel: cannot write the trace file %s\n", options.trace.c_str());
        return 1;
    }
    // The program's icon, read when something first shows it: the tray icon, a message box, or
    // the window right after its first frame (the window has no title bar; the task bar takes
    // the icon a moment later). Its seven pictures are not work for the first frame.
    const auto setProgramIcon = [dataFolder = folder.folder] {
        if (QApplication::windowIcon().isNull()) {
            QApplication::setWindowIcon(programIcon(dataFolder));
        }
    };
    MessageBoxPresenter boxes;
    boxes.setBeforeShowing(setProgramIcon);
    StandardErrorPresenter standardError;
    MessagePresenter& messages = StandardErrorPresenter::nobodyWatches(parser.isSet(screenshots))
                                     ? static_cast<MessagePresenter&>(standardError)
                                     : boxes;
    // Before the first window: screen readers may ask for it as soon as it exists.
    const AccessibilityBusGuard accessibilityGuard;
    installSkinnedAccessibility();
    // Every way out runs the device's part of the exit sequence through this gate: a lost
    // Wayland compositor runs it in whichever of Qt's threads reports the loss first.
    DeviceHooks hooks = runtime.hooks();
    ExitSequenceOnce deviceExit(std::move(hooks.exitSequence));
    hooks.exitSequence = [&deviceExit] { deviceExit.run(); };
    CVEL_TamselDlg dlg(driver, hooks, messages);
    dlg.setProgramIconHook(setProgramIcon);
    // The first frame's pictures are decoded on workers from here on, while the window reads
    // its files; a start that keeps the window in the tray decodes them when it is first shown.
    if (!parser.isSet(hidden) || parser.isSet(screenshots)) {
        dlg.startFirstFrameDecodes();
    }
    // Shown at once (and not for pictures), the window applies the profile to the mouse after
    // its first frame, which does not need it.
    if (!parser.isSet(hidden) && !parser.isSet(screenshots)) {
        dlg.applyAfterFirstFrame();
    }
    // The system's font list is read on a worker too: the first caption painted needs it,
    // nothing before.
    std::future<void> fontList;
    try {
        fontList = std::async(std::launch::async, [started = std::move(fontConfigStarted)] {
            if (started.valid()) {
                started.wait();
            }
            QFontDatabase::families();
        });
    } catch (const std::system_error&) {
        // No thread to be had: the first caption reads the list itself.
    }
    driver.setListener(&dlg);
    std::unique_ptr<TracingUrlOpener> tracedUrls;
    if (TraceWriter* traceWriter = runtime.trace()) {
        tracedUrls = std::make_unique<TracingUrlOpener>(*traceWriter);
        dlg.setUrlOpener(tracedUrls.get());
    }
    connect(&instance, &SingleInstance::showRequested, &dlg, [&dlg](const QByteArray& token) {
        // Qt's Wayland platform hands the token to the compositor (xdg_activation_v1) when the
        // window asks to be activated, and then takes it out of the environment. Nothing else
        // reads it: it is taken out here too, so that no program a macro starts later is
        // given a token meant for this window.
        if (!token.isEmpty()) {
            qputenv("XDG_ACTIVATION_TOKEN", token);
        }
        dlg.showAndRestore();
        if (!token.isEmpty()) {
            qunsetenv("XDG_ACTIVATION_TOKEN");
        }
    });
    const platform::AutostartEntry autostart(platform::AutostartEntry::userConfigHome());
    dlg.setStartAtLoginHooks(StartAtLoginHooks{
        [&autostart] { return autostart.enabled(); },
        [&autostart](bool on) {
            std::string error;
            const auto program = toPath(applicationFilePath());
            const bool done = on ? autostart.enable(program, error) : autostart.disable(error);
            return done ? std::string() : error;
        }});
    dlg.setAppProfileHooks(AppProfileHooks{[&runtime] { return runtime.recentPrograms(); }});
    connect(&dlg, &CVEL_TamselDlg::programEnded, this, &QCoreApplication::quit,
            Qt::QueuedConnection);

    runtime.watchDeviceChanges(dlg, &dlg);
    catchTerminationSignals();
    // Watched from before the first report: the display may go while the start runs.
    const ExitSequenceAtExit displayLost(dlg);
    const WaylandConnectionLoss compositorLost([&deviceExit] { deviceExit.run(); });
    if (!dlg.initDialog()) {
        driver.setListener(nullptr);
        return dlg.exitStatus();
    }
    startReads.reset();
    for (const auto& text : runtime.hostPrograms().refusalMessages(driver.state().language)) {
        messages.showMessage(&dlg, QString::fromStdU16String(text));
    }
    // Hidden only where the tray can bring the window back.
    if (!parser.isSet(hidden) || parser.isSet(screenshots) ||
        !QSystemTrayIcon::isSystemTrayAvailable()) {
        dlg.show();
    }
    if (parser.isSet(screenshots)) {
        const int status = saveScreenshots(dlg, driver, parser.value(screenshots)) ? 0 : 1;
        dlg.runExitSequence();
        driver.setListener(nullptr);
        return status;
    }
    // Following the focused program needs the session bus (and the D-Bus library, loaded at its
    // first use), the word of a coming sleep the system bus: after the first frame, which needs
    // neither (connecting to a bus is a round trip), or at once for a start without a window.
    const auto watchBuses = [&runtime, &dlg, factory = inputs.factoryFolder] {
        QDBusConnection::systemBus().connect(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"),
            &dlg, SLOT(onPrepareForSleep(bool)));
        runtime.followFocus(&dlg, factory);
    };
    if (dlg.isVisible()) {
        connect(&dlg, &CVEL_TamselDlg::firstFramePainted, this, watchBuses,
                Qt::SingleShotConnection);
    } else {
        watchBuses();
    }

    // The simulated mouse's panel is not part of the window's first frame: it follows it.
    std::unique_ptr<SimulatedMousePanel> panel;
    if (SimulatedMouse* mouse = runtime.simulatedMouse()) {
        connect(
            &dlg, &CVEL_TamselDlg::firstFramePainted, this,
            [&panel, &driver, &dlg, mouse] {
                const AppState& st = driver.state();
                std::vector<std::uint8_t> buttons(st.keyMap.begin(),
                                                  st.keyMap.begin() +
                                                      std::clamp(st.keyCount, 0, kMaxKeyCount));
                panel = std::make_unique<SimulatedMousePanel>(
                    *mouse, std::move(buttons), dlg.popups().fonts().smallFont.family());
                panel->adjustSize();
                const QRect frame = dlg.frameGeometry();
                const QRect screen =
                    dlg.screen() != nullptr ? dlg.screen()->availableGeometry() : frame;
                const SkinRect placed =
                    placeBeside({frame.x(), frame.y(), frame.width(), frame.height()},
                                panel->width(), panel->height(), kPanelGap,
                                {screen.x(), screen.y(), screen.width(), screen.height()});
                panel->move(placed.x, placed.y);
                // The panel follows a window the user has just asked for (at start, or from
                // the tray with the window hidden until then): it neither takes that window's
                // focus nor, where the screen leaves it no room beside, covers that window's
                // controls (the close control among them). It opens beneath it instead.
                panel->setAttribute(Qt::WA_ShowWithoutActivating);
                panel->show();
                if (panel->frameGeometry().intersects(dlg.frameGeometry())) {
                    dlg.raise();
                }
            },
            Qt::SingleShotConnection);
    }
    // Watched only now: a signal during the start must not end it halfway, inside a message's
    // own event loop.
    const std::unique_ptr<QSocketNotifier> terminationSignals = terminationSignalNotifier();
    if (terminationSignals) {
        connect(terminationSignals.get(), &QSocketNotifier::activated, &dlg, [&dlg] {
            drainSignalPipe();
            dlg.runExitSequence();
        });
    }
    const int status = exec();
    driver.setListener(nullptr);
    // A window that ended the program for a skin file it could not read (a language switch to
    // a damaged skin folder) ends it as a failure, like a start that could not read one.
    return status != 0 ? status : dlg.exitStatus();
}

} // namespace vel
