#include "core/engine/event_reader_thread.h"

#include "core/device/device_link.h"

#include <algorithm>
#include <span>

namespace vel {

EventReaderThread::EventReaderThread(DeviceLink& link, EngineHost& host, ExecutorSignals& signals,
                                     ExecutorWakeup& wakeup, EngineClock& clock)
    : m_link(link), m_host(host), m_signals(signals), m_wakeup(wakeup), m_clock(clock) {}

EventReaderThread::~EventReaderThread() { stop(); }

void EventReaderThread::start(std::function<void()> prepareThread) {
    if (m_thread.joinable()) {
        return;
    }
    m_thread = std::jthread([this, prepare = std::move(prepareThread)](std::stop_token stop) {
        if (prepare) {
            prepare();
        }
        run(std::move(stop));
    });
}

void EventReaderThread::stop() {
    if (!m_thread.joinable()) {
        return;
    }
    m_thread.request_stop();
    m_thread.join();
}

void EventReaderThread::run(std::stop_token stop) {
    // A stop must reach a reader blocked in the read or waiting for the mouse to appear.
    std::stop_callback wakeOnStop(stop, [this] { m_link.wakeReader(); });
    while (!stop.stop_requested()) {
        const DeviceLink::Channel channel = m_link.waitForReadChannel(stop);
        if (!channel.handle) {
            continue;
        }
        const std::size_t length =
            std::min<std::size_t>(channel.caps.inputReportByteLength, m_buffer.size());
        const auto read = channel.handle->readInputReport(std::span(m_buffer.data(), length));
        if (read.ok() && read.value() > 0 && m_buffer[0] == kButtonReportId) {
            evaluate(m_buffer);
        }
        m_clock.sleepFor(kReadPause, stop);
    }
}

void EventReaderThread::evaluate(const Buffer& report) {
    const std::uint8_t b1 = report[1];
    const std::uint8_t b2 = report[2];
    const std::uint8_t mode = m_host.playMacroMode(m_signals.currentButton.load());
    const bool whileHeld = (mode & kWhileHeldBit) != 0;
    const bool stopOnAnyRelease = m_host.macroStopMode() != 0;

    if (b1 > kButtonEventBase && b2 == kReleased) {
        m_signals.pressToggle.store(0);
        if (whileHeld || stopOnAnyRelease) {
            m_signals.stopRequest.store(1);
        }
    } else if (b1 > kButtonEventBase) {
        m_signals.pressToggle.store(1);
        if (m_signals.functionPending.load() == 0) {
            m_signals.pressedCode.store(b1);
            m_signals.pressedLevel.store(b2);
            m_signals.functionPending.store(1);
        } else if (!stopOnAnyRelease) {
            m_signals.stopRequest.store(1);
        }
    } else {
        const int toggle = 1 - m_signals.pressToggle.load();
        m_signals.pressToggle.store(toggle);
        if (stopOnAnyRelease || whileHeld ||
            (m_signals.functionPending.load() == 1 && toggle == 1)) {
            m_signals.stopRequest.store(1);
        }
    }
    m_wakeup.notify();
}

} // namespace vel
