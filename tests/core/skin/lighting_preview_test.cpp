/*
 * Drives LightingPreview step by step and LightingPreviewWorker on its own thread. advance, given
 * a level and a mode, moves the preview one step and returns how long to hold and how long to
 * wait; the tests read on() and colour() after each step. The worker is built from callbacks for
 * whether the page is shown, the level, the mode, a repaint and a sleep, so a fake sleep can
 * replace the clock.
 */
#include "core/skin/lighting_preview.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace vel {
namespace {

using std::chrono::milliseconds;

// Shows the colour index, or "off" while the light is off, so a whole sequence compares as
// strings.
std::string shown(const LightingPreview& p) {
    return p.on() ? std::to_string(p.colour()) : std::string("off");
}

TEST(LightingPreview, FastBlinkWalksTheLevelColours) {
    LightingPreview p;
    p.start(2);
    std::vector<std::string> seen;
    for (int i = 0; i < 8; ++i) {
        // Mode 1 with the level unchanged: no hold, 800 ms per step, each colour followed by off,
        // walking the indices up from the started level 2 and wrapping after 3.
        const auto step = p.advance(2, 1);
        EXPECT_EQ(step.hold, milliseconds(0));
        EXPECT_EQ(step.wait, milliseconds(800));
        seen.push_back(shown(p));
    }
    // red (2), off, purple (3), off, blue (0), off, pink (1), off
    const std::vector<std::string> expected{"2", "off", "3", "off", "0", "off", "1", "off"};
    EXPECT_EQ(seen, expected);
}

TEST(LightingPreview, LevelChangeHoldsTheNewColour) {
    LightingPreview p;
    p.start(2);
    p.advance(2, 0);
    // The level moves from 2 to 0: this step holds 2000 ms, waits 1200 ms and shows colour 0
    // first; later steps carry on the walk from there.
    const auto step = p.advance(0, 0);
    EXPECT_EQ(step.hold, milliseconds(2000));
    EXPECT_EQ(step.wait, milliseconds(1200));
    EXPECT_EQ(shown(p), "0");
    p.advance(0, 0);
    EXPECT_EQ(shown(p), "off");
    p.advance(0, 0);
    EXPECT_EQ(shown(p), "1");
}

TEST(LightingPreview, SteadyAndOffModesFollowTheLevel) {
    LightingPreview p;
    p.start(1);
    p.advance(3, 2);
    EXPECT_EQ(shown(p), "3");
    p.advance(3, 2);
    EXPECT_EQ(shown(p), "3");
    // In mode 3 the light is off, yet colour() still reads 0, and the wait is 1200 ms.
    const auto step = p.advance(0, 3);
    EXPECT_EQ(shown(p), "off");
    EXPECT_EQ(p.colour(), 0);
    EXPECT_EQ(step.wait, milliseconds(1200));
}

TEST(LightingPreviewWorker, RunsWithAFakeClockUntilThePageIsLeft) {
    std::mutex m;
    std::vector<milliseconds> sleeps;
    int repaints = 0;
    bool shownFlag = true;
    LightingPreviewWorker worker({
        [&] {
            std::lock_guard l(m);
            return shownFlag;
        },
        [] { return 2; },
        [] { return 1; },
        [&] {
            std::lock_guard l(m);
            ++repaints;
        },
        [&](milliseconds d, std::stop_token) {
            std::lock_guard l(m);
            sleeps.push_back(d);
            // The third sleep hides the page, so the worker finds shownFlag false on its next
            // check and ends after three sleeps and three repaints.
            if (sleeps.size() == 3) {
                shownFlag = false;
            }
            return true;
        },
    });
    worker.startIfIdle();
    // Polls up to 500 times 2 ms, about a second, for the worker to end on its own before stop()
    // is called.
    for (int i = 0; i < 500 && worker.running(); ++i) {
        std::this_thread::sleep_for(milliseconds(2));
    }
    worker.stop();
    std::lock_guard l(m);
    EXPECT_EQ(sleeps,
              (std::vector<milliseconds>{milliseconds(800), milliseconds(800), milliseconds(800)}));
    EXPECT_EQ(repaints, 3);
    EXPECT_FALSE(worker.running());
}

TEST(LightingPreviewWorker, StopCutsARealSleepShort) {
    // Passing the real sleepFor, which takes the stop_token, lets stop() interrupt a wait already
    // under way.
    LightingPreviewWorker worker({[] { return true; }, [] { return 0; }, [] { return 0; }, [] {},
                                  &LightingPreviewWorker::sleepFor});
    worker.startIfIdle();
    EXPECT_TRUE(worker.running());
    worker.stop(); // would hang for 1.2 s per pass if the stop did not wake the sleep
    EXPECT_FALSE(worker.running());
}

} // namespace
} // namespace vel
