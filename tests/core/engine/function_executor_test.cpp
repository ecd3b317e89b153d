/*
 * Drives FunctionExecutorThread::servePress directly on the test thread. FakeEngineHost supplies
 * the button tables and FakeSleeper supplies the clock. The recording key, pointer and launcher
 * ports write each action as a line into one shared PortLog. press() copies the reader's hand-over
 * into the signals and then serves it synchronously, so a test can check the log and the signals
 * right after the call.
 */
#include "core/engine/function_executor_thread.h"

#include "fake_engine_host.h"
#include "fake_sleeper.h"
#include "recording_ports.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vel {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class FunctionExecutorTest : public ::testing::Test {
protected:
    // Button index i gets device button i + 1, so index 2 is device button 3. The count of 8 makes
    // the executor look only at these eight.
    FunctionExecutorTest() {
        host.count = 8;
        for (int i = 0; i < 8; ++i) {
            host.buttons[static_cast<std::size_t>(i)].deviceButton =
                static_cast<std::uint8_t>(i + 1);
        }
    }

    void assign(int button, std::int32_t function) {
        host.buttons[static_cast<std::size_t>(button)].function = function;
    }

    // The reader's hand-over of a press of device button n.
    void press(int deviceButton, std::uint8_t level = 0) {
        // press(3) gives code 0xF3, the code form the executor matches against each button's
        // deviceButton.
        signals.pressedCode = static_cast<std::uint8_t>(0xF0 + deviceButton);
        signals.pressedLevel = level;
        signals.functionPending = 1;
        executor.servePress();
    }

    test::PortLog log;
    test::RecordingKeyOutput keys{log};
    test::RecordingPointer pointer{log};
    test::RecordingLauncher launcher{log};
    test::FakeSleeper clock;
    test::FakeEngineHost host;
    ExecutorSignals signals;
    ExecutorWakeup wakeup;
    FunctionExecutorThread executor{host, signals, wakeup, clock, {keys, pointer, launcher}};
};

// Every row reuses index 2 (device button 3) and clears the log first. functionPending must be 0
// again after every code, including codes that produce nothing.
TEST_F(FunctionExecutorTest, DispatchesByFunctionCode) {
    // Per the rows, built-in code n plays slot n − 31: code 31 uses slot 0 ("key 30") and code 38
    // uses slot 7 ("key 37").
    host.builtins[0] = MacroRecord::make(u"b0", MacroMode::WhileHeld, 0,
                                         std::vector<MacroStep>{{30, StepAction::Press, 0}});
    host.builtins[7] = MacroRecord::make(u"b7", MacroMode::RepeatCount, 4,
                                         std::vector<MacroStep>{{37, StepAction::Press, 0}});
    struct Row {
        std::int32_t code;
        std::vector<std::string> expected;
    };
    const std::vector<Row> rows = {
        {21, {"consumer 0223"}},
        {24, {"consumer 00e9"}},
        {29, {"consumer 00cd"}},
        {30, {"consumer 0192"}},
        // Built-in macros play once whatever their mode.
        {31, {"key 30 1", "releaseAll"}},
        {38, {"key 37 1", "releaseAll"}},
        {39, {"launch calculator"}},
        {40, {"launch terminal"}},
        // Functions the mouse carries out, and codes without a host function.
        {0, {}},
        {1, {}},
        {6, {}},
        {7, {}},
        {14, {}},
        {20, {}},
        {41, {}},
        {255, {}},
        {-5, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "code " << row.code);
        log.clear();
        assign(2, row.code);
        press(3);
        EXPECT_EQ(log.lines(), row.expected);
        EXPECT_EQ(signals.functionPending, 0);
    }
}

