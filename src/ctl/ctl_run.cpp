// run and press: the macro engine without the window. run serves the mouse's buttons until
// SIGINT, SIGTERM or the removal of the mouse; press drives one button of the simulated mouse.
#include "core/device/button_play_table.h"
#include "core/device/device_change_handler.h"
#include "core/device/device_exit.h"
#include "core/device/device_link.h"
#include "core/device/discover_device.h"
#include "core/device/group_file_macro_loader.h"
#include "core/device/recording_pointer_settings.h"
#include "core/device/settings_applier.h"
#include "core/device/simulated_mouse.h"
#include "core/device/sleeper.h"
#include "core/device/trace_writer.h"
#include "core/device/tracing_hid_transport.h"
#include "core/device/tracing_pointer_settings.h"
#include "core/device/vendor_report.h"
#include "core/driver/driver.h"
#include "core/engine/engine.h"
#include "core/engine/host_program_commands.h"
#include "core/engine/tracing_pointer_injector.h"
#include "core/engine/tracing_program_launcher.h"
#include "core/macros/macro_file.h"
#include "core/macros/macro_groups.h"
#include "core/macros/macro_tables.h"
#include "core/settings/ini_file.h"
#include "core/settings/messages.h"
#include "core/settings/text.h"
#include "ctl/ctl_command.h"
#include "platform/linux/hid_transport_hidraw.h"
#include "platform/linux/hidraw_device_monitor.h"
#include "platform/linux/program_launcher_posix.h"
#include "platform/linux/system_pointer_injector.h"
#include "platform/linux/system_pointer_settings_gnome.h"
#include "platform/linux/worker_priority_linux.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <stop_token>
#include <string>
#include <thread>
#include <unistd.h>

