/*
 * Builds each line's colour of a highlighted menu item's gradient from the start colour, adding
 * one truncated step per line.
 */
#include "core/skin/skin_drawing_rules.h"

namespace vel {
namespace {

std::uint8_t component(std::uint8_t start, std::uint8_t end, std::int32_t innerHeight,
                       std::int32_t row) {
    const auto step = static_cast<std::int32_t>((static_cast<double>(end) - start) /
                                                static_cast<double>(innerHeight));
    // Kept to 8 bits as the colour macro of the drawing surface does.
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(start + step * row) & 0xFFu);
}

} // namespace

Rgb menuGradientLine(std::int32_t innerHeight, std::int32_t row) noexcept {
    // A height of zero or less would divide by zero, so the start colour is returned instead.
    if (innerHeight <= 0) {
        return kMenuGradientStart;
    }
    return {component(kMenuGradientStart.red, kMenuGradientEnd.red, innerHeight, row),
            component(kMenuGradientStart.green, kMenuGradientEnd.green, innerHeight, row),
            component(kMenuGradientStart.blue, kMenuGradientEnd.blue, innerHeight, row)};
}

} // namespace vel
