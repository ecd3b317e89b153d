#include "app/program_runtime.h"

#include "core/device/device_change_handler.h"
#include "core/device/simulated_mouse.h"
#include "core/driver/driver.h"
#include "platform/linux/hidraw_device_monitor.h"

#include <QObject>
#include <QSocketNotifier>

namespace vel {

ProgramRuntime::ProgramRuntime(const ProgramOptions& options, Driver& driver)
    : m_driver(driver), m_ports({.simulate = options.simulate,
                                 .trace = options.trace,
                                 .configPath = driver.state().configPath}) {
    if (m_ports.traceOpened()) {
        m_driver.connectPorts(m_ports.ports());
    }
}

ProgramRuntime::~ProgramRuntime() {
    // The Driver outlives the ports: its workers and handles end here.
    m_driver.stopWorkers();
    m_driver.link().close();
}

DeviceHooks ProgramRuntime::hooks() {
    DeviceHooks h;
    h.startWorkers = [this] { m_driver.startWorkers(); };
    h.discoverDevice = [this] { return m_driver.discoverDevice() != 0; };
    h.exitSequence = [this] { m_driver.exitSequence(); };
    h.loadMacros = [this] { m_driver.loadMacros(); };
    h.recording = [this] { return m_driver.recording(); };
    h.currentMacroMode = [this] { return m_driver.currentMacroMode(); };
    h.applySettings = [this] { m_driver.applySettings(); };
    h.restoreFactorySettings = [this] { m_driver.restoreFactorySettings(); };
    h.appliedLightingMode = [this] { return m_driver.appliedLightingMode(); };
    return h;
}

void ProgramRuntime::watchDeviceChanges(DriverListener& listener, QObject* uiContext) {
    m_changes =
        std::make_unique<DeviceChangeHandler>(*m_driver.transport(), m_driver.link(), listener);
    if (SimulatedMouse* simulated = m_ports.simulatedMouse()) {
        simulated->setChangeCallback([this, uiContext](const DeviceChange& change) {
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
