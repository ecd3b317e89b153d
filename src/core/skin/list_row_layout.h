// Where the owner-drawn rows of the macro page's two lists put their icon and text, their
// height and their colours.
#pragma once

#include <cstdint>

#include "core/skin/skin_drawing_rules.h"

namespace vel {

enum class OwnerDrawnList {
    // Groups and their macros (icons 0 collapsed group, 1 expanded group, 2 macro).
    Groups,
    // Steps and delays (icons 0 delay or other, 1 press, 2 release, 3 move).
    Steps,
};

struct ListRowLayout {
    // Left edge of the row's content after its indent; the icon is drawn at
    // (contentLeft + 2, row top + 2).
    std::int32_t contentLeft = 0;
    std::int32_t textLeft = 0;
    bool operator==(const ListRowLayout&) const = default;
};

inline constexpr Rgb kListRowBackground{22, 22, 22};
inline constexpr Rgb kListRowSelectedBackground{93, 93, 93};
inline constexpr Rgb kListRowText{255, 255, 255};
inline constexpr Rgb kListRowSelectedText{0, 216, 255};
inline constexpr std::int32_t kListIconMargin = 2;
// The lists' scroll bars belong to the dark skin: a track a shade off the rows, and a thumb
// that stands out from it (contrast 3:1 or more), lighter while under the pointer.
inline constexpr Rgb kListScrollTrack{34, 34, 34};
inline constexpr Rgb kListScrollThumb{120, 120, 120};
inline constexpr Rgb kListScrollThumbHover{160, 160, 160};

// iconDrawn: the image list holds an icon for the row's index; imageListAttached: the list has
// an image list at all (its icon width is then iconWidth).
ListRowLayout listRowLayout(OwnerDrawnList list, std::int32_t icon, std::int32_t rowLeft,
                            bool imageListAttached, bool iconDrawn,
                            std::int32_t iconWidth) noexcept;

// The larger of the text height and the icon height + 4.
std::int32_t listRowHeight(std::int32_t textHeight, std::int32_t iconHeight) noexcept;

} // namespace vel
