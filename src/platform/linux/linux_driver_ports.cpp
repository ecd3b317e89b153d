#include "platform/linux/linux_driver_ports.h"

#include "core/device/recording_pointer_settings.h"
#include "core/device/simulated_mouse.h"
#include "core/device/trace_writer.h"
#include "core/device/tracing_hid_transport.h"
#include "core/device/tracing_pointer_settings.h"
#include "core/engine/host_program_commands.h"
#include "core/engine/null_program_launcher.h"
#include "core/engine/tracing_pointer_injector.h"
#include "core/engine/tracing_program_launcher.h"
#include "core/settings/ini_file.h"
#include "core/settings/text.h"
#include "platform/linux/desktop_pointer_settings.h"
#include "platform/linux/hid_transport_hidraw.h"
#include "platform/linux/program_launcher_posix.h"
#include "platform/linux/system_pointer_injector.h"
#include "platform/linux/worker_priority_linux.h"

#include <ext/stdio_sync_filebuf.h>

#include <cstdio>
#include <ostream>

namespace vel::platform {

LinuxDriverPorts::LinuxDriverPorts(const LinuxPortOptions& options) {
    if (options.trace == "-") {
        // Standard output through the C library's stream, as std::cout writes it when synced
        // with stdio, so the trace keeps its place among the program's printf lines. Without
        // <iostream>, whose start-up object builds all eight standard streams in every program
        // that links this, before main, whether it traces or not.
        m_standardOutputBuffer = std::make_unique<__gnu_cxx::stdio_sync_filebuf<char>>(stdout);
        m_standardOutput = std::make_unique<std::ostream>(m_standardOutputBuffer.get());
        m_trace = std::make_unique<TraceWriter>(*m_standardOutput);
    } else if (!options.trace.empty()) {
        m_traceFile.open(options.trace, std::ios::out | std::ios::trunc);
        m_traceOpened = m_traceFile.is_open();
        if (!m_traceOpened) {
            return;
        }
        m_trace = std::make_unique<TraceWriter>(m_traceFile);
    }

    // Read for the simulated mouse too, so a refused value is told either way.
    if (options.engine && !options.configPath.empty()) {
        m_hostPrograms = HostProgramCommands::read(IniFile(options.configPath));
    }

    // The simulated mouse leaves the desktop alone: its pointer settings are kept in memory,
    // and pointer moves and program starts show in the trace only.
    if (options.simulate) {
        m_simulated = std::make_unique<SimulatedMouse>();
        m_transport = m_simulated.get();
        m_desktop = std::make_unique<RecordingPointerSettings>();
        if (options.engine) {
            m_injector = std::make_unique<NullPointerInjector>();
            m_launcher = std::make_unique<NullProgramLauncher>();
        }
    } else {
        m_hidraw = std::make_unique<HidrawTransport>();
        m_transport = m_hidraw.get();
        m_desktop = openDesktopPointerSettings();
        if (options.engine) {
            SystemPointerInjector chosen =
                openSystemPointerInjector(DisplaySession::fromEnvironment());
            m_injector = std::move(chosen.injector);
            m_injectorName = std::move(chosen.name);
            std::fprintf(stderr, "vel-tamsel: %s\n", pointerInjectorNotice(m_injectorName).c_str());
            m_launcher = std::make_unique<ProgramLauncherPosix>(
                utf16ToUtf8(m_hostPrograms.calculator), utf16ToUtf8(m_hostPrograms.terminal));
        }
    }
    m_pointerSettings = m_desktop.get();
    m_pointer = m_injector.get();
    m_programs = m_launcher.get();
    if (m_trace) {
        m_tracedTransport = std::make_unique<TracingHidTransport>(*m_transport, *m_trace);
        m_transport = m_tracedTransport.get();
        m_tracedDesktop = std::make_unique<TracingPointerSettings>(*m_desktop, *m_trace);
        m_pointerSettings = m_tracedDesktop.get();
        if (!m_injectorName.empty()) {
            m_trace->injector(m_injectorName);
        }
        if (options.engine) {
            m_tracedInjector = std::make_unique<TracingPointerInjector>(*m_trace, m_pointer);
            m_tracedLauncher = std::make_unique<TracingProgramLauncher>(*m_trace, m_programs);
            m_pointer = m_tracedInjector.get();
            m_programs = m_tracedLauncher.get();
        }
    }
}

LinuxDriverPorts::~LinuxDriverPorts() = default;

DriverPorts LinuxDriverPorts::ports() {
    // The real mouse's run says once how its workers were raised, as it says how pointer
    // moves go; the simulated mouse's runs stay as they were.
    auto prepareWorker = [this] {
        const WorkerPriority granted = raiseWorkerPriority();
        if (m_hidraw == nullptr || m_priorityTold.exchange(true)) {
            return;
        }
        std::fprintf(stderr, "vel-tamsel: %s\n", workerPriorityNotice(granted).c_str());
        if (m_trace) {
            m_trace->priority(workerPriorityName(granted));
        }
    };
    return DriverPorts{*m_transport, *m_pointerSettings, m_pointer,
                       m_programs,   prepareWorker,      nullptr};
}

} // namespace vel::platform
