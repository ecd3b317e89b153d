// The rules of the function menu cascade: how many rows each popup has and how high they are,
// the area each popup keeps, where a sub-menu and a macro list open, which function code each
// row stands for and where a macro name is placed in its row.
#pragma once

#include <cstdint>
#include <optional>

namespace vel {

// The function menu's mask holds 10 row bands, the sub-menus' mask 12.
inline constexpr std::int32_t kFunctionMenuBands = 10;
inline constexpr std::int32_t kSubMenuBands = 12;
// The function menu has ten rows; its hit test runs over twelve, so the two rows below the
// last one hit but do nothing.
inline constexpr std::int32_t kFunctionMenuRows = 10;
inline constexpr std::int32_t kFunctionMenuHitRows = 12;
// Rows 1-6 assign their own row number; rows 7-10 open a sub-menu.
inline constexpr std::int32_t kLastDirectFunctionRow = 6;
inline constexpr std::int32_t kDeviceFunctionGroup = 7;
inline constexpr std::int32_t kMediaFunctionGroup = 8;
inline constexpr std::int32_t kMacroGroupsGroup = 9;
inline constexpr std::int32_t kBuiltinMacroGroup = 10;
// Every popup is created at this size; its area is cut down to its rows.
inline constexpr std::int32_t kFunctionMenuWidth = 300;
inline constexpr std::int32_t kFunctionMenuHeight = 300;
inline constexpr std::int32_t kSubMenuWidth = 300;
inline constexpr std::int32_t kSubMenuHeight = 721;

// Row height of a popup: the mask height divided by its bands (integer division).
constexpr std::int32_t popupRowHeight(std::int32_t maskHeight, std::int32_t bands) noexcept {
    return bands > 0 && maskHeight > 0 ? maskHeight / bands : 0;
}

// Height of the area a popup of `rows` rows keeps: the rows and one line below them, nothing
// at all without rows.
constexpr std::int32_t popupAreaHeight(std::int32_t rows, std::int32_t rowHeight) noexcept {
    return rows > 0 ? rows * rowHeight + 1 : 0;
}

// The code a function menu row assigns itself (1-6); nothing for the other rows.
std::optional<std::int32_t> functionMenuRowCode(std::int32_t row) noexcept;

// Whether a function menu row opens a sub-menu (7-10), so `row` is the sub-menu's group.
constexpr bool opensSubMenu(std::int32_t row) noexcept {
    return row >= kDeviceFunctionGroup && row <= kBuiltinMacroGroup;
}

// Rows of the sub-menu of group 7, 8, 9 or 10: 6, 10, the number of macro groups, 8.
std::int32_t subMenuRowCount(std::int32_t group, std::int32_t groupCount) noexcept;

// The function code of row `row` (1-based) of a sub-menu, which is also the code whose name
// the row shows; nothing in the macro groups' sub-menu, whose rows open macro lists.
std::optional<std::int32_t> subMenuRowCode(std::int32_t group, std::int32_t row) noexcept;

// Top of the sub-menu opened by function menu row `group`, relative to the function menu's
// top: one row down for 7, two rows up for 8, (9 - groupCount) rows down for 9 so its last row
// lines up with row 9, two rows down for 10.
std::int32_t subMenuTopOffset(std::int32_t group, std::int32_t rowHeight,
                              std::int32_t groupCount) noexcept;

// Top of the macro list of the group on sub-menu row `row`, relative to the sub-menu's top, so
// that the list's last row lines up with that row.
constexpr std::int32_t macroListTopOffset(std::int32_t row, std::int32_t macroCount,
                                          std::int32_t rowHeight) noexcept {
    return (row - macroCount) * rowHeight;
}

// The code of macro row `row` (1-based) of the list of group `groupIndex` (0-based).
std::int32_t macroListRowCode(std::int32_t groupIndex, std::int32_t row) noexcept;

// Left edge of a macro name in its row, centred with unsigned arithmetic: a name wider than
// the row lands far outside the window, so it is not drawn at all (nothing is returned).
std::optional<std::int32_t> macroNameOffset(std::int32_t rowWidth, std::int32_t textWidth) noexcept;

} // namespace vel
