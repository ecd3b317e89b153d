// The two workers of one run with what they share: the signals, the wake-up of the idle
// executor, the clock and the key output over the vendor report. The Driver's owner starts it
// before the mouse is opened and stops it in the exit sequence.
#pragma once

#include "core/engine/engine_clock.h"
#include "core/engine/engine_host.h"
#include "core/engine/event_reader_thread.h"
#include "core/engine/executor_signals.h"
#include "core/engine/executor_wakeup.h"
#include "core/engine/function_executor_thread.h"
#include "core/engine/pointer_injector.h"
#include "core/engine/program_launcher.h"
#include "core/engine/vendor_key_output.h"

#include <cstdint>
#include <functional>
#include <stop_token>

namespace vel {

class DeviceLink;
class VendorReport;

class Engine {
public:
    struct Ports {
        PointerInjector& pointer;
        ProgramLauncher& launcher;
        // Runs first on each worker thread; the platform raises the thread's priority there.
        std::function<void()> prepareThread;
        // The workers' clock and waits; null: the steady clock. Tests give a virtual one.
        EngineClock* clock = nullptr;
    };

    Engine(DeviceLink& link, VendorReport& report, EngineHost& host, Ports ports);
    ~Engine();

    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void start();
    // The executor first, so a playing macro ends with its keys released, then the reader.
    void stop();

    bool idle() const { return m_executor.idle(); }
    std::uint64_t servedPresses() const { return m_executor.servedPresses(); }
    // Blocks until more than `served` presses have been served and the executor is idle, or
    // until stop is requested; false when stopped.
    bool waitUntilServed(std::uint64_t served, std::stop_token stop);

    const ExecutorSignals& executorSignals() const { return m_signals; }

private:
    ExecutorSignals m_signals;
    ExecutorWakeup m_wakeup;
    SteadyEngineClock m_steadyClock;
    EngineClock& m_clock;
    VendorKeyOutput m_keys;
    std::function<void()> m_prepareThread;
    EventReaderThread m_reader;
    FunctionExecutorThread m_executor;
};

} // namespace vel
