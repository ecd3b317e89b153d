/*
 * Wires the reader and the executor to one shared set of signals, wake-up and clock, and starts
 * and stops both of them.
 */
#include "core/engine/engine.h"

namespace vel {

// Members are built in declaration order, so the signals, wake-up, clock and key output exist
// before the two workers that take them.
Engine::Engine(DeviceLink& link, VendorReport& report, EngineHost& host, Ports ports)
    : m_clock(ports.clock != nullptr ? *ports.clock : m_steadyClock), m_keys(report),
      m_prepareThread(std::move(ports.prepareThread)),
      m_reader(link, host, m_signals, m_wakeup, m_clock),
      m_executor(host, m_signals, m_wakeup, m_clock, {m_keys, ports.pointer, ports.launcher}) {}

Engine::~Engine() {
    stop();
}

void Engine::start() {
    m_reader.start(m_prepareThread);
    m_executor.start(m_prepareThread);
}

void Engine::stop() {
    m_executor.stop();
    m_reader.stop();
}

bool Engine::waitUntilServed(std::uint64_t served, std::stop_token stop) {
    return m_executor.waitUntilServed(served, std::move(stop));
}

} // namespace vel
