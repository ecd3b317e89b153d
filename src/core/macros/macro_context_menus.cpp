/*
 * Holds the fixed item tables of the four macro-page context menus, one English and one Turkish
 * array for each, and hands them out by menu and language. A leaf item carries a macro_command
 * number and an empty sub-item span. A branch item carries command 0 and points at another table,
 * so the Insert menu nests three levels deep: before or after, then the mouse button, then down or
 * up. macroContextMenu and macroContextMenuResource switch on the same enum with the same language
 * test, so a window can fetch both the items and the resource number of one menu.
 */
#include "core/macros/macro_context_menus.h"

#include "core/macros/macro_editor.h"

namespace vel {
namespace {

namespace mc = macro_command;

// Each Turkish table lists the same commands in the same order as its English one, so an item's
// position means the same action in either language.
constexpr ContextMenuItem kGroupEnglish[] = {
    {u"New macro group", mc::kNewGroup, {}},
    {u"New macro", mc::kNewMacro, {}},
    {u"Delete macro group", mc::kDeleteGroup, {}},
    {u"Reset all macro groups   ", mc::kResetAllGroups, {}},
    {u"Rename", mc::kRenameGroup, {}},
    {u"Import macro group", mc::kImportGroup, {}},
    {u"Export macro group", mc::kExportGroup, {}},
};
constexpr ContextMenuItem kGroupTurkish[] = {
    {u"YENİ MAKRO GRUBU EKLE", mc::kNewGroup, {}},
    {u"YENİ MAKRO EKLE", mc::kNewMacro, {}},
    {u"MAKRO GRUBUNU SİL", mc::kDeleteGroup, {}},
    {u"TÜM GRUPLARI SIFIRLA", mc::kResetAllGroups, {}},
    {u"YENİDEN ADLANDIR", mc::kRenameGroup, {}},
    {u"MAKRO GRUBUNU İÇE AKTAR", mc::kImportGroup, {}},
    {u"MAKRO GRUBUNU DIŞA AKTAR", mc::kExportGroup, {}},
};

// The blanks inside these texts are part of the item text and are drawn with it.
constexpr ContextMenuItem kMacroEnglish[] = {
    {u"Rename  ", mc::kRenameMacro, {}},
    {u"Delete", mc::kDeleteMacro, {}},
};
constexpr ContextMenuItem kMacroTurkish[] = {
    {u"YENİDEN ADLANDIR", mc::kRenameMacro, {}},
    {u"SİL", mc::kDeleteMacro, {}},
};

constexpr ContextMenuItem kStepEnglish[] = {
    {u"Modify  ", mc::kModifyStep, {}},
    {u"Delete", mc::kDeleteStep, {}},
};
constexpr ContextMenuItem kStepTurkish[] = {
    {u"DEĞİŞTİR/DÜZELT", mc::kModifyStep, {}},
    {u"SİL", mc::kDeleteStep, {}},
};

// The down and up items of one mouse button under "Insert Previous" or "Insert After".
constexpr ContextMenuItem kBeforeLeftEnglish[] = {{u"Down", mc::kInsertBeforeLeftDown, {}},
                                                  {u"Up", mc::kInsertBeforeLeftUp, {}}};
constexpr ContextMenuItem kBeforeRightEnglish[] = {{u"Down", mc::kInsertBeforeRightDown, {}},
                                                   {u"Up", mc::kInsertBeforeRightUp, {}}};
constexpr ContextMenuItem kBeforeMiddleEnglish[] = {{u"Down", mc::kInsertBeforeMiddleDown, {}},
                                                    {u"Up", mc::kInsertBeforeMiddleUp, {}}};
constexpr ContextMenuItem kAfterLeftEnglish[] = {{u"Down", mc::kInsertAfterLeftDown, {}},
                                                 {u"Up", mc::kInsertAfterLeftUp, {}}};
constexpr ContextMenuItem kAfterRightEnglish[] = {{u"Down", mc::kInsertAfterRightDown, {}},
                                                  {u"Up", mc::kInsertAfterRightUp, {}}};
constexpr ContextMenuItem kAfterMiddleEnglish[] = {{u"Down", mc::kInsertAfterMiddleDown, {}},
                                                   {u"Up", mc::kInsertAfterMiddleUp, {}}};
constexpr ContextMenuItem kBeforeLeftTurkish[] = {{u"AŞAĞI", mc::kInsertBeforeLeftDown, {}},
                                                  {u"YUKARI", mc::kInsertBeforeLeftUp, {}}};
constexpr ContextMenuItem kBeforeRightTurkish[] = {{u"AŞAĞI", mc::kInsertBeforeRightDown, {}},
                                                   {u"YUKARI", mc::kInsertBeforeRightUp, {}}};
constexpr ContextMenuItem kBeforeMiddleTurkish[] = {{u"AŞAĞI", mc::kInsertBeforeMiddleDown, {}},
                                                    {u"YUKARI", mc::kInsertBeforeMiddleUp, {}}};
constexpr ContextMenuItem kAfterLeftTurkish[] = {{u"AŞAĞI", mc::kInsertAfterLeftDown, {}},
                                                 {u"YUKARI", mc::kInsertAfterLeftUp, {}}};
constexpr ContextMenuItem kAfterRightTurkish[] = {{u"AŞAĞI", mc::kInsertAfterRightDown, {}},
                                                  {u"YUKARI", mc::kInsertAfterRightUp, {}}};
constexpr ContextMenuItem kAfterMiddleTurkish[] = {{u"AŞAĞI", mc::kInsertAfterMiddleDown, {}},
                                                   {u"YUKARI", mc::kInsertAfterMiddleUp, {}}};

// Command 0 makes these branches. Choosing one opens the table it points to, and only the Down and
// Up leaves below them carry insert commands.
constexpr ContextMenuItem kBeforeEnglish[] = {
    {u"Left Button", 0, kBeforeLeftEnglish},
    {u"Right Button", 0, kBeforeRightEnglish},
    {u"Mid Button", 0, kBeforeMiddleEnglish},
};
constexpr ContextMenuItem kAfterEnglish[] = {
    {u"Left Button", 0, kAfterLeftEnglish},
    {u"Right Button", 0, kAfterRightEnglish},
    {u"Mid Button", 0, kAfterMiddleEnglish},
};
// The resource stores the Turkish button names with two trailing blanks.
constexpr ContextMenuItem kBeforeTurkish[] = {
    {u"SOL DÜĞME/TUŞ  ", 0, kBeforeLeftTurkish},
    {u"SAĞ DÜĞME/TUŞ  ", 0, kBeforeRightTurkish},
    {u"ORTA DÜĞME  ", 0, kBeforeMiddleTurkish},
};
constexpr ContextMenuItem kAfterTurkish[] = {
    {u"SOL DÜĞME/TUŞ  ", 0, kAfterLeftTurkish},
    {u"SAĞ DÜĞME/TUŞ  ", 0, kAfterRightTurkish},
    {u"ORTA DÜĞME  ", 0, kAfterMiddleTurkish},
};

// The labels are axis signs only, so one table serves both languages. Y- inserts an upward move
// and Y+ a downward one; X+ inserts a move right and X- a move left.
constexpr ContextMenuItem kUpDownMoves[] = {{u"Y-", mc::kInsertMoveUp, {}},
                                            {u"Y+", mc::kInsertMoveDown, {}}};
constexpr ContextMenuItem kLeftRightMoves[] = {{u"X+", mc::kInsertMoveRight, {}},
                                               {u"X-", mc::kInsertMoveLeft, {}}};

constexpr ContextMenuItem kInsertEnglish[] = {
    {u"Insert Previous", 0, kBeforeEnglish},
    {u"Insert After", 0, kAfterEnglish},
    {u"Up and Down movement", 0, kUpDownMoves},
    {u"Left and right movement ", 0, kLeftRightMoves},
};
// The two move branches point at the same shared tables as in English; only the branch labels
// differ.
constexpr ContextMenuItem kInsertTurkish[] = {
    {u"ÖĞEDEN ÖNCE EKLE", 0, kBeforeTurkish},
    {u"ÖĞEDEN SONRA EKLE", 0, kAfterTurkish},
    {u"YUKARI AŞAĞI HAREKET", 0, kUpDownMoves},
    {u"SOLA SAĞA HAREKET", 0, kLeftRightMoves},
};

} // namespace

std::span<const ContextMenuItem> macroContextMenu(MacroContextMenu menu, int language) noexcept {
    // Only language 0 picks Turkish; any other value, for example 1 or -1, picks English.
    const bool english = language != 0;
    switch (menu) {
    case MacroContextMenu::Group:
        // The English array is wrapped in an explicit span so both branches of the conditional
        // have one type, and the Turkish array then converts to that type.
        return english ? std::span<const ContextMenuItem>(kGroupEnglish) : kGroupTurkish;
    case MacroContextMenu::Macro:
        return english ? std::span<const ContextMenuItem>(kMacroEnglish) : kMacroTurkish;
    case MacroContextMenu::Step:
        return english ? std::span<const ContextMenuItem>(kStepEnglish) : kStepTurkish;
    case MacroContextMenu::Insert:
        return english ? std::span<const ContextMenuItem>(kInsertEnglish) : kInsertTurkish;
    }
    // Reached only for a value outside the four enumerators, such as one cast from an integer. The
    // empty span gives a menu without items.
    return {};
}

// Uses the same language rule as macroContextMenu, so the items and the resource number of one
// call pair always agree on the language.
int macroContextMenuResource(MacroContextMenu menu, int language) noexcept {
    const bool english = language != 0;
    switch (menu) {
    case MacroContextMenu::Group:
        return english ? 177 : 166;
    case MacroContextMenu::Macro:
        return english ? 178 : 168;
    case MacroContextMenu::Step:
        return english ? 179 : 169;
    case MacroContextMenu::Insert:
        return english ? 154 : 161;
    }
    // 0 is returned for a value outside the four enumerators.
    return 0;
}

} // namespace vel
