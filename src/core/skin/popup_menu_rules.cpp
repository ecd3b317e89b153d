/*
 * Maps the rows of the function menu cascade to function codes and places its sub-menus and macro
 * lists. Direct rows return their own number, sub-menu rows add a fixed base per group, and macro
 * rows go through macroReference.
 */
#include "core/skin/popup_menu_rules.h"

#include "core/settings/function_codes.h"

namespace vel {
namespace {

constexpr std::int32_t kDeviceFunctionRows = 6;
constexpr std::int32_t kMediaFunctionRows = 10;
constexpr std::int32_t kBuiltinMacroRows = 8;
// Sub-menu row r of groups 7, 8 and 10 is code base + r.
constexpr std::int32_t kDeviceFunctionBase = 10;
constexpr std::int32_t kMediaFunctionBase = 20;
constexpr std::int32_t kBuiltinMacroBase = 30;

} // namespace

std::optional<std::int32_t> functionMenuRowCode(std::int32_t row) noexcept {
    if (row >= 1 && row <= kLastDirectFunctionRow) {
        return row;
    }
    return std::nullopt;
}

std::int32_t subMenuRowCount(std::int32_t group, std::int32_t groupCount) noexcept {
    switch (group) {
    case kDeviceFunctionGroup:
        return kDeviceFunctionRows;
    case kMediaFunctionGroup:
        return kMediaFunctionRows;
    case kMacroGroupsGroup:
        return groupCount < 0 ? 0 : groupCount;
    case kBuiltinMacroGroup:
        return kBuiltinMacroRows;
    default:
        return 0;
    }
}

std::optional<std::int32_t> subMenuRowCode(std::int32_t group, std::int32_t row) noexcept {
    // The count is asked with a group count of zero, so every row of the macro groups' sub-menu
    // returns nothing here, as does any row past a group's count.
    if (row < 1 || row > subMenuRowCount(group, 0)) {
        return std::nullopt;
    }
    switch (group) {
    case kDeviceFunctionGroup:
        // Example: row 3 of the device sub-menu gives 10 + 3 = 13.
        return kDeviceFunctionBase + row;
    case kMediaFunctionGroup:
        return kMediaFunctionBase + row;
    case kBuiltinMacroGroup:
        return kBuiltinMacroBase + row;
    default:
        return std::nullopt;
    }
}

std::int32_t subMenuTopOffset(std::int32_t group, std::int32_t rowHeight,
                              std::int32_t groupCount) noexcept {
    switch (group) {
    case kDeviceFunctionGroup:
        return rowHeight;
    case kMediaFunctionGroup:
        return -2 * rowHeight;
    case kMacroGroupsGroup:
        // With 3 groups the offset is 6 rows, so the sub-menu's third and last row sits level with
        // the function menu's ninth row.
        return (kMacroGroupsGroup - groupCount) * rowHeight;
    case kBuiltinMacroGroup:
        return 2 * rowHeight;
    default:
        return 0;
    }
}

std::int32_t macroListRowCode(std::int32_t groupIndex, std::int32_t row) noexcept {
    // The 0-based group index and the 1-based row are both shifted, so macroReference gets a
    // 1-based group and a 0-based macro.
    return macroReference(groupIndex + 1, row - 1);
}

std::optional<std::int32_t> macroNameOffset(std::int32_t rowWidth,
                                            std::int32_t textWidth) noexcept {
    if (rowWidth < 0 || textWidth < 0 || textWidth > rowWidth) {
        return std::nullopt;
    }
    // Example: a row 200 wide and a name 51 wide give 149 / 2 = 74, truncated.
    return (rowWidth - textWidth) / 2;
}

} // namespace vel
