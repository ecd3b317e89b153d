#include "core/skin/popup_menu_rules.h"

#include <gtest/gtest.h>

namespace vel {
namespace {

TEST(PopupMenuRules, RowHeightsAndAreas) {
    EXPECT_EQ(popupRowHeight(290, kFunctionMenuBands), 29);
    EXPECT_EQ(popupRowHeight(299, kFunctionMenuBands), 29);
    EXPECT_EQ(popupRowHeight(288, kSubMenuBands), 24);
    // A missing mask has no rows to hit.
    EXPECT_EQ(popupRowHeight(0, kSubMenuBands), 0);
    EXPECT_EQ(popupAreaHeight(10, 29), 291);
    EXPECT_EQ(popupAreaHeight(4, 24), 97);
    EXPECT_EQ(popupAreaHeight(0, 24), 0);
}

TEST(PopupMenuRules, FunctionMenuRows) {
    for (std::int32_t row = 1; row <= 6; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(functionMenuRowCode(row), row);
        EXPECT_FALSE(opensSubMenu(row));
    }
    for (std::int32_t row : {7, 8, 9, 10}) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(functionMenuRowCode(row));
        EXPECT_TRUE(opensSubMenu(row));
    }
    for (std::int32_t row : {0, 11, 12, 255}) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(functionMenuRowCode(row));
        EXPECT_FALSE(opensSubMenu(row));
    }
}

TEST(PopupMenuRules, SubMenusByGroup) {
    struct Case {
        std::int32_t group;
        std::int32_t rows;
        std::int32_t firstCode;
        std::int32_t lastCode;
        std::int32_t topInRows;
    };
    // With 4 macro groups the groups' sub-menu starts 5 rows below the function menu's top.
    const Case cases[] = {
        {7, 6, 11, 16, 1},
        {8, 10, 21, 30, -2},
        {9, 4, 0, 0, 5},
        {10, 8, 31, 38, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        EXPECT_EQ(subMenuRowCount(c.group, 4), c.rows);
        EXPECT_EQ(subMenuTopOffset(c.group, 24, 4), c.topInRows * 24);
        EXPECT_FALSE(subMenuRowCode(c.group, 0));
        EXPECT_FALSE(subMenuRowCode(c.group, c.rows + 1));
        EXPECT_FALSE(subMenuRowCode(c.group, 255));
        if (c.firstCode == 0) {
            EXPECT_FALSE(subMenuRowCode(c.group, 1));
        } else {
            EXPECT_EQ(subMenuRowCode(c.group, 1), c.firstCode);
            EXPECT_EQ(subMenuRowCode(c.group, c.rows), c.lastCode);
        }
    }
    EXPECT_EQ(subMenuRowCount(9, 0), 0);
    EXPECT_EQ(subMenuRowCount(9, 30), 30);
    EXPECT_EQ(subMenuRowCount(6, 4), 0);
    // Thirty groups start the sub-menu 21 rows above the function menu.
    EXPECT_EQ(subMenuTopOffset(9, 10, 30), -210);
}

TEST(PopupMenuRules, MacroListPlacesItsLastRowBesideItsGroupAndCodesItsMacros) {
    // Group row 3 with 5 macros: the list starts two rows higher.
    EXPECT_EQ(macroListTopOffset(3, 5, 24), -48);
    EXPECT_EQ(macroListTopOffset(4, 1, 24), 72);
    // Macro 3 of the second group, and the first and last of the table.
    EXPECT_EQ(macroListRowCode(1, 3), 514);
    EXPECT_EQ(macroListRowCode(0, 1), 256);
    EXPECT_EQ(macroListRowCode(29, 30), 7709);
}

TEST(PopupMenuRules, MacroNamesWiderThanTheRowAreNotPlaced) {
    EXPECT_EQ(macroNameOffset(220, 100), 60);
    EXPECT_EQ(macroNameOffset(220, 101), 59);
    EXPECT_EQ(macroNameOffset(220, 220), 0);
    EXPECT_FALSE(macroNameOffset(220, 221));
    EXPECT_EQ(macroNameOffset(220, 0), 110);
}

} // namespace
} // namespace vel
