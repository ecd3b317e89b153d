/*
 * Runs the reader loop: wait for the mouse's read channel, read one input report, turn a button
 * report into signal changes through evaluate, wake the executor, then pause. evaluate is static
 * and touches only the signals it is given, so tests can drive it without a thread.
 */
#include "core/engine/event_reader_thread.h"

#include "core/device/device_link.h"

#include <algorithm>
#include <span>

namespace vel {

EventReaderThread::EventReaderThread(DeviceLink& link, EngineHost& host, ExecutorSignals& shared,
                                     ExecutorWakeup& wakeup, EngineClock& clock)
    : m_link(link), m_host(host), m_signals(shared), m_wakeup(wakeup), m_clock(clock) {}

EventReaderThread::~EventReaderThread() {
    stop();
}

void EventReaderThread::start(std::function<void()> prepareThread) {
    m_thread.start(std::move(prepareThread),
                   [this](std::stop_token stop) { run(std::move(stop)); });
}

void EventReaderThread::stop() {
    m_thread.stop();
}

void EventReaderThread::run(std::stop_token stop) {
    // A stop must reach a reader blocked in the read or waiting for the mouse to appear.
    std::stop_callback wakeOnStop(stop, [this] { m_link.wakeReader(); });
    while (!stop.stop_requested()) {
        const DeviceLink::Channel channel = m_link.waitForReadChannel(stop);
        // An empty channel reads nothing; the loop goes back to test the stop and wait again.
        if (!channel.handle) {
            continue;
        }
        // The read is capped by both the device's report length and the buffer, so a larger
        // declared length cannot overrun m_buffer.
        const std::size_t length =
            std::min<std::size_t>(channel.caps.inputReportByteLength, m_buffer.size());
        const auto read = channel.handle->readInputReport(std::span(m_buffer.data(), length));
        if (read.ok() && read.value() > 0 && m_buffer[0] == kButtonReportId) {
            evaluate(m_signals, m_buffer[1], m_buffer[2], m_host.macroStopMode(),
                     m_host.playMacroMode(m_signals.currentButton.load()));
            m_wakeup.notify();
        }
        m_clock.sleepFor(kReadPause, stop);
    }
}

void EventReaderThread::evaluate(ExecutorSignals& shared, std::uint8_t b1, std::uint8_t b2,
                                 int macroStopMode, std::uint8_t playMode) {
    const bool whileHeld = (playMode & kWhileHeldBit) != 0;
    const bool stopOnAnyRelease = macroStopMode != 0;

    // Release of a numbered button. For example, b1 = base + 3 with b2 = kReleased clears
    // pressToggle and stops the macro only in WhileHeld or stop-on-any-release mode.
    if (b1 > kButtonEventBase && b2 == kReleased) {
        shared.pressToggle.store(0);
        if (whileHeld || stopOnAnyRelease) {
            shared.stopRequest.store(1);
        }
    } else if (b1 > kButtonEventBase) {
        shared.pressToggle.store(1);
        if (shared.functionPending.load() == 0) {
            shared.pressedCode.store(b1);
            shared.pressedLevel.store(b2);
            shared.functionPending.store(1);
        } else if (!stopOnAnyRelease) {
            shared.stopRequest.store(1);
        }
    } else {
        // Events without a button number flip pressToggle. A flip from 0 to 1 counts as a press
        // and stops a pending function; a flip from 1 to 0 stops only under the mode rules.
        const int toggle = 1 - shared.pressToggle.load();
        shared.pressToggle.store(toggle);
        if (stopOnAnyRelease || whileHeld || (shared.functionPending.load() == 1 && toggle == 1)) {
            shared.stopRequest.store(1);
        }
    }
}

} // namespace vel
