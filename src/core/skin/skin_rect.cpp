/*
 * Hit tests that map a pointer position to the index of the control under it. Every test goes
 * through SkinRect::contains, so a point on a right or bottom edge never hits.
 */
#include "core/skin/skin_rect.h"

#include <algorithm>

namespace vel {

std::int32_t hitTestRects(std::int32_t px, std::int32_t py, std::span<const SkinRect> rects,
                          std::size_t count) {
    // Clamping to the span's size stops a count larger than the list from reading past it.
    const std::size_t n = std::min(count, rects.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (rects[i].contains(px, py)) {
            return static_cast<std::int32_t>(i);
        }
    }
    return kNoHit;
}

std::int32_t hitTestClick(std::int32_t pressX, std::int32_t pressY, std::int32_t releaseX,
                          std::int32_t releaseY, std::span<const SkinRect> rects,
                          std::size_t count) {
    const std::int32_t pressed = hitTestRects(pressX, pressY, rects, count);
    // Press on rect 2 and release on rect 3 gives kNoHit. Press and release both off every rect
    // also gives kNoHit, since the two results are equal.
    return pressed == hitTestRects(releaseX, releaseY, rects, count) ? pressed : kNoHit;
}

std::int32_t hitTestRows(std::int32_t px, std::int32_t py, std::int32_t rowWidth,
                         std::int32_t rowHeight, std::int32_t rowCount) {
    for (std::int32_t i = 1; i <= rowCount; ++i) {
        // With height 20, row 3 spans y 40 to 59; rows are numbered from 1, so 0 is never
        // returned.
        const SkinRect row{0, (i - 1) * rowHeight, rowWidth, rowHeight};
        if (row.contains(px, py)) {
            return i;
        }
    }
    return kNoHit;
}

} // namespace vel
