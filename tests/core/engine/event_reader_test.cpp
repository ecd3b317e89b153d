/*
 * Checks EventReaderThread::evaluate, which updates the shared ExecutorSignals from one two-byte
 * event, the stop mode and the button's play mode. The table gives the three flags before, the
 * events fed in order and the flags expected after. The second test checks the recorded press code
 * and level. A press that arrives while the first is still unserved must not overwrite them.
 */
#include "core/engine/event_reader_thread.h"

#include <gtest/gtest.h>

#include <vector>

namespace vel {
namespace {

// The two bytes handed to evaluate for one event, in the order the rows list them.
struct Event {
    std::uint8_t b1;
    std::uint8_t b2;
};

// The only ExecutorSignals fields the table sets before the events and compares after them.
struct Flags {
    int functionPending;
    int stopRequest;
    int pressToggle;
};

// macroStopMode is passed through unchanged, so the -7 row shows that any non-zero value behaves
// as mode 1. Play modes 2 and 3 both count as WhileHeld.
struct Row {
    const char* name;
    int macroStopMode;
    std::uint8_t playMode;
    Flags before;
    std::vector<Event> events;
    Flags after;
};

constexpr std::uint8_t kRelease = 0x80;

TEST(EventReaderEvaluate, FollowsTheStopRules) {
    const std::vector<Row> rows = {
        {"press while idle hands it over", 0, 0, {0, 0, 0}, {{0xF3, 0x01}}, {1, 0, 1}},
        {"second press stops in mode 0", 0, 0, {1, 0, 0}, {{0xF3, 0x01}}, {1, 1, 1}},
        {"other button's press stops in mode 0", 0, 0, {1, 0, 0}, {{0xF5, 0x01}}, {1, 1, 1}},
        {"press while served is ignored in mode 1", 1, 0, {1, 0, 0}, {{0xF3, 0x01}}, {1, 0, 1}},
        {"release does not stop in mode 0", 0, 0, {1, 0, 1}, {{0xF3, kRelease}}, {1, 0, 0}},
        {"release stops WhileHeld in mode 0", 0, 2, {1, 0, 1}, {{0xF3, kRelease}}, {1, 1, 0}},
        {"WhileHeld tested as a bit", 0, 3, {1, 0, 1}, {{0xF3, kRelease}}, {1, 1, 0}},
        {"release stops in mode 1", 1, 0, {1, 0, 1}, {{0xF3, kRelease}}, {1, 1, 0}},
        {"any non-zero stop mode", -7, 0, {1, 0, 1}, {{0xFF, kRelease}}, {1, 1, 0}},
        {"release while idle also requests", 1, 0, {0, 0, 1}, {{0xF1, kRelease}}, {0, 1, 0}},
        {"press, release, press in mode 0",
         0,
         0,
         {0, 0, 0},
         {{0xF3, 0x01}, {0xF3, kRelease}, {0xF3, 0x01}},
         {1, 1, 1}},
        {"press, release in mode 1", 1, 0, {0, 0, 0}, {{0xF3, 0x01}, {0xF3, kRelease}}, {1, 1, 0}},
        {"event without number flips the toggle", 0, 0, {0, 0, 0}, {{0xF0, 0x00}}, {0, 0, 1}},
        {"... and stops when it turns 1 while served", 0, 0, {1, 0, 0}, {{0x00, 0x80}}, {1, 1, 1}},
        {"... not when it turns 0", 0, 0, {1, 0, 1}, {{0x10, 0x01}}, {1, 0, 0}},
        {"... always for WhileHeld", 0, 2, {0, 0, 1}, {{0xF0, 0x01}}, {0, 1, 0}},
        {"... always in mode 1", 1, 0, {0, 0, 1}, {{0xF0, 0x01}}, {0, 1, 0}},
    };
    // Each row starts from fresh signals, so rows cannot affect one another. The rows with several
    // events check the state carried from one evaluate call to the next.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ExecutorSignals signals;
        signals.functionPending = row.before.functionPending;
        signals.stopRequest = row.before.stopRequest;
        signals.pressToggle = row.before.pressToggle;
        for (const auto& event : row.events) {
            EventReaderThread::evaluate(signals, event.b1, event.b2, row.macroStopMode,
                                        row.playMode);
        }
        EXPECT_EQ(signals.functionPending, row.after.functionPending);
        EXPECT_EQ(signals.stopRequest, row.after.stopRequest);
        EXPECT_EQ(signals.pressToggle, row.after.pressToggle);
    }
}

// Fresh signals: the first press is handed over and sets functionPending. In stop mode 1 a press
// while pending is ignored, so code 0xF6 and level 0x02 stay.
TEST(EventReaderEvaluate, KeepsTheFirstPressUntilItIsServed) {
    ExecutorSignals signals;
    EventReaderThread::evaluate(signals, 0xF6, 0x02, 1, 0);
    EventReaderThread::evaluate(signals, 0xF2, 0x03, 1, 0);
    EXPECT_EQ(signals.pressedCode, 0xF6);
    EXPECT_EQ(signals.pressedLevel, 0x02);
}

} // namespace
} // namespace vel
