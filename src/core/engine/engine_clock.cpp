#include "core/engine/engine_clock.h"

#include <condition_variable>
#include <mutex>

namespace vel {

EngineClock::Clock::time_point SteadyEngineClock::now() {
    return Clock::now();
}

bool SteadyEngineClock::sleepUntil(Clock::time_point deadline, std::stop_token stop) {
    if (stop.stop_requested()) {
        return false;
    }
    // A private wait object per call: the stop callback of the condition variable ends the wait
    // at once, and threads sharing this clock never wake each other.
    std::mutex mutex;
    std::condition_variable_any woken;
    std::unique_lock lock(mutex);
    woken.wait_until(lock, stop, deadline, [] { return false; });
    return !stop.stop_requested();
}

} // namespace vel
