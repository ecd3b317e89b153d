#include "core/skin/mask_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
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

// Pixel by pixel, as the rule reads.
std::vector<MaskRun> runsOneByOne(const std::vector<std::uint32_t>& pixels, std::int32_t width,
                                  std::int32_t height) {
    std::vector<MaskRun> runs;
    for (std::int32_t y = 0; y < height; ++y) {
        std::int32_t start = -1;
        for (std::int32_t x = 0; x <= width; ++x) {
            const std::uint32_t p = x < width ? pixels[static_cast<std::size_t>(y * width + x)] : 0;
            const bool kept = x < width && !isMaskPixelCut(static_cast<std::uint8_t>(p >> 16),
                                                           static_cast<std::uint8_t>(p >> 8),
                                                           static_cast<std::uint8_t>(p));
            if (kept && start < 0) {
                start = x;
            } else if (!kept && start >= 0) {
                runs.push_back({start, y, x - start});
                start = -1;
            }
        }
    }
    return runs;
}

TEST(MaskRuns, PairsOfPixelsGiveTheRunsOfThePixelRule) {
    // Channels at and around the threshold and at the byte's ends, in every combination, with
    // the alpha byte set or not; odd and even widths, runs starting and ending on either pixel
    // of a pair, one-pixel rows and columns.
    const std::uint32_t values[] = {0, 99, 100, 101, 102, 127, 128, 129, 228, 255};
    std::uint32_t seed = 7;
    for (const auto& [width, height] : std::vector<std::pair<std::int32_t, std::int32_t>>{
             {1, 1}, {1, 9}, {2, 3}, {3, 5}, {7, 4}, {16, 3}, {33, 17}}) {
        for (int round = 0; round < 20; ++round) {
            std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
            // Some rounds mostly kept or mostly cut, so long runs meet single pixels.
            const int bias = round % 3;
            for (std::uint32_t& p : pixels) {
                seed = seed * 1103515245U + 12345U;
                const auto pick = [&](int shift) {
                    const std::uint32_t v = values[(seed >> shift) % 10];
                    return bias == 1   ? std::min<std::uint32_t>(v, 100)
                           : bias == 2 ? 101 + v % 155
                                       : v;
                };
                const std::uint32_t alpha = (seed & 1) != 0 ? 0xFFU : 0x00U;
                p = (alpha << 24) | (pick(4) << 16) | (pick(12) << 8) | pick(20);
                if (bias != 0 && (seed >> 28) == 0) {
                    p = rgb(values[seed % 10], 200, 200);
                }
            }
            ASSERT_EQ(keptMaskRuns(pixels, width, height), runsOneByOne(pixels, width, height))
                << width << " x " << height << " round " << round;
        }
    }
}

} // namespace
} // namespace vel
