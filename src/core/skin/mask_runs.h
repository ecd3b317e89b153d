// The window-shape rule of the skin masks: a pixel whose red, green and blue are all above
// 100 is cut away; every other pixel belongs to the window.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vel {

inline constexpr std::uint8_t kMaskThreshold = 100;

constexpr bool isMaskPixelCut(std::uint8_t red, std::uint8_t green, std::uint8_t blue) noexcept {
    return red > kMaskThreshold && green > kMaskThreshold && blue > kMaskThreshold;
}

// A horizontal run of kept pixels in row y.
struct MaskRun {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    bool operator==(const MaskRun&) const = default;
};

// Kept runs, sorted by y then x (the banded order a region is built from). `pixels` holds
// width x height values 0xAARRGGBB row by row; a short buffer yields no runs.
std::vector<MaskRun> keptMaskRuns(std::span<const std::uint32_t> pixels, std::int32_t width,
                                  std::int32_t height);

} // namespace vel
