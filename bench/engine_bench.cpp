// Timing of the engine with the real clock and the simulated mouse: how soon a press reaches
// the mouse as a report, how exactly macro steps keep their delays, and what the two workers
// cost while nothing happens. Not run by the tests.
#include "core/device/device_link.h"
#include "core/device/discover_device.h"
#include "core/device/simulated_mouse.h"
#include "core/device/sleeper.h"
#include "core/device/vendor_report.h"
#include "core/engine/event_reader_thread.h"
#include "core/engine/function_executor_thread.h"
#include "core/engine/macro_player.h"
#include "core/engine/null_program_launcher.h"
#include "core/engine/vendor_key_output.h"
#include "platform/linux/worker_priority_linux.h"

#include "fake_engine_host.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <latch>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vel {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Wraps the simulated mouse and notes the time of every feature report with its command byte.
class TimingTransport final : public HidTransport {
public:
    explicit TimingTransport(HidTransport& inner) : m_inner(inner) {}

    std::vector<HidInterfaceInfo> enumerate() override { return m_inner.enumerate(); }

    Result<std::unique_ptr<HidHandle>> open(const std::string& path, HidAccess access) override {
        auto opened = m_inner.open(path, access);
        if (!opened.ok()) {
            return opened.error();
        }
        return std::unique_ptr<HidHandle>(
            std::make_unique<Handle>(std::move(opened.value()), *this));
    }

    struct Sent {
        Clock::time_point at;
        std::uint8_t command;
        std::uint8_t firstKey;
    };

    std::vector<Sent> sent() {
        std::lock_guard lock(m_mutex);
        return m_sent;
    }
    void clear() {
        std::lock_guard lock(m_mutex);
        m_sent.clear();
    }
    // Waits until at least n reports were sent.
    void waitForReports(std::size_t n) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_sent.size() >= n; });
    }

private:
    class Handle final : public HidHandle {
    public:
        Handle(std::unique_ptr<HidHandle> inner, TimingTransport& owner)
            : m_inner(std::move(inner)), m_owner(owner) {}
        Result<void> setFeature(std::span<const std::uint8_t> report) override {
            const auto at = Clock::now();
            {
                std::lock_guard lock(m_owner.m_mutex);
                m_owner.m_sent.push_back({at, report.size() > 1 ? report[1] : std::uint8_t{0},
                                          report.size() > 2 ? report[2] : std::uint8_t{0}});
            }
            m_owner.m_changed.notify_all();
            return m_inner->setFeature(report);
        }
        Result<std::size_t> readInputReport(std::span<std::uint8_t> buffer) override {
            return m_inner->readInputReport(buffer);
        }
        void wake() override { m_inner->wake(); }

    private:
        std::unique_ptr<HidHandle> m_inner;
        TimingTransport& m_owner;
    };

    HidTransport& m_inner;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Sent> m_sent;
};

// The two workers on the simulated mouse with real clocks and real report pauses.
struct Engine {
    static constexpr std::uint8_t kMediaDevice = 5;
    static constexpr std::uint8_t kMacroDevice = 3;

    Engine() {
        DiscoverDevice(timing, link);
        host.count = 8;
        for (int i = 0; i < 8; ++i) {
            host.buttons[static_cast<std::size_t>(i)].deviceButton =
                static_cast<std::uint8_t>(i + 1);
        }
        host.buttons[kMediaDevice - 1].function = 29;
        host.buttons[kMacroDevice - 1].function = 256;
        host.groupCounts[0] = 1;
    }
    // As the programs start them: raised priority where allowed, precise wake-ups. Returns once
    // both workers have their priority, so no measurement waits for a RealtimeKit answer.
    void start() {
        std::latch raised(2);
        reader.start([this, &raised] {
            readerPriority = platform::raiseWorkerPriority();
            raised.count_down();
        });
        executor.start([this, &raised] {
            executorPriority = platform::raiseWorkerPriority();
            raised.count_down();
        });
        raised.wait();
    }
    // The priority each worker was granted, as the program's trace names it: "rr", "rtkit" or
    // "nice"; "?" for a worker that has not started yet.
    std::string priorityLabel() const {
        const auto name = [](const std::optional<platform::WorkerPriority>& granted) {
            return granted ? std::string(platform::workerPriorityName(*granted)) : "?";
        };
        return "priority reader " + name(readerPriority.load()) + " executor " +
               name(executorPriority.load());
    }
    ~Engine() {
        executor.stop();
        reader.stop();
    }

