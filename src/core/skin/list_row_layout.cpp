/*
 * Places an owner-drawn row's content after a per-kind indent, and its text after the drawn icon,
 * a 4-unit gap and, with an image list, a per-kind offset; the row height is the taller of the
 * text and the icon plus 4.
 */
#include "core/skin/list_row_layout.h"

#include <algorithm>

namespace vel {
namespace {

constexpr std::int32_t kMacroRowIndent = 10;
constexpr std::int32_t kDelayRowIndent = 30;
constexpr std::int32_t kIconTextGap = 4;
constexpr std::int32_t kMacroTextOffset = 10;
constexpr std::int32_t kTextOffset = 5;
constexpr std::int32_t kIconRowPadding = 4;

} // namespace

ListRowLayout listRowLayout(OwnerDrawnList list, std::int32_t icon, std::int32_t rowLeft,
                            bool imageListAttached, bool iconDrawn,
                            std::int32_t iconWidth) noexcept {
    ListRowLayout out;
    std::int32_t indent = 0;
    // Example: a macro row (Groups, icon 2) at rowLeft 0, with a 16-wide icon drawn and an image
    // list, gets contentLeft 10 and textLeft 10 + 16 + 4 + 10 = 40.
    if (list == OwnerDrawnList::Groups && icon == 2) {
        indent = kMacroRowIndent;
    } else if (list == OwnerDrawnList::Steps && icon == 0) {
        indent = kDelayRowIndent;
    }
    out.contentLeft = rowLeft + indent;
    out.textLeft = iconDrawn ? out.contentLeft + iconWidth + kIconTextGap : out.contentLeft;
    if (imageListAttached) {
        if (list == OwnerDrawnList::Groups) {
            if (icon == 2) {
                out.textLeft += kMacroTextOffset;
            } else if (icon == 0 || icon == 1) {
                out.textLeft += kTextOffset;
            }
        } else if (icon != 0) {
            // In the steps list only icon 0, the delay or other row, gets no offset; in the groups
            // list, icons other than 0, 1 and 2 get none.
            out.textLeft += kTextOffset;
        }
    }
    return out;
}

std::int32_t listRowHeight(std::int32_t textHeight, std::int32_t iconHeight) noexcept {
    return std::max(textHeight, iconHeight + kIconRowPadding);
}

} // namespace vel
