/*
 * These tests drive MacroPlayer through recording fakes and a fake clock, so they can check every
 * output and every wait without real time passing. The fixture wires one player to a key output
 * and a pointer that write into one shared PortLog, which lets the order across both ports be
 * checked together. It also gives the player a FakeSleeper and an atomic stop flag. Each test
 * builds a record with macroOf and plays it with a pass count and a stop token. It then compares
 * the log lines and the waits the clock recorded. Hooks on the clock raise a stop at a chosen
 * wait, so the point where playback ends is exact.
 */
#include "core/engine/macro_player.h"

#include "fake_sleeper.h"
#include "recording_ports.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <vector>

namespace vel {
namespace {

using namespace std::chrono_literals;
using test::FakeSleeper;
using test::PortLog;
using ::testing::Each;
using ::testing::ElementsAre;

// Builds a record with a fixed name, so only the mode, the count and the steps vary between tests.
MacroRecord macroOf(MacroMode mode, std::uint16_t repeats, std::vector<MacroStep> steps) {
    return MacroRecord::make(u"m", mode, repeats, steps);
}

// The player reads stopRequest while it plays. Setting it to 1 from a clock hook stands in for the
// button being released.
class MacroPlayerTest : public ::testing::Test {
protected:
    PortLog log;
    test::RecordingKeyOutput keys{log};
    test::RecordingPointer pointer{log};
    FakeSleeper clock;
    std::atomic<int> stopRequest{0};
    MacroPlayer player{keys, pointer, clock, stopRequest};
};

// The mode byte is written raw, so values outside MacroMode still reach repeatCountOf. Zero gives
// one pass whatever the count. Any byte with the bit of value 2 set gives 10000, as 3, 6 and 255
// show. Other non-zero bytes, such as 1 and 4, give the stored count.
TEST(MacroPlayerRepeats, ComeFromTheModeByte) {
    struct Row {
        std::uint8_t mode;
        std::uint16_t repeatCount;
        int expected;
    };
    const Row rows[] = {
        {0, 5, 1},                  // Once ignores the count
        {1, 3, 3},                  // RepeatCount
        {1, 0, 0},                  // plays nothing
        {2, 0, 10000},              // WhileHeld
        {3, 4, 10000},              // the WhileHeld bit wins
        {6, 4, 10000},   {4, 7, 7}, // any other non-zero value counts as RepeatCount
        {255, 9, 10000},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << int(row.mode) << " count " << row.repeatCount);
        MacroRecord record;
        record.bytes()[MacroRecord::kModeOffset] = row.mode;
        record.setRepeatCount(row.repeatCount);
        EXPECT_EQ(MacroPlayer::repeatCountOf(record), row.expected);
    }
}

// Each pass sends press (action 1) and release (action 2), then releaseAll. The waits follow only
// the steps, so releaseAll adds no delay.
TEST_F(MacroPlayerTest, RepeatCountThreeReleasesAllAfterEachPass) {
    const auto record = macroOf(MacroMode::RepeatCount, 3,
                                {{4, StepAction::Press, 20}, {4, StepAction::Release, 30}});
    player.play(record, MacroPlayer::repeatCountOf(record), {});
    EXPECT_THAT(log.lines(), ElementsAre("key 4 1", "key 4 2", "releaseAll", "key 4 1", "key 4 2",
                                         "releaseAll", "key 4 1", "key 4 2", "releaseAll"));
    EXPECT_THAT(clock.waits(), ElementsAre(20ms, 30ms, 20ms, 30ms, 20ms, 30ms));
}

// Delays below 15 ms are raised to 15: 0 and 14 both become 15. Delays from 15 up to 65535 pass
// unchanged.
TEST_F(MacroPlayerTest, StepDelaysAreAtLeastFifteenMilliseconds) {
    const auto record = macroOf(MacroMode::Once, 0,
                                {{4, StepAction::Press, 0},
                                 {4, StepAction::Release, 14},
                                 {5, StepAction::Press, 15},
                                 {5, StepAction::Release, 16},
                                 {6, StepAction::Press, 1000},
                                 {6, StepAction::Release, 65535}});
    player.play(record, 1, {});
    EXPECT_THAT(clock.waits(), ElementsAre(15ms, 15ms, 15ms, 16ms, 1000ms, 65535ms));
}

// Move steps use the key code as the distance: right gives +dx, left -dx, down +dy and up -dy, so
// code 255 moving up gives -255. Press and Release send actions 1 and 2. Any other action byte is
// sent as the key's action unchanged, as 0x05 to 5, 0x80 to 128 and 0xF3 to 243 show.
TEST_F(MacroPlayerTest, StepsAreCarriedOutByAction) {
    const auto record = macroOf(MacroMode::Once, 0,
                                {{10, StepAction::MoveRight, 0},
                                 {11, StepAction::MoveLeft, 0},
                                 {12, StepAction::MoveDown, 0},
                                 {255, StepAction::MoveUp, 0},
                                 {241, StepAction::Press, 0},
                                 {241, StepAction::Release, 0},
                                 {7, static_cast<StepAction>(0x05), 0},
                                 {8, static_cast<StepAction>(0x80), 0},
                                 {9, static_cast<StepAction>(0xF3), 0}});
    player.play(record, 1, {});
    EXPECT_THAT(log.lines(),
                ElementsAre("move 10 0", "move -11 0", "move 0 12", "move 0 -255", "key 241 1",
                            "key 241 2", "key 7 5", "key 8 128", "key 9 243", "releaseAll"));
}

// A count of zero sends nothing at all, not even releaseAll. An all-zero record is in mode 0,
// which gives one pass with no steps, so only releaseAll appears.
TEST_F(MacroPlayerTest, ZeroRepeatsSendNothingAndEmptyMacrosOnlyRelease) {
    const auto noRepeats = macroOf(MacroMode::RepeatCount, 0, {{4, StepAction::Press, 0}});
    player.play(noRepeats, MacroPlayer::repeatCountOf(noRepeats), {});
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(clock.waits().empty());

    const MacroRecord allZero; // the slot of a button without a macro
    player.play(allZero, MacroPlayer::repeatCountOf(allZero), {});
    EXPECT_THAT(log.lines(), ElementsAre("releaseAll"));
}

// Waits 1 to 3 belong to pass one. Waits 4 and 5 are the first two delays of pass two, so the stop
// lands after "key 4 2". The third step of that pass is skipped, yet releaseAll still follows.
// WhileHeld gives 10000 passes, so only the stop ends this run.
TEST_F(MacroPlayerTest, StopRequestEndsAfterTheStepInProgressAndItsDelay) {
    const auto record = macroOf(
        MacroMode::WhileHeld, 0,
        {{4, StepAction::Press, 40}, {4, StepAction::Release, 50}, {5, StepAction::Press, 60}});
    int waits = 0;
    // The release arrives during the delay of the second step of the second pass.
    clock.setHook([&](auto) {
        if (++waits == 5) {
            stopRequest = 1;
        }
    });
    player.play(record, MacroPlayer::repeatCountOf(record), {});
    EXPECT_THAT(log.lines(), ElementsAre("key 4 1", "key 4 2", "key 5 1", "releaseAll", "key 4 1",
                                         "key 4 2", "releaseAll"));
    // The delay in progress is waited out in full.
    EXPECT_THAT(clock.waits(), ElementsAre(40ms, 50ms, 60ms, 40ms, 50ms));
}

// Each pass is a single 20 ms step. The stop is set during pass two's wait, so pass two ends with
// its releaseAll and passes three to five never start.
TEST_F(MacroPlayerTest, StopRequestAtAPassBoundaryDropsTheRemainingPasses) {
    const auto record = macroOf(MacroMode::RepeatCount, 5, {{4, StepAction::Press, 20}});
    int waits = 0;
    clock.setHook([&](auto) {
        if (++waits == 2) {
            stopRequest = 1;
        }
    });
    player.play(record, MacroPlayer::repeatCountOf(record), {});
    EXPECT_THAT(log.lines(), ElementsAre("key 4 1", "releaseAll", "key 4 1", "releaseAll"));
}

// The third wait is pass two's press delay. Stopping the token there drops that pass's release
// step, but releaseAll is still sent.
TEST_F(MacroPlayerTest, ThreadStopEndsTheWaitAndStillReleases) {
    std::stop_source shutdown;
    const auto record = macroOf(MacroMode::WhileHeld, 0,
                                {{4, StepAction::Press, 1000}, {4, StepAction::Release, 1000}});
    int waits = 0;
    clock.setHook([&](auto) {
        if (++waits == 3) {
            shutdown.request_stop();
        }
    });
    player.play(record, MacroPlayer::repeatCountOf(record), shutdown.get_token());
    EXPECT_THAT(log.lines(),
                ElementsAre("key 4 1", "key 4 2", "releaseAll", "key 4 1", "releaseAll"));
}

// A key output whose sends take time on the fake clock.
class SlowKeyOutput final : public KeyOutput {
public:
    // Each key send advances the fake clock by the next listed time, which stands for send time
    // inside the macro's schedule. at() throws if more sends happen than times listed.
    SlowKeyOutput(FakeSleeper& clock, std::vector<EngineClock::Clock::duration> sendTimes)
        : m_clock(clock), m_sendTimes(std::move(sendTimes)) {}
    void sendKeyState(std::uint8_t, std::uint8_t) override {
        m_clock.advance(m_sendTimes.at(m_next++));
    }
    // releaseAll costs 20 ms on the clock, which counts toward the total checked below.
    void releaseAll() override { m_clock.advance(20ms); }
    void sendConsumerUsage(std::uint16_t) override {}

private:
    FakeSleeper& m_clock;
    std::vector<EngineClock::Clock::duration> m_sendTimes;
    std::size_t m_next = 0;
};

// Each wait is the step delay minus its send time: 20-4=16, 20-3=17, 20-5=15 and 20-1=19. Sends of
// 13 ms plus waits of 67 ms make 80 ms. releaseAll's 20 ms brings the total to 100.
TEST_F(MacroPlayerTest, SendTimesDoNotStretchTheMacro) {
    SlowKeyOutput slow(clock, {4ms, 3ms, 5ms, 1ms});
    MacroPlayer timed(slow, pointer, clock, stopRequest);
    const auto record = macroOf(MacroMode::Once, 0,
                                {{4, StepAction::Press, 20},
                                 {4, StepAction::Release, 20},
                                 {5, StepAction::Press, 20},
                                 {5, StepAction::Release, 20}});
    const auto start = clock.now();
    timed.play(record, 1, {});
    EXPECT_THAT(clock.waits(), ElementsAre(16ms, 17ms, 15ms, 19ms));
    // Four steps of 20 ms, then ReleaseAll.
    EXPECT_EQ(clock.now() - start, 100ms);
}

// The first send takes 50 ms against a 15 ms delay, yet the wait after it is still 15. The next
// two steps send in 1 ms, and 15-1 would fall below the minimum, so each waits 15. The last step
// has 30-9=21 ms left.
TEST_F(MacroPlayerTest, ALateStepStillWaitsTheMinimumAfterIt) {
    SlowKeyOutput slow(clock, {50ms, 1ms, 1ms, 9ms});
    MacroPlayer timed(slow, pointer, clock, stopRequest);
    const auto record = macroOf(MacroMode::Once, 0,
                                {{4, StepAction::Press, 15},
                                 {4, StepAction::Release, 15},
                                 {5, StepAction::Press, 15},
                                 {5, StepAction::Release, 30}});
    timed.play(record, 1, {});
    // No burst to catch up: the schedule moves on from the late step, and a delay with room
    // left takes the send time back in.
    EXPECT_THAT(clock.waits(), ElementsAre(15ms, 15ms, 15ms, 21ms));
}

} // namespace
} // namespace vel
