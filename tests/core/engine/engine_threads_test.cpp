// The reader and the executor on their threads, with the simulated mouse pressing the buttons
// and the vendor report sending back what the macros do; the trace shows every report.
#include "core/device/device_link.h"
#include "core/device/discover_device.h"
#include "core/device/simulated_mouse.h"
#include "core/device/trace_writer.h"
#include "core/device/tracing_hid_transport.h"
#include "core/device/vendor_report.h"
#include "core/engine/engine.h"
#include "core/engine/event_reader_thread.h"
#include "core/engine/function_executor_thread.h"
#include "core/engine/vendor_key_output.h"

#include "fake_engine_host.h"
#include "fake_sleeper.h"
#include "queue_hid_handle.h"
#include "recording_ports.h"
#include "trace_reports.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <sstream>
#include <thread>

namespace vel {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// For what no engine wait follows: polls the real clock, with a guard far beyond any load.
template <typename Condition> bool waitFor(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + 2min;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

const std::string kKeyA = "keys 04 00 00 00 00 00";
const std::string kNoKeys = "keys 00 00 00 00 00 00";
const std::string kNoButtons = "buttons ff";

class EngineThreadsTest : public ::testing::Test {
protected:
    static constexpr int kMacroButton = 2; // device button 3
    static constexpr std::uint8_t kMacroDevice = 3;
    static constexpr int kMediaButton = 4; // device button 5
    static constexpr std::uint8_t kMediaDevice = 5;

    void SetUp() override {
        ASSERT_EQ(DiscoverDevice(traced, link), 1);
        host.count = 8;
        for (int i = 0; i < 8; ++i) {
            host.buttons[static_cast<std::size_t>(i)].deviceButton =
                static_cast<std::uint8_t>(i + 1);
        }
        host.groupCounts[0] = 1;
        host.buttons[kMacroButton].function = 256;
        host.buttons[kMediaButton].function = 29;
    }

    void TearDown() override {
        if (executor) {
            executor->stop();
        }
        reader.stop();
    }

    void setMacro(MacroMode mode, std::uint16_t repeats, std::uint16_t delay) {
        const std::vector<MacroStep> steps = {{4, StepAction::Press, delay},
                                              {4, StepAction::Release, delay}};
        host.buttons[kMacroButton].macro = MacroRecord::make(u"m", mode, repeats, steps);
    }

    void start(EngineClock& executorClock) {
        executor.emplace(host, signals, wakeup, executorClock,
                         FunctionExecutorThread::Ports{keys, pointer, launcher});
        reader.start();
        executor->start();
    }

    // The mouse's buttons: every press and release is one input report for the reader.
    void press(std::uint8_t deviceButton) {
        ++inputReports;
        mouse.press(deviceButton);
    }
    void release(std::uint8_t deviceButton) {
        ++inputReports;
        mouse.release(deviceButton);
    }

    // Presses device button n and waits until the executor has served the press: it counts the
    // press, then pauses on its clock.
    void pressAndServe(std::uint8_t deviceButton) {
        const auto before = executor->servedPresses();
        press(deviceButton);
        ASSERT_TRUE(
            clock.awaitCondition([&](std::size_t) { return executor->servedPresses() > before; }));
    }

    // The executor's n-th step wait (from 1) runs action on the executor thread.
    void atWait(int n, std::function<void()> action) {
        clock.setHook([this, n, action](auto) {
            if (clock.waits().size() == static_cast<std::size_t>(n)) {
                action();
            }
        });
    }

    // Waits until the reader has evaluated every report the mouse sent: it pauses after each
    // one, once its signals are set. Counted from the start, never from a moment the reader may
    // still be inside an earlier report.
    void waitForReader() { ASSERT_TRUE(readerClock.awaitWaits(inputReports.load())); }

    std::vector<std::string> reportsSent() { return test::sentReports(traceBuffer.text()); }

    // A press and release of another host-handled button during the macro's first step.
    std::vector<std::string> otherPressWhileServing(int stopMode) {
        host.stopMode = stopMode;
        setMacro(MacroMode::Once, 0, 50);
        atWait(1, [&] {
            press(kMediaDevice);
            waitForReader();
        });
        start(clock);
        pressAndServe(kMacroDevice);
        EXPECT_EQ(executor->servedPresses(), 1u);
        return reportsSent();
    }

    SimulatedMouse mouse;
    std::atomic<std::size_t> inputReports{0};
    test::SharedTextBuffer traceBuffer;
    std::ostream traceText{&traceBuffer};
    TraceWriter trace{traceText, [] { return std::chrono::steady_clock::duration::zero(); }};
    TracingHidTransport traced{mouse, trace};
    DeviceLink link;
    test::FakeSleeper reportPauses;
    VendorReport report{link, reportPauses};
    VendorKeyOutput keys{report};
    test::PortLog log;
    test::RecordingPointer pointer{log};
    test::RecordingLauncher launcher{log};
    test::FakeEngineHost host;
    ExecutorSignals signals;
    ExecutorWakeup wakeup;
    test::FakeSleeper readerClock;
    test::FakeSleeper clock;
    EventReaderThread reader{link, host, signals, wakeup, readerClock};
    std::optional<FunctionExecutorThread> executor;
};

TEST_F(EngineThreadsTest, MediaCodeSendsExactlyOneConsumerReport) {
    start(clock);
    pressAndServe(kMediaDevice);
    EXPECT_THAT(reportsSent(), ElementsAre("consumer 00 cd"));
}

TEST_F(EngineThreadsTest, StopModeZeroSecondPressStopsAndDoesNotRestart) {
    setMacro(MacroMode::RepeatCount, 3, 100);
    atWait(1, [&] {
        release(kMacroDevice);
        press(kMacroDevice);
        waitForReader();
        ASSERT_EQ(signals.stopRequest, 1);
    });
    start(clock);
    pressAndServe(kMacroDevice);
    EXPECT_THAT(reportsSent(), ElementsAre(kKeyA, kNoButtons, kNoKeys));
    EXPECT_EQ(executor->servedPresses(), 1u);
    EXPECT_EQ(signals.functionPending, 0);
    EXPECT_EQ(signals.stopRequest, 0);
}

TEST_F(EngineThreadsTest, StopModeZeroReleaseDoesNotStopAnOrdinaryMacro) {
    setMacro(MacroMode::Once, 0, 100);
    atWait(1, [&] {
        release(kMacroDevice);
        waitForReader();
    });
    start(clock);
    pressAndServe(kMacroDevice);
    EXPECT_THAT(reportsSent(), ElementsAre(kKeyA, kNoKeys, kNoButtons, kNoKeys));
}

TEST_F(EngineThreadsTest, AStopRequestWhileIdleIsDroppedBeforeTheNextPress) {
    host.stopMode = 1;
    setMacro(MacroMode::Once, 0, 20);
    start(clock);
    pressAndServe(kMediaDevice);
    // The release comes after the media key was served: the stop it requests finds nothing
    // playing.
    release(kMediaDevice);
    waitForReader();
    // The idle executor drops it when the reader's wake-up reaches it; no clock wait follows.
    ASSERT_TRUE(waitFor([&] { return signals.stopRequest == 0; }));
    pressAndServe(kMacroDevice);
    EXPECT_THAT(reportsSent(), ElementsAre("consumer 00 cd", kKeyA, kNoKeys, kNoButtons, kNoKeys));
}

TEST_F(EngineThreadsTest, StopModeOneReleaseStops) {
    host.stopMode = 1;
    setMacro(MacroMode::RepeatCount, 3, 100);
    atWait(1, [&] {
        release(kMacroDevice);
        waitForReader();
        ASSERT_EQ(signals.stopRequest, 1);
    });
    start(clock);
    pressAndServe(kMacroDevice);
    EXPECT_THAT(reportsSent(), ElementsAre(kKeyA, kNoButtons, kNoKeys));
}

TEST_F(EngineThreadsTest, WhileHeldStopsOnReleaseInStopModeZero) {
    setMacro(MacroMode::WhileHeld, 0, 15);
    atWait(3, [&] {
        release(kMacroDevice);
        waitForReader();
        ASSERT_EQ(signals.stopRequest, 1);
    });
    start(clock);
    pressAndServe(kMacroDevice);
    EXPECT_THAT(reportsSent(),
                ElementsAre(kKeyA, kNoKeys, kNoButtons, kNoKeys, kKeyA, kNoButtons, kNoKeys));
}

TEST_F(EngineThreadsTest, StopModeZeroAnotherPressStopsAndStartsNothing) {
    EXPECT_THAT(otherPressWhileServing(0), ElementsAre(kKeyA, kNoButtons, kNoKeys));
}

TEST_F(EngineThreadsTest, StopModeOneAnotherPressIsIgnored) {
    EXPECT_THAT(otherPressWhileServing(1), ElementsAre(kKeyA, kNoKeys, kNoButtons, kNoKeys));
}

TEST_F(EngineThreadsTest, ShutdownWhileAHeldMacroPlaysReleasesAndJoins) {
    setMacro(MacroMode::WhileHeld, 0, 65535);
    SteadyEngineClock realClock;
    start(realClock);
    mouse.press(kMacroDevice);
    ASSERT_TRUE(waitFor([&] { return !reportsSent().empty(); }));
    // The step's wait of 65 s is cut short; the keys are still released.
    executor->stop();
    reader.stop();
    EXPECT_THAT(reportsSent(), ElementsAre(kKeyA, kNoButtons, kNoKeys));
    EXPECT_FALSE(executor->running());
    EXPECT_FALSE(reader.running());
}

TEST(EngineTest, StartsBeforeTheMouseIsOpenServesPressesAndStops) {
    SimulatedMouse mouse;
    DeviceLink link;
    test::FakeSleeper pauses;
    VendorReport report(link, pauses);
    test::FakeEngineHost host;
    host.count = 1;
    host.buttons[0].deviceButton = 1;
    host.buttons[0].function = 21;
    test::PortLog log;
    test::RecordingPointer pointer(log);
    test::RecordingLauncher launcher(log);
    std::atomic<int> prepared{0};
    test::FakeSleeper clock;
    Engine engine(link, report, host, {pointer, launcher, [&] { ++prepared; }, &clock});
    engine.start();
    ASSERT_EQ(DiscoverDevice(mouse, link), 1);
    for (std::uint64_t served = 0; served < 3; ++served) {
        mouse.press(1);
        mouse.release(1);
        ASSERT_TRUE(engine.waitUntilServed(served, {}));
    }
    EXPECT_EQ(mouse.state().consumerUsagesSent, 3u);
    EXPECT_EQ(mouse.state().lastConsumerUsage, 0x0223);
    engine.stop();
    EXPECT_EQ(prepared, 2);
    std::stop_source cancelled;
    cancelled.request_stop();
    EXPECT_FALSE(engine.waitUntilServed(3, cancelled.get_token()));
}

TEST(EventReaderThreadTest, IgnoresOtherReportsAndFailedReads) {
    auto handle = std::make_shared<test::QueueHidHandle>();
    DeviceLink link;
    HidCapabilities caps;
    caps.inputReportByteLength = 8;
    link.setReadHandle(handle, caps);
    test::FakeEngineHost host;
    ExecutorSignals signals;
    ExecutorWakeup wakeup;
    test::FakeSleeper clock;
    EventReaderThread reader(link, host, signals, wakeup, clock);
    reader.start();

    handle->push({0x07, 0xF3, 0x00});
    handle->push({});
    handle->push({0x05, 0xF3, 0x01});
    ASSERT_TRUE(clock.awaitWaits(3));
    EXPECT_EQ(signals.functionPending, 0);
    EXPECT_EQ(signals.pressToggle, 0);

    handle->push({0x06, 0xF4, 0x02});
    ASSERT_TRUE(clock.awaitWaits(4));
    EXPECT_EQ(signals.functionPending, 1);
    EXPECT_EQ(signals.pressedCode, 0xF4);
    EXPECT_EQ(signals.pressedLevel, 0x02);
    // One 2 ms pause after every read, failed or not.
    EXPECT_THAT(clock.waits(), ElementsAre(2ms, 2ms, 2ms, 2ms));
    reader.stop();
    EXPECT_FALSE(reader.running());
}

TEST(EventReaderThreadTest, StopsWhileWaitingForTheMouse) {
    DeviceLink link; // no mouse yet
    test::FakeEngineHost host;
    ExecutorSignals signals;
    ExecutorWakeup wakeup;
    test::FakeSleeper clock;
    EventReaderThread reader(link, host, signals, wakeup, clock);
    reader.start();
    reader.stop();
    EXPECT_FALSE(reader.running());
    EXPECT_THAT(clock.waits(), IsEmpty());
}

} // namespace
} // namespace vel
