// Where a window opened beside another one stands, so that it is seen whole: the simulated
// mouse's panel beside the main window.
#pragma once

#include "core/skin/skin_rect.h"

namespace vel {

// The rectangle of a width x height window `gap` pixels right of `anchor`, top edges level;
// left of it where the right side of `available` (the screen less its panels) has no room;
// else moved just inside `available`. A window larger than `available` keeps its top-left
// corner inside.
SkinRect placeBeside(const SkinRect& anchor, std::int32_t width, std::int32_t height,
                     std::int32_t gap, const SkinRect& available);

} // namespace vel