// Codes from 256 on are read as group code / 256 and macro code % 256, with group 1 at
// groupCounts[0]. So 257 is macro 1 of a two-macro group, and 258 is past it. 30*256+29 is macro
// 29 of groupCounts[29] = 30 and plays; 31*256 falls outside the 30 groups.
TEST_F(FunctionExecutorTest, MacroReferencesAreCheckedAgainstTheGroups) {
    host.groupCounts[0] = 2;
    host.groupCounts[4] = 1;
    host.groupCounts[29] = 30;
    // A valid reference plays button 0's own macro, and its RepeatCount of 2 gives two
    // key/releaseAll pairs.
    host.buttons[0].macro = MacroRecord::make(u"m", MacroMode::RepeatCount, 2,
                                              std::vector<MacroStep>{{4, StepAction::Press, 0}});
    struct Row {
        std::int32_t code;
        bool plays;
    };
    const Row rows[] = {
        {256, true},                              // group 1, macro 0
        {257, true},                              // group 1, macro 1
        {258, false},                             // past the group's two macros
        {5 * 256, true},                          // group 5, macro 0
        {5 * 256 + 1, false},                     // deleted macro
        {2 * 256, false},                         // empty group
        {30 * 256 + 29, true}, {31 * 256, false}, // group index 30: no such group
        {0x7FFFFFFF, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "code " << row.code);
        log.clear();
        assign(0, row.code);
        press(1);
        if (row.plays) {
            EXPECT_THAT(log.lines(), ElementsAre("key 4 1", "releaseAll", "key 4 1", "releaseAll"));
        } else {
            EXPECT_THAT(log.lines(), IsEmpty());
        }
        // A reference that plays nothing leaves the executor ready for the next press.
        EXPECT_EQ(signals.functionPending, 0);
    }
}

// Device button 2 is shared by indexes 1, 5 and 7, and all three are served in index order.
// currentButton ends at the last index scanned, and serving clears the stopRequest set beforehand.
TEST_F(FunctionExecutorTest, ServesEveryButtonOfThePressedNumberInIndexOrder) {
    host.buttons[5].deviceButton = 2;
    host.buttons[7].deviceButton = 2;
    assign(1, 29); // device button 2
    assign(5, 39);
    assign(7, 40);
    assign(3, 28); // device button 4: not pressed
    signals.stopRequest = 1;
    press(2);
    EXPECT_THAT(log.lines(), ElementsAre("consumer 00cd", "launch calculator", "launch terminal"));
    EXPECT_EQ(signals.currentButton, 7);
    EXPECT_EQ(signals.functionPending, 0);
    EXPECT_EQ(signals.stopRequest, 0);
}

// press(0x10) wraps to code 0x00 in press's cast. Neither 0x00 nor 0xF0 selects button 0, yet the
// scan still runs to index 7.
TEST_F(FunctionExecutorTest, AnUnknownDeviceButtonServesNothing) {
    assign(0, 29);
    host.buttons[0].deviceButton = 0x20; // 0xF0 + 0x20 does not fit a byte
    press(0x10);
    press(0);
    EXPECT_THAT(log.lines(), IsEmpty());
    EXPECT_EQ(signals.currentButton, 7);
}

// Index 5 (device button 6) passes its second byte on as the DPI level, 3 and then 0. Index 6
// (device button 7) advances the rate on each press: 2 → 3 → 0.
TEST_F(FunctionExecutorTest, FollowsTheMousesDpiLevelAndReportRate) {
    host.buttons[5].dpiFunction = true;
    host.buttons[6].rateFunction = true;
    host.reportRate = 2;
    press(6, 3);
    press(6, 0);
    press(7);
    press(7);
    press(1, 2); // not a DPI button: byte 2 is ignored
    EXPECT_THAT(host.dpiLevels, ElementsAre(3, 0));
    EXPECT_EQ(host.rateSteps, 2);
    EXPECT_EQ(host.reportRate, 0);
}

// A count of 7 covers indexes 0–6, so device button 8 at index 7 is never reached. A count of 1000
// is limited to kButtonSlots, and the scan ends at the last slot.
TEST_F(FunctionExecutorTest, KeyCountLimitsTheButtonsLookedAt) {
    assign(7, 29);
    host.count = 7;
    press(8);
    EXPECT_THAT(log.lines(), IsEmpty());
    host.count = 1000; // a broken key map never reads past the tables
    press(8);
    EXPECT_THAT(log.lines(), ElementsAre("consumer 00cd"));
    EXPECT_EQ(signals.currentButton, EngineHost::kButtonSlots - 1);
}

} // namespace
} // namespace vel
