/*
 * Drives MacroRecorder with key messages at chosen times and checks the steps it writes into a
 * MacroRecord. start clears the record and takes the macro index and name, each record call
 * returns Recorded, Ignored or LimitReached, and stop writes the step count. Each step's delay is
 * the time to the next recorded message, read from the clock function passed in. Elapsed time
 * wraps at midnight and is capped to 16 bits. The cases cover repeats, releases with no recorded
 * press, and the step, press and held-key limits.
 */
#include "core/macros/macro_recorder.h"

#include <gtest/gtest.h>

namespace vel {
namespace {

constexpr int kEnglish = 1;
constexpr std::uint8_t kVkA = 65;
constexpr std::uint8_t kVkB = 66;

class RecorderTest : public ::testing::Test {
protected:
    // Moves the fake clock to atMs before the message, so the recorder reads that time.
    MacroRecorder::Result send(KeyMessage kind, std::uint8_t key, std::uint32_t atMs) {
        m_now = atMs;
        return m_recorder.record(kind, key, m_record, kEnglish);
    }

    std::uint32_t m_now = 0;
    // Declared after m_now, which the clock lambda reads through this.
    MacroRecorder m_recorder{[this] { return m_now; }};
    MacroRecord m_record;
};

TEST_F(RecorderTest, TypingAThenBRecordsFourStepsWithTheirIntervals) {
    // A leftover step shows that start clears the record.
    m_record.setStep(7, MacroStep{9, StepAction::Press, 9});
    m_recorder.start(3, m_record, u"Typed");
    EXPECT_EQ(m_record.step(7), MacroStep{}) << "recording starts from the blank record";
    send(KeyMessage::KeyDown, kVkA, 1000);
    send(KeyMessage::KeyUp, kVkA, 1120);
    send(KeyMessage::KeyDown, kVkB, 1400);
    send(KeyMessage::KeyUp, kVkB, 1450);
    EXPECT_EQ(m_record.stepCount(), 0) << "the count is stored when the recording stops";
    m_recorder.stop(m_record);

    EXPECT_EQ(m_record.name(), u"Typed");
    EXPECT_EQ(m_record.mode(), MacroMode::Once);
    EXPECT_EQ(m_record.repeatCount(), 1);
    ASSERT_EQ(m_record.stepCount(), 4);
    // Delays are the gaps to the next message: 1120 - 1000 = 120, 1400 - 1120 = 280 and 1450 -
    // 1400 = 50. The last step gets 30, and A and B are stored as usages 4 and 5.
    EXPECT_EQ(m_record.step(0), (MacroStep{4, StepAction::Press, 120}));
    EXPECT_EQ(m_record.step(1), (MacroStep{4, StepAction::Release, 280}));
    EXPECT_EQ(m_record.step(2), (MacroStep{5, StepAction::Press, 50}));
    EXPECT_EQ(m_record.step(3), (MacroStep{5, StepAction::Release, 30}));
    EXPECT_EQ(m_recorder.pressCount(), 2U);
    EXPECT_EQ(m_recorder.releaseCount(), 2U);
    EXPECT_EQ(m_recorder.recordedMacro(), 3U);
    EXPECT_FALSE(m_recorder.recording());
}

TEST_F(RecorderTest, SingleStepKeepsDelayZero) {
    m_recorder.start(0, m_record, u"x");
    send(KeyMessage::SystemKeyDown, 164, 5);
    m_recorder.stop(m_record);
    // A lone step has no gap to measure and keeps delay 0; 164 sent as a system key press is
    // stored as usage 226.
    EXPECT_EQ(m_record.step(0), (MacroStep{226, StepAction::Press, 0}));
}

TEST_F(RecorderTest, AutoRepeatAndUnrecordedPressesLeaveNoSteps) {
    m_recorder.start(0, m_record, u"x");
    EXPECT_EQ(send(KeyMessage::KeyUp, kVkB, 0), MacroRecorder::Result::Ignored)
        << "B was held before the recording started";
    send(KeyMessage::KeyDown, kVkA, 10);
    // The same message again is ignored, so A's delay runs from 10 to its release at 100, giving
    // 90.
    EXPECT_EQ(send(KeyMessage::KeyDown, kVkA, 40), MacroRecorder::Result::Ignored);
    EXPECT_EQ(send(KeyMessage::KeyDown, kVkA, 70), MacroRecorder::Result::Ignored);
    send(KeyMessage::KeyUp, kVkA, 100);
    m_recorder.stop(m_record);
    ASSERT_EQ(m_record.stepCount(), 2);
    EXPECT_EQ(m_record.step(0), (MacroStep{4, StepAction::Press, 90}));
    EXPECT_EQ(m_record.step(1), (MacroStep{4, StepAction::Release, 30}));
}

TEST_F(RecorderTest, The109thPressAndItsReleaseAreNotRecorded) {
    m_recorder.start(0, m_record, u"x");
    std::uint32_t t = 0;
    for (int i = 0; i < 108; ++i) {
        const auto key = static_cast<std::uint8_t>(i % 2 == 0 ? kVkA : kVkB);
        // Presses alternate between A and B, and releases stop being paired with them after i =
        // 99.
        ASSERT_EQ(send(KeyMessage::KeyDown, key, t += 10), MacroRecorder::Result::Recorded);
        if (i < 100) {
            ASSERT_EQ(send(KeyMessage::KeyUp, key, t += 10), MacroRecorder::Result::Recorded);
        }
    }
    // 208 steps so far; 8 keys are still held (the last 8 presses).
    EXPECT_EQ(m_recorder.recordedSteps(), 208U);
    // The 109th press is ignored without a report, and so is the release of that unrecorded key.
    EXPECT_EQ(send(KeyMessage::KeyDown, 67, t += 10), MacroRecorder::Result::Ignored);
    EXPECT_EQ(send(KeyMessage::KeyUp, 67, t += 10), MacroRecorder::Result::Ignored);
    // The release of a key whose press was recorded still goes in.
    EXPECT_EQ(send(KeyMessage::KeyUp, kVkA, t += 10), MacroRecorder::Result::Recorded);
    EXPECT_EQ(m_recorder.pressCount(), 108U);
}

TEST_F(RecorderTest, StepLimitRefusesEveryFurtherDistinctMessage) {
    m_recorder.start(0, m_record, u"x");
    std::uint32_t t = 0;
    for (int i = 0; i < 108; ++i) {
        // Keys cycle through 65 to 90, and each pair adds two steps: 108 × 2 = 216.
        const auto key = static_cast<std::uint8_t>(65 + i % 26);
        send(KeyMessage::KeyDown, key, t += 5);
        send(KeyMessage::KeyUp, key, t += 5);
    }
    ASSERT_EQ(m_recorder.recordedSteps(), 216U);
    // At 216 steps a new message reports LimitReached and adds nothing.
    EXPECT_EQ(send(KeyMessage::KeyDown, kVkA, t += 5), MacroRecorder::Result::LimitReached);
    EXPECT_EQ(send(KeyMessage::KeyDown, kVkA, t += 5), MacroRecorder::Result::Ignored)
        << "the repeat of the same message shows nothing";
    EXPECT_EQ(send(KeyMessage::KeyUp, kVkA, t += 5), MacroRecorder::Result::LimitReached);
    m_recorder.stop(m_record);
    EXPECT_EQ(m_record.stepCount(), 216);
}

TEST_F(RecorderTest, ATenthHeldKeyIsRefusedWithItsRelease) {
    m_recorder.start(0, m_record, u"x");
    // Nine keys held at once is the most accepted.
    for (std::uint8_t i = 0; i < 9; ++i) {
        ASSERT_EQ(send(KeyMessage::KeyDown, static_cast<std::uint8_t>(65 + i), i),
                  MacroRecorder::Result::Recorded);
    }
    EXPECT_EQ(send(KeyMessage::KeyDown, 90, 20), MacroRecorder::Result::Ignored);
    EXPECT_EQ(send(KeyMessage::KeyUp, 90, 21), MacroRecorder::Result::Ignored);
    // Releasing one held key frees a place, so the next press of 90 is recorded.
    EXPECT_EQ(send(KeyMessage::KeyUp, 69, 22), MacroRecorder::Result::Recorded);
    EXPECT_EQ(send(KeyMessage::KeyDown, 90, 23), MacroRecorder::Result::Recorded);
}

TEST(RecorderClock, ElapsedWrapsAtMidnightAndIsCapped) {
    struct Case {
        const char* label;
        std::uint32_t before;
        std::uint32_t after;
        std::uint16_t elapsed;
    };
    const Case cases[] = {
        {"plain", 1000, 1250, 250},
        {"midnight", 86399900, 50, 150},
        {"just below the cap", 0, 65535, 65535},
        {"above the cap", 0, 70000, 65535},
        {"a whole day minus one", 10, 9, 65535},
    };
    // Elapsed time wraps across the day: 86,400,000 - 86,399,900 + 50 = 150. Any gap above 65,535
    // ms is held at 65,535, so a day less one millisecond also gives 65,535.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::uint32_t now = c.before;
        MacroRecorder recorder([&now] { return now; });
        // The first call sets the start time; the second returns the gap.
        recorder.elapsedSinceLastEvent();
        now = c.after;
        EXPECT_EQ(recorder.elapsedSinceLastEvent(), c.elapsed);
    }
    // The real clock's reading stays below the day length.
    EXPECT_LT(utcTimeOfDayMilliseconds(), MacroRecorder::kDayMilliseconds);
}

} // namespace
} // namespace vel
