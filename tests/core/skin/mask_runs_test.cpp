#include "core/skin/mask_runs.h"

#include <gtest/gtest.h>

#include <vector>

namespace vel {
namespace {

constexpr std::uint32_t rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

TEST(MaskRuns, ThresholdKeepsAnyChannelAtOrBelow100) {
    EXPECT_FALSE(isMaskPixelCut(100, 255, 255));
    EXPECT_TRUE(isMaskPixelCut(101, 101, 101));
    EXPECT_FALSE(isMaskPixelCut(255, 255, 100));
    EXPECT_FALSE(isMaskPixelCut(0, 0, 0));
}

TEST(MaskRuns, RunsCoverExactlyTheKeptPixels) {
    const std::uint32_t cut = rgb(101, 101, 101);
    const std::uint32_t kept = rgb(100, 255, 255);
    // 4 x 3: row 0 all kept, row 1 kept-cut-kept-kept, row 2 all cut.
    const std::vector<std::uint32_t> pixels{kept, kept, kept, kept, //
                                            kept, cut,  kept, kept, //
                                            cut,  cut,  cut,  cut};
    const std::vector<MaskRun> expected{{0, 0, 4}, {0, 1, 1}, {2, 1, 2}};
    EXPECT_EQ(keptMaskRuns(pixels, 4, 3), expected);
}

TEST(MaskRuns, AllBrightIsEmptyAllDarkIsFull) {
    const std::vector<std::uint32_t> bright(6, rgb(200, 200, 200));
    EXPECT_TRUE(keptMaskRuns(bright, 3, 2).empty());
    const std::vector<std::uint32_t> dark(6, rgb(10, 10, 10));
    const std::vector<MaskRun> full{{0, 0, 3}, {0, 1, 3}};
    EXPECT_EQ(keptMaskRuns(dark, 3, 2), full);
    // A buffer shorter than the size claims yields nothing rather than a read past it.
    EXPECT_TRUE(keptMaskRuns(dark, 4, 2).empty());
}

} // namespace
} // namespace vel
