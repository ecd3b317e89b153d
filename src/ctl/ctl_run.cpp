// run and press: the macro engine without the window. run serves the mouse's buttons until
// SIGINT, SIGTERM or the removal of the mouse; press drives one button of the simulated mouse.
#include "core/appprofile/app_profile_store.h"
#include "core/device/device_change_handler.h"
#include "core/device/device_link.h"
#include "core/device/simulated_mouse.h"
#include "core/driver/driver.h"
#include "core/driver/focus_profile_follower.h"
#include "core/engine/engine.h"
#include "core/settings/messages.h"
#include "core/settings/text.h"
#include "ctl/ctl_command.h"
#include "platform/linux/engine_session_lock.h"
#include "platform/linux/hidraw_device_monitor.h"
#include "platform/linux/kwin_focus_script.h"
#include "platform/linux/linux_driver_ports.h"
#include "platform/linux/session_bus_focus_receiver.h"
#include "platform/linux/x11_focus_tracker.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <stop_token>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>

namespace vel {

namespace {

constexpr int kDefaultHoldMs = 50;
constexpr int kMaxHoldMs = 600000;

// SIGINT, SIGTERM, SIGHUP (the terminal went away) and SIGQUIT end run and press through the
// exit sequence. The signals are blocked in every thread (the workers, started later, inherit
// the mask) and taken by this watcher, which turns them into a stop.
class SignalWatcher {
public:
    explicit SignalWatcher(std::stop_source stop) : m_stop(std::move(stop)) {
        sigemptyset(&m_signals);
        sigaddset(&m_signals, SIGINT);
        sigaddset(&m_signals, SIGTERM);
        sigaddset(&m_signals, SIGHUP);
        sigaddset(&m_signals, SIGQUIT);
        pthread_sigmask(SIG_BLOCK, &m_signals, &m_previous);
        m_thread = std::thread([this] {
            int signal = 0;
            sigwait(&m_signals, &signal);
            if (!m_closing.load()) {
                m_stop.request_stop();
            }
        });
    }
    ~SignalWatcher() {
        // The watcher's own signal ends its wait.
        m_closing = true;
        pthread_kill(m_thread.native_handle(), SIGTERM);
        m_thread.join();
        pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }
    SignalWatcher(const SignalWatcher&) = delete;
    SignalWatcher& operator=(const SignalWatcher&) = delete;

private:
    std::stop_source m_stop;
    sigset_t m_signals{};
    sigset_t m_previous{};
    std::atomic<bool> m_closing{false};
    std::thread m_thread;
};

// Waits for a stop without a timer: a stop writes to a pipe that poll() watches beside the
// other descriptors.
class StopPipe {
public:
    explicit StopPipe(std::stop_token stop) {
        if (::pipe2(m_fds, O_CLOEXEC | O_NONBLOCK) != 0) {
            m_fds[0] = m_fds[1] = -1;
        }
        m_callback.emplace(std::move(stop), [this] {
            if (m_fds[1] >= 0) {
                [[maybe_unused]] const auto written = ::write(m_fds[1], "x", 1);
            }
        });
    }
    ~StopPipe() {
        m_callback.reset();
        for (int fd : m_fds) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    StopPipe(const StopPipe&) = delete;
    StopPipe& operator=(const StopPipe&) = delete;

    int fd() const { return m_fds[0]; }

private:
    int m_fds[2] = {-1, -1};
    std::optional<std::stop_callback<std::function<void()>>> m_callback;
};

// What the core tells the command-line tool: messages go to the error stream, a removal of
// the mouse ends the run.
class CtlRunListener final : public DriverListener {
public:
    CtlRunListener(std::FILE* err, std::stop_source stop) : m_err(err), m_stop(std::move(stop)) {}
    void showMessage(const std::u16string& text) override {
        std::fprintf(m_err, "vel-tamsel-ctl: %s\n", utf16ToUtf8(text).c_str());
    }
    void deviceRemoved() override { m_stop.request_stop(); }

private:
    std::FILE* m_err;
    std::stop_source m_stop;
};

// One run of the engine, built in the order of the window's start-up: the workers first, then
// the macros, the mouse and the apply.
class EngineSession {
public:
    EngineSession(CtlContext& context, std::stop_source stop)
        : m_context(context), m_listener(context.err, stop),
          m_ports({.simulate = context.options.simulate,
                   .trace = context.options.trace,
                   .configPath = context.driver.state().configPath}) {}

    ~EngineSession() {
        // The Driver outlives the ports of this session.
        m_context.driver.stopWorkers();
        m_context.driver.link().close();
        m_context.driver.setListener(nullptr);
    }

    // Opens and starts the session: kExitOk, or the exit status of the failure.
    int begin() {
        if (!open()) {
            return kExitFailure;
        }
        return start();
    }

    Engine& engine() { return *m_context.driver.engine(); }
    SimulatedMouse* simulatedMouse() { return m_ports.simulatedMouse(); }

