#include "core/skin/list_row_layout.h"

#include <gtest/gtest.h>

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
        EXPECT_EQ(listRowLayout(r.list, r.icon, 0, r.attached, r.drawn, r.attached ? 16 : 0),
                  r.expected);
    }
    EXPECT_EQ(listRowLayout(OwnerDrawnList::Groups, 2, 100, true, true, 16),
              (ListRowLayout{110, 140}));
}

TEST(ListRowLayoutTest, RowHeightIsTheTallerOfTextAndIconWithItsMargin) {
    EXPECT_EQ(listRowHeight(14, 16), 20);
    EXPECT_EQ(listRowHeight(22, 16), 22);
    EXPECT_EQ(listRowHeight(14, 0), 14);
}

} // namespace
} // namespace vel
