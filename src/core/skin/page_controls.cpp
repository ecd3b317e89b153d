#include "core/skin/page_controls.h"

#include "core/skin/skin_rect.h"

#include <algorithm>
#include <array>

namespace vel {
namespace {

// Main layout: the two headings of the left column, the mouse heading, the mouse picture, the
// hint strip and the heading of the rows.
constexpr std::array<std::int32_t, 6> kMainNonControls{1, 8, 21, 22, 23, 24};
// Advanced layout: the three slider labels and their values, the colour swatches and the DPI
// values beside the level selectors.
constexpr std::array<std::int32_t, 14> kAdvancedNonControls{0,  2,  3,  5,  6,  8,  20,
                                                            21, 22, 23, 25, 26, 27, 28};
// Macro layout: the two list headings, the mode heading, the label and frame of the repeat
// count box, and the press and release counts.
constexpr std::array<std::int32_t, 7> kMacroNonControls{0, 1, 4, 7, 8, 10, 11};
// Lighting layout: the heading and the preview.
constexpr std::array<std::int32_t, 2> kLightingNonControls{0, 5};

template <std::size_t N>
bool listed(const std::array<std::int32_t, N>& entries, std::int32_t entry) {
    return std::find(entries.begin(), entries.end(), entry) != entries.end();
}

} // namespace

bool isControlEntry(PageLayout layout, std::int32_t entry) noexcept {
    if (entry == kNoHit || entry < 0) {
        return false;
    }
    switch (layout) {
    case PageLayout::Main:
        return !listed(kMainNonControls, entry);
    case PageLayout::Advanced:
        return !listed(kAdvancedNonControls, entry);
    case PageLayout::Macro:
        return !listed(kMacroNonControls, entry);
    case PageLayout::Lighting:
        return !listed(kLightingNonControls, entry);
    }
    return false;
}

std::int32_t controlOrNoHit(PageLayout layout, std::int32_t entry) noexcept {
    return isControlEntry(layout, entry) ? entry : kNoHit;
}

} // namespace vel