    // Serves device changes until stop is requested (the removal of the mouse requests it).
    void watchDevice(std::stop_token stop);

    void exitSequence() { m_context.driver.exitSequence(); }

private:
    // False (with a message) when the trace cannot be written.
    bool open() {
        if (!m_ports.traceOpened()) {
            std::fprintf(m_context.err, "vel-tamsel-ctl: cannot write the trace %s\n",
                         m_context.options.trace.c_str());
            return false;
        }
        m_context.driver.setListener(&m_listener);
        m_context.driver.connectPorts(m_ports.ports());
        for (const auto& text :
             m_ports.hostPrograms().refusalMessages(m_context.driver.state().language)) {
            m_listener.showMessage(text);
        }
        return true;
    }

    // Starts the workers, loads the macros, finds the mouse and applies: kExitOk, or (after the
    // message and the exit sequence) the exit status of a missing mouse or a failed apply.
    int start() {
        Driver& driver = m_context.driver;
        driver.startWorkers();
        driver.loadMacros();
        AppState& state = driver.state();
        state.connected = driver.discoverDevice();
        if (state.connected == 0) {
            m_listener.showMessage(messageText(MessageId::ConnectMouse, state.language) +
                                   state.title());
            driver.exitSequence();
            return kExitNoMouse;
        }
        driver.settleAfterOpen();
        // A settings file that cannot be written stops the apply before the mouse gets anything
        // (the listener has told why): the run ends as every failed write does.
        if (!driver.applySettings()) {
            driver.exitSequence();
            return kExitFailure;
        }
        return kExitOk;
    }

