#include "app/program_runtime.h"

#include "core/device/discover_device.h"
#include "core/device/simulated_mouse.h"
#include "core/device/trace_writer.h"
#include "core/device/tracing_hid_transport.h"
#include "core/driver/driver.h"
#include "core/macros/macro_editor.h"

#include <iostream>

namespace vel {

ProgramRuntime::ProgramRuntime(const ProgramOptions& options, Driver& driver) : m_driver(driver) {
    if (options.simulate) {
        m_simulated = std::make_unique<SimulatedMouse>();
        m_transport = m_simulated.get();
    }
    if (!options.trace.empty()) {
        std::ostream* out = &std::cout;
        if (options.trace != "-") {
            m_traceFile.open(options.trace, std::ios::out | std::ios::trunc);
            m_ok = m_traceFile.is_open();
            out = &m_traceFile;
        }
        m_trace = std::make_unique<TraceWriter>(*out);
        if (m_transport != nullptr) {
            m_tracing = std::make_unique<TracingHidTransport>(*m_transport, *m_trace);
            m_transport = m_tracing.get();
        }
    }
}

ProgramRuntime::~ProgramRuntime() {
    m_link.close();
}

DeviceHooks ProgramRuntime::hooks() {
    DeviceHooks h;
    h.discoverDevice = [this] {
        return m_transport != nullptr && DiscoverDevice(*m_transport, m_link) != 0;
    };
    h.exitSequence = [this] {
        if (m_link.writeHandleSet()) {
            m_report.sendClose();
        }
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
    };
    h.recording = [this] { return m_macros != nullptr && m_macros->recording(); };
    h.appliedLightingMode = [this] {
        return static_cast<std::int32_t>(m_driver.profile().lightingMode);
    };
    return h;
}

} // namespace vel
