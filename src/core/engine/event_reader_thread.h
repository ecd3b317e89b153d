// The device event reader: reads the mouse's input reports one by one and turns button events
// into the executor's two requests, serve a press and stop the macro. It blocks in the read;
// a stop wakes it.
#pragma once

#include "core/engine/engine_clock.h"
#include "core/engine/engine_host.h"
#include "core/engine/executor_signals.h"
#include "core/engine/executor_wakeup.h"
#include "core/engine/worker_thread.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <stop_token>

namespace vel {

class DeviceLink;

class EventReaderThread {
public:
    static constexpr std::size_t kInputBufferSize = 256;
    // Input report 6 carries the button events.
    static constexpr std::uint8_t kButtonReportId = 0x06;
    // Byte 1 above this is 0xF0 + a device button number.
    static constexpr std::uint8_t kButtonEventBase = 0xF0;
    // Byte 2 of a release; any other value is a press.
    static constexpr std::uint8_t kReleased = 0x80;
    // The WhileHeld bit of a macro's mode byte.
    static constexpr std::uint8_t kWhileHeldBit = 0x02;
    // Pause after every read, as the mouse is paced for.
    static constexpr std::chrono::milliseconds kReadPause{2};

    using Buffer = std::array<std::uint8_t, kInputBufferSize>;

    EventReaderThread(DeviceLink& link, EngineHost& host, ExecutorSignals& shared,
                      ExecutorWakeup& wakeup, EngineClock& clock);
    ~EventReaderThread();

    EventReaderThread(const EventReaderThread&) = delete;
    EventReaderThread& operator=(const EventReaderThread&) = delete;

    // prepareThread runs first on the new thread (the platform raises its priority there).
    void start(std::function<void()> prepareThread = {});
    // Wakes the read, stops the thread and joins it. Safe to call twice.
    void stop();
    bool running() const { return m_thread.running(); }

    // The rules of the reader for one input report 6 with event code b1 and state b2, given the
    // stop mode setting and the mode byte of the macro of the button last served.
    static void evaluate(ExecutorSignals& shared, std::uint8_t b1, std::uint8_t b2,
                         int macroStopMode, std::uint8_t playMode);

private:
    void run(std::stop_token stop);

    DeviceLink& m_link;
    EngineHost& m_host;
    ExecutorSignals& m_signals;
    ExecutorWakeup& m_wakeup;
    EngineClock& m_clock;
    // Not cleared between reads: bytes a short read leaves alone keep their last value.
    Buffer m_buffer{};
    WorkerThread m_thread;
};

} // namespace vel
