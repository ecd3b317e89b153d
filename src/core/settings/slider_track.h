// The horizontal run of a slider on a settings page, in window client pixels: all that the
// slider edit rules need to turn the pointer's x into a value. The skin's control rectangles
// give theirs through SkinRect::sliderTrack().
#pragma once

#include <cstdint>

namespace vel {

struct SliderTrack {
    std::int32_t left = 0;
    std::int32_t width = 0;

    bool operator==(const SliderTrack&) const = default;
};

} // namespace vel