    SimulatedMouse mouse;
    TimingTransport timing{mouse};
    DeviceLink link;
    SystemSleeper pauses;
    VendorReport report{link, pauses};
    VendorKeyOutput keys{report};
    NullPointerInjector pointer;
    NullProgramLauncher launcher;
    test::FakeEngineHost host;
    ExecutorSignals signals;
    ExecutorWakeup wakeup;
    std::atomic<std::optional<platform::WorkerPriority>> readerPriority;
    std::atomic<std::optional<platform::WorkerPriority>> executorPriority;
    SteadyEngineClock readerClock;
    SteadyEngineClock clock;
    EventReaderThread reader{link, host, signals, wakeup, readerClock};
    FunctionExecutorThread executor{host, signals, wakeup, clock, {keys, pointer, launcher}};
};

double microseconds(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// With VEL_ENGINE_BENCH_TIMES set to a folder, each benchmark writes its raw times there, one
// per line in nanoseconds of CLOCK_MONOTONIC (the steady clock), so single late steps can be
// found in a kernel trace taken with the same clock.
void writeTimes(const std::string& name, const std::vector<Clock::time_point>& times) {
    const char* folder = std::getenv("VEL_ENGINE_BENCH_TIMES");
    if (folder == nullptr) {
        return;
    }
    const std::string path = std::string(folder) + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return;
    }
    for (const auto& at : times) {
        std::fprintf(file, "%lld\n", static_cast<long long>(at.time_since_epoch().count()));
    }
    if (std::fclose(file) != 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    }
}

// Press of a media button until its consumer report reaches the mouse.
void BM_PressToFirstReport(benchmark::State& state) {
    Engine engine;
    engine.start();
    std::vector<double> latencies;
    std::vector<Clock::time_point> times;
    for (auto _ : state) {
        engine.timing.clear();
        const auto served = engine.executor.servedPresses();
        const auto pressed = Clock::now();
        engine.mouse.press(Engine::kMediaDevice);
        engine.timing.waitForReports(1);
        const auto latency = engine.timing.sent().front().at - pressed;
        state.SetIterationTime(std::chrono::duration<double>(latency).count());
        latencies.push_back(microseconds(latency));
        times.push_back(pressed);
        times.push_back(pressed + latency);
        engine.mouse.release(Engine::kMediaDevice);
        while (engine.executor.servedPresses() == served || !engine.executor.idle()) {
            std::this_thread::sleep_for(100us);
        }
        // The reader pauses 2 ms after each report; let it take the release first.
        std::this_thread::sleep_for(5ms);
    }
    state.counters["median_us"] = percentile(latencies, 0.5);
    state.counters["p99_us"] = percentile(latencies, 0.99);
    state.counters["max_us"] = percentile(latencies, 1.0);
    state.SetLabel(engine.priorityLabel());
    writeTimes("press_and_report", times);
}
BENCHMARK(BM_PressToFirstReport)->UseManualTime()->Iterations(500)->Unit(benchmark::kMicrosecond);