    CtlContext& m_context;
    CtlRunListener m_listener;
    platform::LinuxDriverPorts m_ports;
};

// The trackers of the program in focus: the X server's, and the session bus where the
// desktop's own tracker (the KWin script, the GNOME Shell extension) reports. Where neither
// works the run says so once, when there are rules to follow.
struct FocusTrackers {
    std::unique_ptr<platform::X11FocusTracker> x11;
    std::unique_ptr<platform::SessionBusFocusReceiver> bus;
};

FocusTrackers openFocusTrackers(CtlContext& context) {
    FocusTrackers trackers;
    std::string x11Error;
    std::string busError;
    trackers.x11 = platform::X11FocusTracker::open(x11Error);
    trackers.bus = platform::SessionBusFocusReceiver::open(busError);
    // On Plasma the desktop's own tracker is the KWin script, which reports to the bus.
    std::string kwinError;
    if (trackers.bus && platform::plasmaDesktop()) {
        kwinError = platform::loadKWinFocusScript(
            platform::kwinFocusScriptFor(context.options.factoryFolder));
    }
    if (AppProfileStore(context.driver.state().appFolder).load().rules.rules().empty()) {
        return trackers;
    }
    if (!kwinError.empty()) {
        std::fprintf(context.err, "vel-tamsel-ctl: profiles per program: %s\n", kwinError.c_str());
    }
    if (!trackers.x11 && !trackers.bus) {
        std::fprintf(context.err, "vel-tamsel-ctl: profiles per program are off: %s; %s\n",
                     x11Error.c_str(), busError.c_str());
    } else if (trackers.x11 && !trackers.bus && !trackers.x11->windowManagerReportsFocus()) {
        std::fprintf(context.err,
                     "vel-tamsel-ctl: the window manager does not report the active window; "
                     "profiles per program follow once one does\n");
    }
    return trackers;
}

// Milliseconds until deadline for poll(), rounded up so a wake is never early; -1 without one.
int pollTimeout(std::optional<FocusProfileFollower::Clock::time_point> deadline) {
    if (!deadline) {
        return -1;
    }
    const auto left = *deadline - FocusProfileFollower::Clock::now();
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return static_cast<int>(std::clamp<decltype(ms)>(ms, 0, 60000));
}

void EngineSession::watchDevice(std::stop_token stop) {
    Driver& driver = m_context.driver;
    std::unique_ptr<HidrawDeviceMonitor> monitor;
    if (m_ports.watchesHidraw()) {
        auto created = HidrawDeviceMonitor::create();
        if (created.ok()) {
            monitor = std::move(created.value());
        }
    }
    DeviceChangeHandler handler(*driver.transport(), driver.link(), m_listener);
    FocusProfileFollower follower(driver, m_ports.trace());
    FocusTrackers trackers = openFocusTrackers(m_context);
    auto& tracker = trackers.x11;
    if (tracker) {
        follower.focusChanged(tracker->activeProgram(), FocusProfileFollower::Clock::now());
    }
    const StopPipe stopPipe(stop);
    pollfd watched[4] = {{stopPipe.fd(), POLLIN, 0},
                         {monitor ? monitor->fd() : -1, POLLIN, 0},
                         {tracker ? tracker->fd() : -1, POLLIN, 0},
                         {trackers.bus ? trackers.bus->fd() : -1, POLLIN, 0}};
    while (!stop.stop_requested()) {
        if (::poll(watched, 4, pollTimeout(follower.deadline())) < 0 && errno != EINTR) {
            return;
        }
        if (monitor && (watched[1].revents & POLLIN) != 0) {
            while (auto change = monitor->receive()) {
                handler.handle(*change, driver.state().connected);
            }
        }
        if (tracker && watched[2].revents != 0) {
            if (const auto program = tracker->receive()) {
                follower.focusChanged(*program, FocusProfileFollower::Clock::now());
            }
            if (tracker->lost()) {
                std::fprintf(m_context.err, "vel-tamsel-ctl: the X display went away; %s\n",
                             trackers.bus ? "profiles per program follow only the desktop's "
                                            "reports on the session bus now"
                                          : "profiles per program are off");
                tracker.reset();
                watched[2].fd = -1;
            }
        }
        if (trackers.bus && (watched[3].revents & POLLIN) != 0) {
            if (const auto program = trackers.bus->receive()) {
                follower.focusChanged(*program, FocusProfileFollower::Clock::now());
            }
        }
        follower.wake(FocusProfileFollower::Clock::now());
    }
}

// False when another engine of this session serves the buttons (two would play every macro
// twice) or when no lock can be taken (then nothing would keep a second engine away).
bool ownsEngine(CtlContext& context, const platform::EngineSessionLock& lock) {
    if (lock.state() != platform::EngineSessionLock::State::Taken) {
        std::fprintf(context.err, "vel-tamsel-ctl: %s\n", lock.refusal().c_str());
        return false;
    }
    return true;
}

// The engine taken for holder, a session started on it that the termination signals stop,
// then body(session, stop token) gives the status; without the engine or a start, their status.
template <typename Body>
int withEngineSession(CtlContext& context, platform::EngineHolder holder, Body&& body) {
    const platform::EngineSessionLock engineLock(platform::EngineSessionLock::sessionFolder(),
                                                 holder);
    if (!ownsEngine(context, engineLock)) {
        return kExitFailure;
    }
    std::stop_source stop;
    SignalWatcher signals(stop);
    EngineSession session(context, stop);
    if (const int status = session.begin(); status != kExitOk) {
        return status;
    }
    return std::forward<Body>(body)(session, stop.get_token());
}

} // namespace

int runRun(CtlContext& context) {
    if (!context.args.empty()) {
        std::fprintf(context.err, "vel-tamsel-ctl: run takes no arguments\n");
        return kExitUsage;
    }
    return withEngineSession(context, platform::EngineHolder::Service,
                             [](EngineSession& session, std::stop_token stop) {
                                 session.watchDevice(stop);
                                 session.exitSequence();
                                 return kExitOk;
                             });
}

int runPress(CtlContext& context) {
    const auto usage = [&](const char* text) {
        std::fprintf(context.err, "vel-tamsel-ctl: %s (try --help)\n", text);
        return kExitUsage;
    };
    if (!context.options.simulate) {
        return usage("press needs --simulate: only the simulated mouse can be pressed");
    }
    std::optional<int> button;
    int holdMs = kDefaultHoldMs;
    const auto number = [](const std::string& text, int low, int high) -> std::optional<int> {
        int value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size() || value < low ||
            value > high) {
            return std::nullopt;
        }
        return value;
    };
    for (std::size_t i = 0; i < context.args.size(); ++i) {
        const std::string& arg = context.args[i];
        if (arg == "--hold" || arg.rfind("--hold=", 0) == 0) {
            std::string value;
            if (arg == "--hold") {
                if (i + 1 >= context.args.size()) {
                    return usage("--hold needs milliseconds");
                }
                value = context.args[++i];
            } else {
                value = arg.substr(7);
            }
            const auto hold = number(value, 0, kMaxHoldMs);
            if (!hold) {
                return usage("--hold takes milliseconds from 0 to 600000");
            }
            holdMs = *hold;
        } else if (!button) {
            button = number(arg, 1, SimulatedMouseState::kButtonNumbers - 1);
            if (!button) {
                return usage("press takes a device button number from 1 to 15");
            }
        } else {
            return usage("press takes one device button number");
        }
    }
    if (!button) {
        return usage("press needs a device button number");
    }
    return withEngineSession(
        context, platform::EngineHolder::Press, [&](EngineSession& session, std::stop_token stop) {
            SimulatedMouse& mouse = *session.simulatedMouse();
            const auto served = session.engine().servedPresses();
            const auto deviceButton = static_cast<std::uint8_t>(*button);
            mouse.press(deviceButton);
            {
                std::mutex mutex;
                std::condition_variable_any woken;
                std::unique_lock lock(mutex);
                woken.wait_for(lock, stop, std::chrono::milliseconds(holdMs), [] { return false; });
            }
            mouse.release(deviceButton);
            session.engine().waitUntilServed(served, stop);
            session.exitSequence();
            return kExitOk;
        });
}

} // namespace vel
