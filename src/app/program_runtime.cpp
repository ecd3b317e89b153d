/*
 * Connects the Driver to the Linux side of one run. It builds the ports and hands them to the
 * Driver only when the trace opened, and wraps the Driver's device operations as DeviceHooks
 * closures. Mouse arrivals and removals, from hidraw or the simulated mouse, become handleChange
 * calls. Focus reports from an X11 tracker, the session bus, or both feed a FocusProfileFollower,
 * which a single-shot timer wakes at its deadlines. Every notifier and the timer are children of
 * uiContext, so their callbacks run on that object's thread. The destructor stops the Driver's
 * workers and closes its link.
 */
#include "app/program_runtime.h"

#include "core/appprofile/app_profile_store.h"
#include "core/device/device_change_handler.h"
#include "core/device/simulated_mouse.h"
#include "core/driver/driver.h"
#include "core/driver/focus_profile_follower.h"
#include "platform/linux/hidraw_device_monitor.h"
#include "platform/linux/kwin_focus_script.h"
#include "platform/linux/session_bus_focus_receiver.h"
#include "platform/linux/x11_focus_tracker.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <cstdio>

namespace vel {

ProgramRuntime::ProgramRuntime(const ProgramOptions& options, Driver& driver)
    : m_driver(driver), m_ports({.simulate = options.simulate,
                                 .trace = options.trace,
                                 .configPath = driver.state().configPath}) {
    // When the trace file could not be opened, the ports are never given to the Driver, and ok()
    // returns false.
    if (m_ports.traceOpened()) {
        m_driver.connectPorts(m_ports.ports());
    }
}

ProgramRuntime::~ProgramRuntime() {
    // The Driver outlives the ports: its workers and handles end here.
    m_driver.stopWorkers();
    // The link is closed only after the workers have stopped.
    m_driver.link().close();
}

// Every hook captures this, so none may be called once the ProgramRuntime is destroyed.
DeviceHooks ProgramRuntime::hooks() {
    DeviceHooks h;
    h.startWorkers = [this] { m_driver.startWorkers(); };
    // Any non-zero result from the Driver becomes true.
    h.discoverDevice = [this] { return m_driver.discoverDevice() != 0; };
    h.exitSequence = [this] { m_driver.exitSequence(); };
    h.loadMacros = [this] { m_driver.loadMacros(); };
    h.recording = [this] { return m_driver.recording(); };
    h.currentMacroMode = [this] { return m_driver.currentMacroMode(); };
    h.applySettings = [this] {
        // Applied by hand: it holds until the focus moves to another program.
        if (m_driver.applySettings() && m_follower) {
            // The follower is told only when applySettings returned true and followFocus created a
            // follower.
            m_follower->profileApplied(m_driver.state().currentProfile);
        }
    };
    h.restoreFactorySettings = [this] { m_driver.restoreFactorySettings(); };
    h.appliedLightingMode = [this] { return m_driver.appliedLightingMode(); };
    return h;
}

void ProgramRuntime::watchDeviceChanges(DriverListener& listener, QObject* uiContext) {
    m_changes =
        std::make_unique<DeviceChangeHandler>(*m_driver.transport(), m_driver.link(), listener);
    if (SimulatedMouse* simulated = m_ports.simulatedMouse()) {
        // The call is queued, so handleChange runs on uiContext's thread after the callback
        // returns, with its own copy of the change. In simulate mode no hidraw monitor is made.
        simulated->setChangeCallback([this, uiContext](const DeviceChange& change) {
            QMetaObject::invokeMethod(
                uiContext, [this, change] { handleChange(change); }, Qt::QueuedConnection);
        });
        return;
    }
    auto monitor = HidrawDeviceMonitor::create();
    // When the monitor cannot be created, no arrivals or removals are watched and nothing is
    // printed.
    if (!monitor) {
        return;
    }
    m_monitor = std::move(monitor.value());
    auto* notifier = new QSocketNotifier(m_monitor->fd(), QSocketNotifier::Read, uiContext);
    QObject::connect(notifier, &QSocketNotifier::activated, uiContext, [this] {
        // Each activation drains every pending change until receive returns nothing.
        while (const auto change = m_monitor->receive()) {
            handleChange(*change);
        }
    });
}

void ProgramRuntime::followFocus(QObject* uiContext, const std::filesystem::path& factoryFolder) {
    std::string x11Error;
    std::string busError;
    m_focusTracker = platform::X11FocusTracker::open(x11Error);
    m_focusReceiver = platform::SessionBusFocusReceiver::open(busError);
    // On Plasma the desktop's own tracker is the KWin script, which reports to the bus.
    std::string kwinError;
    if (m_focusReceiver && platform::plasmaDesktop()) {
        kwinError = platform::loadKWinFocusScript(platform::kwinFocusScriptFor(factoryFolder));
    }
    // Failures are reported only when the stored app profiles hold at least one rule; otherwise
    // they stay silent.
    if (!AppProfileStore(m_driver.state().appFolder).load().rules.rules().empty()) {
        if (!kwinError.empty()) {
            std::fprintf(stderr, "vel-tamsel: profiles per program: %s\n", kwinError.c_str());
        }
        if (!m_focusTracker && !m_focusReceiver) {
            std::fprintf(stderr, "vel-tamsel: profiles per program are off: %s; %s\n",
                         x11Error.c_str(), busError.c_str());
        } else if (m_focusTracker && !m_focusReceiver &&
                   !m_focusTracker->windowManagerReportsFocus()) {
            std::fprintf(stderr,
                         "vel-tamsel: the window manager does not report the active window; "
                         "profiles per program follow once one does\n");
        }
    }
    // With no focus source there is no follower: recentPrograms returns an empty list, and the
    // applySettings hook skips profileApplied.
    if (!m_focusTracker && !m_focusReceiver) {
        return;
    }
    m_follower = std::make_unique<FocusProfileFollower>(m_driver, m_ports.trace());
    m_follower->keepUnsavedEdits();
    // The names the desktop's trackers on the session bus give this program's windows: the
    // Wayland app id (the desktop file name, else the executable's name) and the X11 class
    // (the application name) of a window under Xwayland.
    const QString desktopFile = QGuiApplication::desktopFileName();
    // For example, with an empty desktop file name and the executable /usr/bin/vel-tamsel, the
    // name ignored is "vel-tamsel".
    m_follower->ignoreProgram((desktopFile.isEmpty()
                                   ? QFileInfo(QCoreApplication::applicationFilePath()).baseName()
                                   : desktopFile)
                                  .toStdString());
    m_follower->ignoreProgram(QCoreApplication::applicationName().toStdString());
    // wakeFollower restarts this timer for the follower's next deadline.
    m_focusTimer = new QTimer(uiContext);
    m_focusTimer->setSingleShot(true);
    m_focusTimer->setTimerType(Qt::PreciseTimer);
    QObject::connect(m_focusTimer, &QTimer::timeout, uiContext, [this] { wakeFollower(); });
    if (m_focusReceiver) {
        auto* reports =
            new QSocketNotifier(m_focusReceiver->fd(), QSocketNotifier::Read, uiContext);
        QObject::connect(reports, &QSocketNotifier::activated, uiContext, [this] {
            if (const auto program = m_focusReceiver->receive()) {
                m_follower->focusChanged(*program, FocusProfileFollower::Clock::now());
            }
            // The follower is woken even when receive yields no program.
            wakeFollower();
        });
    }
    if (!m_focusTracker) {
        return;
    }
    auto* notifier = new QSocketNotifier(m_focusTracker->fd(), QSocketNotifier::Read, uiContext);
    QObject::connect(notifier, &QSocketNotifier::activated, uiContext, [this, notifier] {
        if (const auto program = m_focusTracker->receive()) {
            m_follower->focusChanged(*program, FocusProfileFollower::Clock::now());
        }
        if (m_focusTracker->lost()) {
            std::fprintf(stderr, "vel-tamsel: the X display went away; %s\n",
                         m_focusReceiver ? "profiles per program follow only the desktop's "
                                           "reports on the session bus now"
                                         : "profiles per program are off");
            // Disabling the notifier stops further activations on the lost display's descriptor.
            // The bus receiver, if there is one, goes on working.
            notifier->setEnabled(false);
        }
        wakeFollower();
    });
    // The follower starts from the window already active, without waiting for the first focus
    // change.
    m_follower->focusChanged(m_focusTracker->activeProgram(), FocusProfileFollower::Clock::now());
    wakeFollower();
}

std::vector<std::string> ProgramRuntime::recentPrograms() const {
    return m_follower ? m_follower->recentPrograms() : std::vector<std::string>{};
}

// Reached only after followFocus has made m_follower and m_focusTimer.
void ProgramRuntime::wakeFollower() {
    m_follower->wake(FocusProfileFollower::Clock::now());
    if (const auto deadline = m_follower->deadline()) {
        // Rounding up keeps the timer from firing before the deadline: 2.3 ms left gives 3 ms, and
        // a deadline already past gives 0. With no deadline, the timer is not started again.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            *deadline - FocusProfileFollower::Clock::now());
        m_focusTimer->start(std::max(left, std::chrono::milliseconds(0)));
    }
}

void ProgramRuntime::handleChange(const DeviceChange& change) {
    if (m_changes) {
        // Before watchDeviceChanges, m_changes is null and changes are dropped. Each change is
        // handled against the Driver's current connected state.
        m_changes->handle(change, m_driver.state().connected);
    }
}

} // namespace vel
