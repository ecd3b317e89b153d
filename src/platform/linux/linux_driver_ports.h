// The ports of one Driver on Linux, chosen from the program's options: the simulated mouse or
// hidraw, the recorded or the GNOME pointer settings, nothing or the system's pointer injector
// and program launcher, each wrapped in its tracing form when a trace is asked for. The window
// and vel-tamsel-ctl both build theirs here.
#pragma once

#include "core/driver/driver_ports.h"
#include "core/engine/host_program_commands.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace vel {

class HidTransport;
class PointerInjector;
class ProgramLauncher;
class SimulatedMouse;
class SystemPointerSettings;
class TraceWriter;

namespace platform {

struct LinuxPortOptions {
    bool simulate = false;
    // Empty: no trace; "-": standard output; else a file, truncated.
    std::string trace;
    // Where the launcher reads the calculator and terminal commands.
    std::filesystem::path configPath;
    // False: no pointer injector and no launcher are opened (the engine will not run).
    bool engine = true;
};

class LinuxDriverPorts {
public:
    explicit LinuxDriverPorts(const LinuxPortOptions& options);
    ~LinuxDriverPorts();
    LinuxDriverPorts(const LinuxDriverPorts&) = delete;
    LinuxDriverPorts& operator=(const LinuxDriverPorts&) = delete;

    // False when the trace file could not be opened; nothing else is opened then.
    bool traceOpened() const noexcept { return m_traceOpened; }
    // Only when traceOpened().
    DriverPorts ports();
    // Null when no trace is asked for.
    TraceWriter* trace() noexcept { return m_trace.get(); }
    // Null unless simulating.
    SimulatedMouse* simulatedMouse() noexcept { return m_simulated.get(); }
    // True for the real mouse: its arrivals and removals come from the udev monitor.
    bool watchesHidraw() const noexcept { return m_hidraw != nullptr; }
    // The programs the launcher was given, with the values it refused (for the engine only).
    const HostProgramCommands& hostPrograms() const noexcept { return m_hostPrograms; }

private:
    bool m_traceOpened = true;
    HostProgramCommands m_hostPrograms;
    std::ofstream m_traceFile;
    std::unique_ptr<std::streambuf> m_standardOutputBuffer; // for the trace "-"
    std::unique_ptr<std::ostream> m_standardOutput;
    std::unique_ptr<TraceWriter> m_trace;
    std::unique_ptr<SimulatedMouse> m_simulated;
    // Which system injector was opened; empty when none was asked for.
    std::string m_injectorName;
    std::unique_ptr<HidTransport> m_hidraw;
    // Set by the first worker that has told which priority it was granted.
    std::atomic<bool> m_priorityTold{false};
    std::unique_ptr<HidTransport> m_tracedTransport;
    HidTransport* m_transport = nullptr;
    std::unique_ptr<SystemPointerSettings> m_desktop;
    std::unique_ptr<SystemPointerSettings> m_tracedDesktop;
    SystemPointerSettings* m_pointerSettings = nullptr;
    std::unique_ptr<PointerInjector> m_injector;
    std::unique_ptr<ProgramLauncher> m_launcher;
    std::unique_ptr<PointerInjector> m_tracedInjector;
    std::unique_ptr<ProgramLauncher> m_tracedLauncher;
    PointerInjector* m_pointer = nullptr;
    ProgramLauncher* m_programs = nullptr;
};

} // namespace platform
} // namespace vel
