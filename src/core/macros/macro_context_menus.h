// The four context menus of the macro page in both languages: their item texts as the menu
// resources hold them (trailing blanks included) with the Turkish letters the resources lost
// restored, and their command numbers. The window turns them into owner-drawn menus.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace vel {

struct ContextMenuItem {
    std::u16string_view text;
    // The command number; 0 for an item that opens the sub-menu subItems.
    std::int32_t commandId = 0;
    std::span<const ContextMenuItem> subItems;
};

enum class MacroContextMenu {
    Group,
    Macro,
    Step,
    Insert,
};

// The items of the menu's popup for language (0 Turkish, anything else English).
std::span<const ContextMenuItem> macroContextMenu(MacroContextMenu menu, int language) noexcept;

// The menu resource number: 177, 178, 179, 154 in English; 166, 168, 169, 161 in Turkish.
int macroContextMenuResource(MacroContextMenu menu, int language) noexcept;

} // namespace vel
