#include "core/skin/window_placement.h"

#include <algorithm>
#include <cstdint>

namespace vel {
namespace {

// Pulls a span of `size` starting at `start` inside [low, high); 64 bits, so no sum of two
// 32-bit edges overflows.
std::int64_t keepInside(std::int64_t start, std::int64_t size, std::int64_t low,
                        std::int64_t high) {
    return std::max(low, std::min(start, high - size));
}

} // namespace

SkinRect placeBeside(const SkinRect& anchor, std::int32_t width, std::int32_t height,
                     std::int32_t gap, const SkinRect& available) {
    const std::int64_t low = available.x;
    const std::int64_t high = low + available.width;
    const std::int64_t right = static_cast<std::int64_t>(anchor.x) + anchor.width + gap;
    const std::int64_t left = static_cast<std::int64_t>(anchor.x) - gap - width;
    const std::int64_t beside = right + width <= high || left < low ? right : left;
    const std::int64_t x = keepInside(beside, width, low, high);
    const std::int64_t y = keepInside(anchor.y, height, available.y,
                                      static_cast<std::int64_t>(available.y) + available.height);
    return {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), width, height};
}

} // namespace vel
