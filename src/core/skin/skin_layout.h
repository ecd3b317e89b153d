// What one skin definition file produces: the control rectangles and captions of a window,
// plus the extras some files carry (function names, slider constants, macro page places).
#pragma once

#include "core/skin/skin_rect.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vel {

struct SkinEntry {
    SkinRect rect;
    std::u16string caption;
};

// Left, top, right, bottom, as the macro page's edit box and lists are placed.
struct SkinBounds {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    bool operator==(const SkinBounds&) const = default;
};

inline constexpr std::size_t kFunctionNameCount = 54;
// The advanced page's DPI slider is entry 30; its width spans 17 steps.
inline constexpr std::size_t kDpiSliderEntry = 30;
inline constexpr std::int32_t kDpiSliderSteps = 17;

struct SkinLayout {
    std::vector<SkinEntry> entries;
    // Main file only: display names of function codes 1..54 (index 0 unused).
    std::array<std::u16string, kFunctionNameCount + 1> functionNames{};
    // Advanced file only.
    std::int32_t dpiSliderOrigin = 0;
    std::int32_t dpiSliderStep = 0;
    // Macro file only.
    SkinBounds editBounds;
    SkinBounds groupListBounds;
    SkinBounds stepListBounds;

    // The rectangle of entry i, or an empty one for an index outside the list.
    SkinRect rect(std::size_t i) const noexcept {
        return i < entries.size() ? entries[i].rect : SkinRect{};
    }
    std::u16string caption(std::size_t i) const {
        return i < entries.size() ? entries[i].caption : std::u16string{};
    }
    std::vector<SkinRect> rects() const;
};

} // namespace vel
