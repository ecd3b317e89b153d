// Numbers of the skinned drawing that do not depend on any toolkit: caption placement and
// the highlighted context menu gradient.
#pragma once

#include <cstdint>

namespace vel {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Rgb&) const = default;
};

// Where a caption of `textSize` starts when centred in [rectPos, rectPos + rectSize): signed
// division truncating toward zero, so a caption wider than its rectangle starts left of it.
constexpr std::int32_t centredTextOrigin(std::int32_t rectPos, std::int32_t rectSize,
                                         std::int32_t textSize) noexcept {
    return rectPos + (rectSize - textSize) / 2;
}

// Caption colours of the main window's pages: plain, under the pointer, the selected choice
// (lighting mode, DPI level). The pictures keep a dark ground under every caption so each
// stays readable (contrast 4.5:1 or more) in every look of its control.
inline constexpr Rgb kCaptionColour{255, 255, 255};
inline constexpr Rgb kCaptionHoverColour{255, 0, 0};
inline constexpr Rgb kCaptionSelectedColour{0, 216, 255};

inline constexpr Rgb kMenuGradientStart{0, 0, 255};
inline constexpr Rgb kMenuGradientEnd{0, 255, 255};

// Colour of line `row` (0 = top) of a highlighted menu item whose inner height is
// `innerHeight`: the per-line step is computed in floating point and truncated, so the last
// line stays short of the end colour.
Rgb menuGradientLine(std::int32_t innerHeight, std::int32_t row) noexcept;

} // namespace vel
