// One control rectangle of a skinned window in window client pixels, and the hit tests that
// turn a pointer position into a control index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/settings/slider_track.h"

namespace vel {

// Hit indices are held as 32-bit integers; no list reaches 255 entries.
inline constexpr std::int32_t kNoHit = 255;

struct SkinRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    // Right and bottom edges are outside; a rectangle of zero size contains nothing.
    bool contains(std::int32_t px, std::int32_t py) const noexcept {
        return static_cast<std::int64_t>(px) >= x &&
               static_cast<std::int64_t>(px) < static_cast<std::int64_t>(x) + width &&
               static_cast<std::int64_t>(py) >= y &&
               static_cast<std::int64_t>(py) < static_cast<std::int64_t>(y) + height;
    }
    // The rectangle as a slider of a settings page sees it: its left edge and width.
    SliderTrack sliderTrack() const noexcept { return {x, width}; }
    bool operator==(const SkinRect&) const = default;
};

// First rectangle, in index order, that contains the point; kNoHit when none does. Only the
// first `count` rectangles are tested (never more than the list holds).
std::int32_t hitTestRects(std::int32_t px, std::int32_t py, std::span<const SkinRect> rects,
                          std::size_t count);

// The control a click runs: the one under both the press and the release. A press released
// over another control, or off every control, runs nothing, so a user who slides away from a
// control he pressed by mistake can still back out.
std::int32_t hitTestClick(std::int32_t pressX, std::int32_t pressY, std::int32_t releaseX,
                          std::int32_t releaseY, std::span<const SkinRect> rects,
                          std::size_t count);

// Menu rows stacked from y = 0: row i (1-based) spans [0, rowWidth) x [(i-1)h, ih).
// Returns the row number or kNoHit.
std::int32_t hitTestRows(std::int32_t px, std::int32_t py, std::int32_t rowWidth,
                         std::int32_t rowHeight, std::int32_t rowCount);

} // namespace vel
