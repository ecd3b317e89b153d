/*
 * Checks the geometry and colours of owner-drawn list rows. listRowLayout returns two x positions
 * for a row from the list kind, icon index, row left edge, whether an image list is attached,
 * whether the icon is drawn and the icon width; listRowHeight takes text and icon heights. Scroll
 * bar colours are measured with the contrast formula below.
 */
#include "core/skin/list_row_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace vel {
namespace {

TEST(ListRowLayoutTest, IndentsAndTextOffsetsPerListAndIcon) {
    const struct {
        const char* name;
        OwnerDrawnList list;
        int icon;
        bool attached;
        bool drawn;
        ListRowLayout expected;
    } rows[] = {
        // Row left 0, icons 16 wide: text at content + 16 + 4, then the list's offset.
        {"collapsed group", OwnerDrawnList::Groups, 0, true, true, {0, 25}},
        {"expanded group", OwnerDrawnList::Groups, 1, true, true, {0, 25}},
        {"macro", OwnerDrawnList::Groups, 2, true, true, {10, 40}},
        {"delay", OwnerDrawnList::Steps, 0, true, true, {30, 50}},
        {"press", OwnerDrawnList::Steps, 1, true, true, {0, 25}},
        {"move", OwnerDrawnList::Steps, 3, true, true, {0, 25}},
        {"icon index without a picture", OwnerDrawnList::Steps, 7, true, false, {0, 5}},
        {"no image list", OwnerDrawnList::Groups, 2, false, false, {10, 10}},
        {"no image list, delay", OwnerDrawnList::Steps, 0, false, false, {30, 30}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // The icon width is 16 only with an attached image list; without one these rows give equal
        // positions, e.g. macro {10, 10}.
        EXPECT_EQ(listRowLayout(r.list, r.icon, 0, r.attached, r.drawn, r.attached ? 16 : 0),
                  r.expected);
    }
    // A row left edge of 100 moves both positions by 100: macro's {10, 40} becomes {110, 140}.
    EXPECT_EQ(listRowLayout(OwnerDrawnList::Groups, 2, 100, true, true, 16),
              (ListRowLayout{110, 140}));
}

TEST(ListRowLayoutTest, RowHeightIsTheTallerOfTextAndIconWithItsMargin) {
    // A 16-pixel icon plus its 4-pixel margin gives 20, above 14-pixel text; 22-pixel text is
    // taller and wins; no icon leaves the text height.
    EXPECT_EQ(listRowHeight(14, 16), 20);
    EXPECT_EQ(listRowHeight(22, 16), 22);
    EXPECT_EQ(listRowHeight(14, 0), 14);
}

// Relative luminance and contrast as the web's accessibility guidelines define them.
double luminance(const Rgb& c) {
    const auto channel = [](std::uint8_t v) {
        // Linearises an 8-bit sRGB channel: at or below 0.03928 it scales linearly, above it
        // follows the 2.4 power curve.
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red) + 0.7152 * channel(c.green) + 0.0722 * channel(c.blue);
}

double contrast(const Rgb& a, const Rgb& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // Lighter over darker luminance, each plus 0.05, giving 1 for equal colours up to 21 for black
    // against white.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(ListRowLayoutTest, ScrollBarThumbStandsOutFromItsTrack) {
    // A graphical control needs 3:1 against what is beside it.
    EXPECT_GE(contrast(kListScrollThumb, kListScrollTrack), 3.0);
    EXPECT_GE(contrast(kListScrollThumbHover, kListScrollTrack), 3.0);
    // The track is dark like the rows, not the toolkit's light default.
    EXPECT_LT(luminance(kListScrollTrack), 0.05);
}

} // namespace
} // namespace vel
