// A control's rectangle as the skin definition files give it, in window client pixels.
#pragma once

#include <cstdint>

namespace vel {

struct ControlRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

} // namespace vel