namespace vel {

namespace {

constexpr int kDefaultHoldMs = 50;
// The firmware needs a moment between the open and the first command.
constexpr std::chrono::milliseconds kOpenSettleTime{5};
constexpr int kMaxHoldMs = 600000;

// SIGINT and SIGTERM end run and press. The signals are blocked in every thread (the workers,
// started later, inherit the mask) and taken by this watcher, which turns them into a stop.
class SignalWatcher {
public:
    explicit SignalWatcher(std::stop_source stop) : m_stop(std::move(stop)) {
        sigemptyset(&m_signals);
        sigaddset(&m_signals, SIGINT);
        sigaddset(&m_signals, SIGTERM);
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
        : m_context(context), m_listener(context.err, stop) {}

    ~EngineSession() {
        // The workers read the tables of this session.
        m_context.driver.stopWorkers();
        m_context.driver.setListener(nullptr);
    }

    // False (with a message) when the trace cannot be written.
    bool open() {
        const auto& options = m_context.options;
        std::ostream* traceOut = nullptr;
        if (options.trace == "-") {
            traceOut = &std::cout;
        } else if (!options.trace.empty()) {
            m_traceFile.open(options.trace, std::ios::out | std::ios::trunc);
            if (!m_traceFile.is_open()) {
                std::fprintf(m_context.err, "vel-tamsel-ctl: cannot write the trace %s\n",
                             options.trace.c_str());
                return false;
            }
            traceOut = &m_traceFile;
        }
        if (traceOut != nullptr) {
            m_trace = std::make_unique<TraceWriter>(*traceOut);
        }

        if (options.simulate) {
            m_simulated = std::make_unique<SimulatedMouse>();
            m_transport = m_simulated.get();
            m_pointerSettings = std::make_unique<RecordingPointerSettings>();
            // The simulated mouse does not act on the desktop: moves and program starts show in
            // the trace only.
            m_pointer = std::make_unique<NullPointerInjector>();
            m_launcher = std::make_unique<NullProgramLauncher>();
        } else {
            m_hidraw = std::make_unique<HidrawTransport>();
            m_transport = m_hidraw.get();
            m_pointerSettings = std::make_unique<GnomePointerSettings>();
            m_pointer = platform::openSystemPointerInjector();
            const auto commands =
                HostProgramCommands::read(IniFile(m_context.driver.state().configPath));
            m_launcher = std::make_unique<platform::ProgramLauncherPosix>(
                utf16ToUtf8(commands.calculator), utf16ToUtf8(commands.terminal));
        }
        PointerInjector* pointer = m_pointer.get();
        ProgramLauncher* launcher = m_launcher.get();
        m_desktop = m_pointerSettings.get();
        if (m_trace) {
            m_tracingDesktop = std::make_unique<TracingPointerSettings>(*m_desktop, *m_trace);
            m_desktop = m_tracingDesktop.get();
            m_tracing = std::make_unique<TracingHidTransport>(*m_transport, *m_trace);
            m_transport = m_tracing.get();
            m_tracingPointer = std::make_unique<TracingPointerInjector>(*m_trace, pointer);
            m_tracingLauncher = std::make_unique<TracingProgramLauncher>(*m_trace, launcher);
            pointer = m_tracingPointer.get();
            launcher = m_tracingLauncher.get();
        }
        m_context.driver.setListener(&m_listener);
        m_applier = std::make_unique<SettingsApplier>(m_context.driver, m_report, *m_desktop,
                                                      m_loader, m_table);
        m_ports.emplace(Engine::Ports{*pointer, *launcher, &platform::raiseWorkerPriority});
        return true;
    }

    Engine& engine() { return *m_context.driver.engine(); }
    SimulatedMouse* simulatedMouse() { return m_simulated.get(); }

    // Starts the workers, loads the macros, finds the mouse and applies. False (after the no-mouse
    // message and the exit sequence) when there is no mouse.
    bool start() {
        m_context.driver.startWorkers(m_link, m_report, m_table, m_builtins,
                                      DriverEngineHost::countsOf(m_groups), *m_ports);
        loadMacros();
        AppState& state = m_context.driver.state();
        state.connected = DiscoverDevice(*m_transport, m_link);
        if (state.connected == 0) {
            m_listener.showMessage(messageText(MessageId::ConnectMouse, state.language) +
                                   state.title());
            exitSequence();
            return false;
        }
        m_sleeper.sleepFor(kOpenSettleTime);
        m_applier->ApplySettings();
        return true;
    }

    // Serves device changes until stop is requested (the removal of the mouse requests it).
    void watchDevice(std::stop_token stop) {
        std::unique_ptr<HidrawDeviceMonitor> monitor;
        if (m_hidraw) {
            auto created = HidrawDeviceMonitor::create();
            if (created.ok()) {
                monitor = std::move(created.value());
            }
        }
        DeviceChangeHandler handler(*m_transport, m_link, m_listener);
        const StopPipe stopPipe(stop);
        pollfd watched[2] = {{stopPipe.fd(), POLLIN, 0}, {monitor ? monitor->fd() : -1, POLLIN, 0}};
        while (!stop.stop_requested()) {
            if (::poll(watched, 2, -1) < 0 && errno != EINTR) {
                return;
            }
            if (monitor && (watched[1].revents & POLLIN) != 0) {
                while (auto change = monitor->receive()) {
                    handler.handle(*change, m_context.driver.state().connected);
                }
            }
        }
    }

    // The engine's half of the exit sequence: the workers end (a playing macro releases its
    // keys), the close report, the desktop pointer speed back to 10, the handles closed.
    void exitSequence() {
        m_context.driver.stopWorkers();
        closeDeviceForExit(m_report, *m_desktop);
        m_link.close();
    }

private:
    // The group list, the macro counts of the groups and the built-in macros, as the window
    // loads them at start-up.
    void loadMacros() {
        const AppState& state = m_context.driver.state();
        GroupMacroTable groupTable;
        if (!m_groups.loadGroupList(state.macroFolder, groupTable)) {
            m_listener.showMessage(messageText(MessageId::GroupListMissing, state.language));
        }
        m_groups.loadMacroNames(state.macroFolder);
        loadBuiltinMacros(state.constMacroPath, m_builtins, state.language);
    }

    CtlContext& m_context;
    CtlRunListener m_listener;
    std::ofstream m_traceFile;
    std::unique_ptr<TraceWriter> m_trace;
    std::unique_ptr<SimulatedMouse> m_simulated;
    std::unique_ptr<HidrawTransport> m_hidraw;
    std::unique_ptr<TracingHidTransport> m_tracing;
    HidTransport* m_transport = nullptr;
    std::unique_ptr<SystemPointerSettings> m_pointerSettings;
    std::unique_ptr<TracingPointerSettings> m_tracingDesktop;
    SystemPointerSettings* m_desktop = nullptr;
    std::unique_ptr<PointerInjector> m_pointer;
    std::unique_ptr<ProgramLauncher> m_launcher;
    std::unique_ptr<TracingPointerInjector> m_tracingPointer;
    std::unique_ptr<TracingProgramLauncher> m_tracingLauncher;
    DeviceLink m_link;
    SystemSleeper m_sleeper;
    VendorReport m_report{m_link, m_sleeper};
    GroupFileMacroLoader m_loader{m_context.driver.state()};
    ButtonPlayTable m_table;
    MacroGroups m_groups;
    BuiltinMacroTable m_builtins;
    std::unique_ptr<SettingsApplier> m_applier;
    std::optional<Engine::Ports> m_ports;
};

} // namespace

int runRun(CtlContext& context) {
    if (!context.args.empty()) {
        std::fprintf(context.err, "vel-tamsel-ctl: run takes no arguments\n");
        return kExitUsage;
    }
    std::stop_source stop;
    SignalWatcher signals(stop);
    EngineSession session(context, stop);
    if (!session.open()) {
        return kExitFailure;
    }
    if (!session.start()) {
        return kExitNoMouse;
    }
    session.watchDevice(stop.get_token());
    session.exitSequence();
    return kExitOk;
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

    std::stop_source stop;
    SignalWatcher signals(stop);
    EngineSession session(context, stop);
    if (!session.open()) {
        return kExitFailure;
    }
    if (!session.start()) {
        return kExitNoMouse;
    }
    SimulatedMouse& mouse = *session.simulatedMouse();
    const auto served = session.engine().servedPresses();
    const auto deviceButton = static_cast<std::uint8_t>(*button);
    mouse.press(deviceButton);
    {
        std::mutex mutex;
        std::condition_variable_any woken;
        std::unique_lock lock(mutex);
        woken.wait_for(lock, stop.get_token(), std::chrono::milliseconds(holdMs),
                       [] { return false; });
    }
    mouse.release(deviceButton);
    session.engine().waitUntilServed(served, stop.get_token());
    session.exitSequence();
    return kExitOk;
}

} // namespace vel
