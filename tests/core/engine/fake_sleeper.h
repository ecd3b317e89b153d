// A virtual steady clock for the engine tests. Every wait, of the engine and of the report pauses,
// is recorded and moves the clock to its end at once. A hook runs inside each engine wait, on the
// waiting thread, so a test can act at a chosen point of a macro. A test thread can block until
// a condition holds: it is checked again at every recorded wait, and the engine's workers wait
// right after each change a test looks for (a report taken in, a press served).
#pragma once

#include "core/device/sleeper.h"
#include "core/engine/engine_clock.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace vel::test {

class FakeSleeper final : public EngineClock, public Sleeper {
public:
    using Hook = std::function<void(Clock::duration requested)>;

    Clock::time_point now() override {
        std::lock_guard lock(m_mutex);
        return m_now;
    }

    bool sleepUntil(Clock::time_point deadline, std::stop_token stop) override {
        Hook hook;
        Clock::duration requested{};
        {
            std::lock_guard lock(m_mutex);
            requested = deadline > m_now ? deadline - m_now : Clock::duration::zero();
            m_waits.push_back(requested);
            m_now += requested;
            hook = m_hook;
        }
        m_recorded.notify_all();
        if (hook) {
            hook(requested);
        }
        return !stop.stop_requested();
    }

    void sleepFor(std::chrono::milliseconds duration) override {
        std::lock_guard lock(m_mutex);
        m_pauses.push_back(duration);
        m_now += duration;
    }

    // Moves the clock as the time a send would take.
    void advance(Clock::duration duration) {
        std::lock_guard lock(m_mutex);
        m_now += duration;
    }

    // Blocks until condition(number of engine waits so far) holds, checked now and after every
    // engine wait; it runs under this clock's mutex, so it must not call the clock. False only
    // when the engine never got there: the guard keeps a broken engine from hanging the run.
    template <typename Condition> bool awaitCondition(Condition condition) {
        std::unique_lock lock(m_mutex);
        return m_recorded.wait_for(lock, kHangGuard, [&] { return condition(m_waits.size()); });
    }

    // Blocks until the engine has waited count times in all.
    bool awaitWaits(std::size_t count) {
        return awaitCondition([count](std::size_t waits) { return waits >= count; });
    }

    void setHook(Hook hook) {
        std::lock_guard lock(m_mutex);
        m_hook = std::move(hook);
    }

    // The engine's waits, as requested (deadline minus the time of the request).
    std::vector<Clock::duration> waits() const {
        std::lock_guard lock(m_mutex);
        return m_waits;
    }

    // The pauses of the report sender (ReleaseAll).
    std::vector<std::chrono::milliseconds> pauses() const {
        std::lock_guard lock(m_mutex);
        return m_pauses;
    }

private:
    static constexpr std::chrono::minutes kHangGuard{2};

    mutable std::mutex m_mutex;
    std::condition_variable m_recorded;
    Clock::time_point m_now{};
    std::vector<Clock::duration> m_waits;
    std::vector<std::chrono::milliseconds> m_pauses;
    Hook m_hook;
};

} // namespace vel::test
