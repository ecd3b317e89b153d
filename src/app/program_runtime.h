// The device side of one run of the window: the mouse port (the simulated mouse or the real
// one), the trace, the link and the report buffer, offered to the window as DeviceHooks.
#pragma once

#include "core/device/button_play_table.h"
#include "core/device/device_link.h"
#include "core/device/group_file_macro_loader.h"
#include "core/device/sleeper.h"
#include "core/device/vendor_report.h"
#include "core/macros/macro_tables.h"
#include "ui/device_hooks.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

class QObject;

namespace vel {

class Driver;
class HidTransport;
class MacroEditor;
class SimulatedMouse;
class TraceWriter;
class TracingHidTransport;
class SystemPointerSettings;
class SettingsApplier;
class DeviceChangeHandler;
class HidrawDeviceMonitor;
class PointerInjector;
class ProgramLauncher;
class DriverListener;
struct DeviceChange;

struct ProgramOptions {
    bool simulate = false;
    // Empty: no trace; "-": standard output.
    std::string trace;
    std::filesystem::path dataDir;
};

class ProgramRuntime {
public:
    ProgramRuntime(const ProgramOptions& options, Driver& driver);
    ~ProgramRuntime();
    ProgramRuntime(const ProgramRuntime&) = delete;
    ProgramRuntime& operator=(const ProgramRuntime&) = delete;

    // False when the trace file could not be opened.
    bool ok() const noexcept { return m_ok; }
    DeviceHooks hooks();
    SimulatedMouse* simulatedMouse() noexcept { return m_simulated.get(); }
    MacroEditor* macroEditor() noexcept { return m_macros.get(); }

    // Arrival and removal of the mouse from now on, told on the UI thread.
    void watchDeviceChanges(DriverListener& listener, QObject* uiContext);

private:
    Driver& m_driver;
    bool m_ok = true;
    std::unique_ptr<SimulatedMouse> m_simulated;
    std::unique_ptr<HidTransport> m_system;
    std::ofstream m_traceFile;
    std::unique_ptr<TraceWriter> m_trace;
    std::unique_ptr<TracingHidTransport> m_tracing;
    HidTransport* m_transport = nullptr;
    DeviceLink m_link;
    SystemSleeper m_sleeper;
    VendorReport m_report{m_link, m_sleeper};
    std::unique_ptr<MacroEditor> m_macros;
    std::unique_ptr<SystemPointerSettings> m_desktop;
    std::unique_ptr<SystemPointerSettings> m_tracedDesktop;
    SystemPointerSettings* m_pointer = nullptr;
    GroupFileMacroLoader m_macroLoader;
    ButtonPlayTable m_playTable;
    std::unique_ptr<SettingsApplier> m_applier;
    std::unique_ptr<PointerInjector> m_injector;
    std::unique_ptr<ProgramLauncher> m_launcher;
    std::unique_ptr<PointerInjector> m_tracedInjector;
    std::unique_ptr<ProgramLauncher> m_tracedLauncher;
    BuiltinMacroTable m_builtins;
    std::unique_ptr<DeviceChangeHandler> m_changes;
    std::unique_ptr<HidrawDeviceMonitor> m_monitor;
    // The macro page as the executor thread sees it: there from the macro loading on.
    std::atomic<const MacroEditor*> m_macroPage{nullptr};

    void handleChange(const DeviceChange& change);
    void startEngine();
};

} // namespace vel
