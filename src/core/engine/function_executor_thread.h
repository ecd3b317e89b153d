// The function executor: serves the presses the event reader hands over. For every button with
// the pressed device button number it follows the mouse's DPI level or report rate, plays the
// button's macro or built-in macro, sends its media key or starts its program. Idle, it sleeps
// until the reader changes a signal.
#pragma once

#include "core/engine/engine_clock.h"
#include "core/engine/engine_host.h"
#include "core/engine/executor_signals.h"
#include "core/engine/executor_wakeup.h"
#include "core/engine/key_output.h"
#include "core/engine/macro_player.h"
#include "core/engine/pointer_injector.h"
#include "core/engine/program_launcher.h"
#include "core/engine/worker_thread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stop_token>

namespace vel {

class FunctionExecutorThread {
public:
    // Pause after a served press before the next one is taken.
    static constexpr std::chrono::milliseconds kServePause{2};

    struct Ports {
        KeyOutput& keys;
        PointerInjector& pointer;
        ProgramLauncher& launcher;
    };

    FunctionExecutorThread(EngineHost& host, ExecutorSignals& shared, ExecutorWakeup& wakeup,
                           EngineClock& clock, Ports ports);

    FunctionExecutorThread(const FunctionExecutorThread&) = delete;
    FunctionExecutorThread& operator=(const FunctionExecutorThread&) = delete;

    // prepareThread runs first on the new thread (the platform raises its priority there).
    void start(std::function<void()> prepareThread = {});
    // Ends a playing macro at once (keys and buttons are still released), stops and joins.
    void stop();
    bool running() const { return m_thread.running(); }

    // Serves the press in the signals over all buttons in index order, then clears
    // functionPending and stopRequest. The thread calls it; tests call it directly.
    void servePress(std::stop_token stop = {});

    // True while no press is pending or served.
    bool idle() const;
    // Presses served since construction; with idle() a caller can wait for its own press.
    std::uint64_t servedPresses() const { return m_served.load(); }
    // Blocks until more than `served` presses have been served and the executor is idle, or
    // until stop is requested; false when stopped. Woken by each served press, never by time.
    bool waitUntilServed(std::uint64_t served, std::stop_token stop);

private:
    void run(std::stop_token stop);
    void dispatch(const EngineHost::Button& button, std::stop_token stop);

    EngineHost& m_host;
    ExecutorSignals& m_signals;
    ExecutorWakeup& m_wakeup;
    EngineClock& m_clock;
    Ports m_ports;
    MacroPlayer m_player;
    // The copy of the served button; a member, so the 1 KiB record stays off the stack.
    EngineHost::Button m_button;
    MacroRecord m_builtin;
    std::atomic<std::uint64_t> m_served{0};
    // Tells waitUntilServed that a press was served.
    std::mutex m_servedMutex;
    std::condition_variable_any m_servedChanged;
    // Last, so the thread is joined before the members it uses go.
    WorkerThread m_thread;
};

} // namespace vel
