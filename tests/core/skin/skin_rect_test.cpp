#include "core/skin/skin_rect.h"

#include <gtest/gtest.h>

#include <vector>

namespace vel {
namespace {

TEST(HitTest, RectanglesExcludeRightAndBottomEdgesAndLowerIndexWins) {
    const std::vector<SkinRect> rects{{10, 10, 20, 10}, {20, 15, 20, 10}, {0, 0, 0, 0}};
    struct Case {
        std::int32_t x, y, expected;
    };
    const Case cases[] = {
        {10, 10, 0},   {29, 19, 0}, {30, 12, 255}, {12, 20, 255}, // edges
        {25, 17, 0},                                              // overlap: lower index
        {35, 17, 1},   {39, 24, 1}, {40, 24, 255}, {0, 0, 255},   // empty rect hits nothing
        {-1, -1, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(hitTestRects(c.x, c.y, rects, rects.size()), c.expected);
    }
    // Only the first `count` rectangles take part, and a count past the list is safe.
    EXPECT_EQ(hitTestRects(35, 17, rects, 1), kNoHit);
    EXPECT_EQ(hitTestRects(35, 17, rects, 99), 1);
}

TEST(HitTest, RowsAreOneBasedAndBelowTheLastRowIsNoHit) {
    struct Case {
        std::int32_t x, y, expected;
    };
    const Case cases[] = {{0, 0, 1},      {99, 19, 1},   {0, 20, 2},   {50, 199, 10},
                          {50, 200, 255}, {100, 5, 255}, {-1, 5, 255}, {5, -1, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(hitTestRows(c.x, c.y, 100, 20, 10), c.expected);
    }
    EXPECT_EQ(hitTestRows(5, 5, 100, 20, 0), kNoHit);
}

TEST(HitTest, AClickRunsOnlyTheControlUnderBothPressAndRelease) {
    // Four controls side by side, as the common controls of the main page stand.
    const std::vector<SkinRect> rects{
        {0, 0, 40, 20}, {50, 0, 40, 20}, {100, 0, 40, 20}, {140, 0, 40, 20}};
    struct Case {
        const char* what;
        std::int32_t pressX, pressY, releaseX, releaseY, expected;
    };
    const Case cases[] = {
        {"press and release on one control", 5, 5, 30, 15, 0},
        {"slid inside the control", 55, 1, 89, 19, 1},
        {"press on one, release on another", 5, 5, 60, 5, kNoHit},
        {"released on the touching neighbour", 139, 5, 140, 5, kNoHit},
        {"released off every control", 105, 5, 95, 5, kNoHit},
        {"pressed off every control, released on one", 45, 5, 60, 5, kNoHit},
        {"released just past the right edge", 170, 5, 180, 5, kNoHit},
        {"pressed and released off every control", 45, 5, 46, 30, kNoHit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(hitTestClick(c.pressX, c.pressY, c.releaseX, c.releaseY, rects, rects.size()),
                  c.expected);
    }
    // A control past `count` takes no part, for the press nor the release.
    EXPECT_EQ(hitTestClick(145, 5, 150, 5, rects, 3), kNoHit);
}

} // namespace
} // namespace vel