// A macro of 200 steps with the given delay: how far each step's interval is from the delay,
// how late the last step is against the plain schedule (total drift), and against the schedule
// the player's rule makes of the sends as they happened (drift beyond the design). At 15 ms,
// the minimum, every step waits at least 15 ms after the previous one went out, so wake-up
// latency adds up by design; with room in the delay the schedule absorbs it.
void BM_MacroStepTiming(benchmark::State& state) {
    constexpr std::size_t kSteps = 200;
    const auto kDelay = std::chrono::milliseconds(state.range(0));
    Engine engine;
    std::vector<MacroStep> steps;
    for (std::size_t s = 0; s < kSteps; ++s) {
        steps.push_back({4, s % 2 == 0 ? StepAction::Press : StepAction::Release,
                         static_cast<std::uint16_t>(kDelay.count())});
    }
    engine.host.buttons[Engine::kMacroDevice - 1].macro =
        MacroRecord::make(u"bench", MacroMode::Once, 1, steps);
    engine.start();
    std::vector<double> errors;
    std::vector<Clock::time_point> times;
    double drift = 0;
    double driftBeyondDesign = 0;
    for (auto _ : state) {
        engine.timing.clear();
        engine.mouse.press(Engine::kMacroDevice);
        engine.timing.waitForReports(kSteps);
        const auto sent = engine.timing.sent();
        for (std::size_t s = 1; s < kSteps; ++s) {
            const auto interval = sent[s].at - sent[s - 1].at;
            errors.push_back(std::abs(microseconds(interval - kDelay)));
        }
        // Where the player's rule puts the last step given the sends as they happened: one
        // delay after the previous step was due, but never sooner than the minimum after the
        // previous step went out. At the minimum delay every late wake-up moves the rest of
        // the macro (the rule allows no shorter gap); with room in the delay it is taken back.
        auto due = sent[0].at;
        for (std::size_t s = 1; s < kSteps; ++s) {
            due = std::max(due + kDelay, sent[s - 1].at + MacroPlayer::kMinStepDelay);
        }
        for (const auto& report : sent) {
            times.push_back(report.at);
        }
        drift =
            std::max(drift, microseconds(sent[kSteps - 1].at - sent[0].at - (kSteps - 1) * kDelay));
        driftBeyondDesign = std::max(driftBeyondDesign, microseconds(sent[kSteps - 1].at - due));
        engine.mouse.release(Engine::kMacroDevice);
        while (!engine.executor.idle()) {
            std::this_thread::sleep_for(1ms);
        }
    }
    state.counters["step_error_median_us"] = percentile(errors, 0.5);
    state.counters["step_error_p99_us"] = percentile(errors, 0.99);
    state.counters["step_error_max_us"] = percentile(errors, 1.0);
    // The worst of the iterations: the last step against the first, and against the rule.
    state.counters["total_drift_us"] = drift;
    state.counters["drift_beyond_design_us"] = driftBeyondDesign;
    state.SetLabel(engine.priorityLabel());
    writeTimes("steps_" + std::to_string(state.range(0)) + "ms", times);
}
BENCHMARK(BM_MacroStepTiming)->Arg(15)->Arg(20)->Iterations(3)->Unit(benchmark::kMillisecond);

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// CPU time of the process over 10 s while the idle workers wait for a press.
void BM_IdleWorkersCpu(benchmark::State& state) {
    Engine engine;
    engine.start();
    std::this_thread::sleep_for(100ms);
    double used = 0;
    for (auto _ : state) {
        const double before = processCpuSeconds();
        std::this_thread::sleep_for(10s);
        used = processCpuSeconds() - before;
    }
    state.counters["cpu_ms_per_10s"] = used * 1000;
    state.counters["cpu_percent"] = used / 10 * 100;
}
BENCHMARK(BM_IdleWorkersCpu)->Iterations(1)->Unit(benchmark::kSecond);

// For comparison: one thread that polls every 2 ms, as an idle executor that polls would.
void BM_Polling2msBaselineCpu(benchmark::State& state) {
    std::atomic<bool> running{true};
    std::thread poller([&] {
        while (running.load()) {
            std::this_thread::sleep_for(2ms);
        }
    });
    std::this_thread::sleep_for(100ms);
    double used = 0;
    for (auto _ : state) {
        const double before = processCpuSeconds();
        std::this_thread::sleep_for(10s);
        used = processCpuSeconds() - before;
    }
    running = false;
    poller.join();
    state.counters["cpu_ms_per_10s"] = used * 1000;
    state.counters["cpu_percent"] = used / 10 * 100;
}
BENCHMARK(BM_Polling2msBaselineCpu)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
} // namespace vel

BENCHMARK_MAIN();
