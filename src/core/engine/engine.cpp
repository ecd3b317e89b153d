#include "core/engine/engine.h"

#include <chrono>

namespace vel {

namespace {
// How often waitUntilServed looks; it serves a command-line caller, not the workers.
constexpr std::chrono::milliseconds kServedPoll{5};
} // namespace

Engine::Engine(DeviceLink& link, VendorReport& report, EngineHost& host, Ports ports)
    : m_keys(report), m_prepareThread(std::move(ports.prepareThread)),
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
    while (!(m_executor.servedPresses() > served && m_executor.idle())) {
        if (!m_clock.sleepFor(kServedPoll, stop)) {
            return false;
        }
    }
    return true;
}

} // namespace vel
