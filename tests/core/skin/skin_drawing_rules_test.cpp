#include "core/skin/skin_drawing_rules.h"

#include <gtest/gtest.h>

namespace vel {
namespace {

TEST(DrawingRules, CentredTextTruncatesTowardZero) {
    EXPECT_EQ(centredTextOrigin(10, 100, 50), 35);
    EXPECT_EQ(centredTextOrigin(10, 100, 51), 34);   // 49 / 2 = 24
    EXPECT_EQ(centredTextOrigin(10, 100, 103), 9);   // -3 / 2 = -1, not -2
    EXPECT_EQ(centredTextOrigin(10, 100, 140), -10); // wider text starts left of the rect
}

TEST(DrawingRules, MenuGradientStopsShortOfTheEndColour) {
    // An item 20 high, framed by 1 pixel: 18 inner lines, green steps by 14.
    EXPECT_EQ(menuGradientLine(18, 0), (Rgb{0, 0, 255}));
    EXPECT_EQ(menuGradientLine(18, 1), (Rgb{0, 14, 255}));
    EXPECT_EQ(menuGradientLine(18, 17), (Rgb{0, 238, 255}));
    EXPECT_EQ(menuGradientLine(0, 0), (Rgb{0, 0, 255}));
}

} // namespace
} // namespace vel
