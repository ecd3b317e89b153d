/*
 * Checks placeBeside, which positions a panel of a given size next to a window inside a screen
 * rectangle. The panel goes to the window's right, one gap away, when it fits. Otherwise it goes
 * to the window's left, and failing both it is held against the screen's right edge. Its top
 * follows the window's top, moved to stay inside the screen.
 */
#include "core/skin/window_placement.h"

#include <gtest/gtest.h>

#include <limits>

namespace vel {
namespace {

TEST(WindowPlacement, BesideTheWindowWhereThereIsRoomElseInsideTheScreen) {
    // A 1600 x 900 screen with a 30-pixel panel at its top; the main window is 900 x 600.
    const SkinRect screen{0, 30, 1600, 870};
    // Gap between the window's edge and the panel.
    constexpr std::int32_t kGap = 8;
    struct Case {
        const char* what;
        SkinRect window;
        std::int32_t width, height;
        SkinRect expected;
    };
    // For "room on the right": 100 + 900 + 8 = 1008, and 1008 + 300 = 1308 fits in 1600. For "no
    // room right": 518 - 8 - 300 = 210. For the window off the bottom, y is pulled up to 900 - 400
    // = 500.
    const Case cases[] = {
        {"room on the right", {100, 100, 900, 600}, 300, 400, {1008, 100, 300, 400}},
        {"right edge exactly at the screen's",
         {392, 100, 900, 600},
         300,
         400,
         {1300, 100, 300, 400}},
        // The window that put the panel's right edge at 1726.
        {"no room right: left of the window", {518, 100, 900, 600}, 300, 400, {210, 100, 300, 400}},
        {"room on neither side: inside the right edge",
         {200, 100, 1300, 600},
         300,
         400,
         {1300, 100, 300, 400}},
        {"window off the bottom: the panel moves up",
         {100, 700, 900, 600},
         300,
         400,
         {1008, 500, 300, 400}},
        {"window above the screen's panel", {100, 0, 900, 600}, 300, 400, {1008, 30, 300, 400}},
        {"window partly off the left edge", {-950, 100, 900, 600}, 300, 400, {0, 100, 300, 400}},
        {"panel larger than the screen: top-left inside",
         {100, 100, 900, 600},
         1700,
         1000,
         {0, 30, 1700, 1000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(placeBeside(c.window, c.width, c.height, kGap, screen), c.expected);
    }
}

TEST(WindowPlacement, ExtremeCoordinatesDoNotOverflow) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const SkinRect screen{0, 0, 1600, 900};
    // Adding the width and gap to coordinates near INT32_MAX must not wrap. The panel ends inside
    // the bottom-right corner, at 1600 - 300 and 900 - 400.
    const SkinRect placed = placeBeside({kMax - 10, kMax - 10, 900, 600}, 300, 400, 8, screen);
    EXPECT_EQ(placed, (SkinRect{1300, 500, 300, 400}));
}

} // namespace
} // namespace vel
