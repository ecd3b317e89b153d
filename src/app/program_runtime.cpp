#include "app/program_runtime.h"

#include "core/device/device_change_handler.h"
#include "core/device/device_exit.h"
#include "core/device/discover_device.h"
#include "core/device/recording_pointer_settings.h"
#include "core/device/settings_applier.h"
#include "core/device/simulated_mouse.h"
#include "core/device/trace_writer.h"
#include "core/device/tracing_hid_transport.h"
#include "core/device/tracing_pointer_settings.h"
#include "core/driver/driver.h"
#include "core/engine/driver_engine_host.h"
#include "core/engine/engine.h"
#include "core/engine/host_program_commands.h"
#include "core/engine/tracing_pointer_injector.h"
#include "core/engine/tracing_program_launcher.h"
#include "core/macros/macro_editor.h"
#include "core/macros/macro_file.h"
#include "core/settings/ini_file.h"
#include "core/settings/text.h"

#include "platform/linux/hid_transport_hidraw.h"
#include "platform/linux/hidraw_device_monitor.h"
#include "platform/linux/program_launcher_posix.h"
#include "platform/linux/system_pointer_injector.h"
#include "platform/linux/system_pointer_settings_gnome.h"
#include "platform/linux/worker_priority_linux.h"

#include <QObject>
#include <QSocketNotifier>

#include <iostream>

namespace vel {

ProgramRuntime::ProgramRuntime(const ProgramOptions& options, Driver& driver)
    : m_driver(driver), m_macroLoader(driver.state()) {
    if (options.simulate) {
        m_simulated = std::make_unique<SimulatedMouse>();
        m_transport = m_simulated.get();
    } else {
        m_system = std::make_unique<HidrawTransport>();
        m_transport = m_system.get();
    }
    if (!options.trace.empty()) {
        std::ostream* out = &std::cout;
        if (options.trace != "-") {
            m_traceFile.open(options.trace, std::ios::out | std::ios::trunc);
            m_ok = m_traceFile.is_open();
            out = &m_traceFile;
        }
        m_trace = std::make_unique<TraceWriter>(*out);
        m_tracing = std::make_unique<TracingHidTransport>(*m_transport, *m_trace);
        m_transport = m_tracing.get();
    }
    // The simulated mouse leaves the desktop alone: its settings are kept in memory.
    if (options.simulate) {
        m_desktop = std::make_unique<RecordingPointerSettings>();
    } else {
        m_desktop = std::make_unique<GnomePointerSettings>();
    }
    m_pointer = m_desktop.get();
    if (m_trace) {
        m_tracedDesktop = std::make_unique<TracingPointerSettings>(*m_desktop, *m_trace);
        m_pointer = m_tracedDesktop.get();
    }
    m_applier = std::make_unique<SettingsApplier>(m_driver, m_report, *m_pointer, m_macroLoader,
                                                  m_playTable);
    // The simulated mouse does not act on the desktop: pointer moves and program starts show
    // in the trace only.
    if (options.simulate) {
        m_injector = std::make_unique<NullPointerInjector>();
        m_launcher = std::make_unique<NullProgramLauncher>();
    } else {
        m_injector = platform::openSystemPointerInjector();
    }
}

ProgramRuntime::~ProgramRuntime() {
    m_driver.stopWorkers();
    m_link.close();
}

void ProgramRuntime::startEngine() {
    const AppState& st = m_driver.state();
    if (!m_launcher) {
        const auto commands = HostProgramCommands::read(IniFile(st.configPath));
        m_launcher = std::make_unique<platform::ProgramLauncherPosix>(
            utf16ToUtf8(commands.calculator), utf16ToUtf8(commands.terminal));
    }
    PointerInjector* injector = m_injector.get();
    ProgramLauncher* launcher = m_launcher.get();
    if (m_trace) {
        m_tracedInjector = std::make_unique<TracingPointerInjector>(*m_trace, injector);
        m_tracedLauncher = std::make_unique<TracingProgramLauncher>(*m_trace, launcher);
        injector = m_tracedInjector.get();
        launcher = m_tracedLauncher.get();
    }
    m_driver.startWorkers(
        m_link, m_report, m_playTable, m_builtins,
        [this](int group) {
            const MacroEditor* macros = m_macroPage.load();
            return macros == nullptr ? 0 : DriverEngineHost::countsOf(macros->groups())(group);
        },
        Engine::Ports{*injector, *launcher, &platform::raiseWorkerPriority});
}

DeviceHooks ProgramRuntime::hooks() {
    DeviceHooks h;
    h.startWorkers = [this] { startEngine(); };
    h.discoverDevice = [this] {
        return m_transport != nullptr && DiscoverDevice(*m_transport, m_link) != 0;
    };
    h.exitSequence = [this] {
        // The workers first, so a playing macro ends with its keys released.
        m_driver.stopWorkers();
        closeDeviceForExit(m_report, *m_pointer);
        m_link.close();
    };
    h.loadMacros = [this] {
        const AppState& st = m_driver.state();
        m_macros = std::make_unique<MacroEditor>(st.macroFolder, st.macroResetFolder, st.language);
        m_macros->setMessageSink(
            [this](const std::u16string& text) { m_driver.listener().showMessage(text); });
        m_macros->loadAtStartup();
        m_driver.setMacroNameLookup(
            [this](int group, int macro) { return m_macros->groups().macroName(group, macro); });
        m_macroPage.store(m_macros.get());
        // Filled before the mouse is looked for, so before it can report a press.
        const AppState& state = m_driver.state();
        loadBuiltinMacros(state.constMacroPath, m_builtins, state.language);
    };
    h.recording = [this] { return m_macros != nullptr && m_macros->recording(); };
    h.currentMacroMode = [this] {
        if (m_macros == nullptr) {
            return 0;
        }
        const GroupMacroTable& table = m_macros->table();
        const std::size_t slot = table.currentMacro < GroupMacroTable::kSlots
                                     ? table.currentMacro
                                     : GroupMacroTable::kBlankSlot;
        return static_cast<int>(table.records[slot].mode());
    };
    h.applySettings = [this] { m_applier->ApplySettings(); };
    h.appliedLightingMode = [this] {
        return static_cast<std::int32_t>(m_applier->appliedLightingMode());
    };
    return h;
}

void ProgramRuntime::watchDeviceChanges(DriverListener& listener, QObject* uiContext) {
    m_changes = std::make_unique<DeviceChangeHandler>(*m_transport, m_link, listener);
    if (m_simulated) {
        m_simulated->setChangeCallback([this, uiContext](const DeviceChange& change) {
            QMetaObject::invokeMethod(
                uiContext, [this, change] { handleChange(change); }, Qt::QueuedConnection);
        });
        return;
    }
    auto monitor = HidrawDeviceMonitor::create();
    if (!monitor) {
        return;
    }
    m_monitor = std::move(monitor.value());
    auto* notifier = new QSocketNotifier(m_monitor->fd(), QSocketNotifier::Read, uiContext);
    QObject::connect(notifier, &QSocketNotifier::activated, uiContext, [this] {
        while (const auto change = m_monitor->receive()) {
            handleChange(*change);
        }
    });
}

void ProgramRuntime::handleChange(const DeviceChange& change) {
    if (m_changes) {
        m_changes->handle(change, m_driver.state().connected);
    }
}

} // namespace vel
