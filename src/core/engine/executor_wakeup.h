// Lets the idle executor sleep until the reader has changed a signal, instead of polling.
// The reader calls notify() after every write to ExecutorSignals; notify() takes the mutex, so a
// change made between the executor's check and its wait is never lost.
#pragma once

#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace vel {

class ExecutorWakeup {
public:
    void notify();

    // Blocks until ready() holds or stop is requested; returns ready()'s last value. ready() runs
    // with the mutex held, after every notify() and once before the first wait.
    template <typename Ready> bool waitUntil(std::stop_token stop, Ready ready) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait(lock, stop, ready);
    }

private:
    std::mutex m_mutex;
    std::condition_variable_any m_changed;
};

} // namespace vel
