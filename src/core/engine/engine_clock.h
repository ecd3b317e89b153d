// The clock and the waits of the engine workers. Macro steps are scheduled on deadlines of this
// clock; tests put a virtual clock in its place so nothing waits for real.
#pragma once

#include <chrono>
#include <stop_token>
#include <utility>

namespace vel {

class EngineClock {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~EngineClock() = default;

    virtual Clock::time_point now() = 0;
    // Returns at the deadline, or early when stop is requested; false when stopped.
    virtual bool sleepUntil(Clock::time_point deadline, std::stop_token stop) = 0;

    bool sleepFor(Clock::duration duration, std::stop_token stop) {
        return sleepUntil(now() + duration, std::move(stop));
    }
};

// The real steady clock. Stateless, so one instance serves every thread.
class SteadyEngineClock final : public EngineClock {
public:
    Clock::time_point now() override;
    bool sleepUntil(Clock::time_point deadline, std::stop_token stop) override;
};

} // namespace vel
