// The window's side of one run that is not the core: the Linux ports given to the Driver, the
// Driver's device operations offered to the window as DeviceHooks, and the arrivals and
// removals of the mouse turned into calls on the UI thread.
#pragma once

#include "platform/linux/linux_driver_ports.h"
#include "ui/device_hooks.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class QObject;
class QTimer;

namespace vel {

class Driver;
class SimulatedMouse;
class TraceWriter;
class DeviceChangeHandler;
class HidrawDeviceMonitor;
class DriverListener;
class FocusProfileFollower;
namespace platform {
class SessionBusFocusReceiver;
class X11FocusTracker;
} // namespace platform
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
    bool ok() const noexcept { return m_ports.traceOpened(); }
    DeviceHooks hooks();
    SimulatedMouse* simulatedMouse() noexcept { return m_ports.simulatedMouse(); }
    // Null when no trace is asked for.
    TraceWriter* trace() noexcept { return m_ports.trace(); }
    // What config.ini named for the calculator and terminal and was refused.
    const HostProgramCommands& hostPrograms() const noexcept { return m_ports.hostPrograms(); }

    // Arrival and removal of the mouse from now on, told on the UI thread.
    void watchDeviceChanges(DriverListener& listener, QObject* uiContext);
    // From now on the mouse takes the profile of the program in focus (the X server's active
    // window, and the reports of the desktop's own tracker on the session bus), on the UI
    // thread. Without either, nothing (said once on the error output when there are rules).
    // On Plasma the KWin script installed beside factoryFolder is loaded into KWin.
    void followFocus(QObject* uiContext, const std::filesystem::path& factoryFolder);
    // The programs focused lately, most recent first (none without a tracker).
    std::vector<std::string> recentPrograms() const;

private:
    Driver& m_driver;
    platform::LinuxDriverPorts m_ports;
    std::unique_ptr<DeviceChangeHandler> m_changes;
    std::unique_ptr<HidrawDeviceMonitor> m_monitor;
    std::unique_ptr<platform::X11FocusTracker> m_focusTracker;
    std::unique_ptr<platform::SessionBusFocusReceiver> m_focusReceiver;
    std::unique_ptr<FocusProfileFollower> m_follower;
    QTimer* m_focusTimer = nullptr;

    void handleChange(const DeviceChange& change);
    // Sends what is due and sets the timer to the next deadline.
    void wakeFollower();
};

} // namespace vel
