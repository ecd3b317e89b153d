// The device event reader: reads the mouse's input reports one by one and turns button events
// into the executor's two requests, serve a press and stop the macro. It blocks in the read;
// a stop wakes it.
#pragma once

#include "core/device/button_event_report.h"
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
    static constexpr std::uint8_t kButtonReportId = button_event_report::kReportId;
    static constexpr std::uint8_t kButtonEventBase = button_event_report::kButtonEventBase;
    static constexpr std::uint8_t kReleased = button_event_report::kReleased;
    // The WhileHeld bit of a macro's mode byte.
    static constexpr std::uint8_t kWhileHeldBit = 0x02;
    // Pause after every read, as the mouse is paced for.
    static constexpr std::chrono::milliseconds kReadPause{2};

    using Buffer = std::array<std::uint8_t, kInputBufferSize>;

    EventReaderThread(DeviceLink& link, EngineHost& host, ExecutorSignals& shared,
                      ExecutorWakeup& wakeup, EngineClock& clock);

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
    // Last, so the thread is joined before the members it uses go.
    WorkerThread m_thread;
};

} // namespace vel
