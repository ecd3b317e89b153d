// The three tables of macro records held in memory: the macros of the current group, the
// built-in macros and the macro of each button being played.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/macros/macro_record.h"

namespace vel {

// The macros of the current group, by their slot in the group file. Slot 30 never holds a
// macro: it stays all-zero and is the blank copied over a record when recording starts.
struct GroupMacroTable {
    static constexpr std::size_t kSlots = 31;
    static constexpr std::size_t kMaxMacros = 30;
    static constexpr std::size_t kBlankSlot = 30;

    std::array<MacroRecord, kSlots> records{};
    // Macros loaded in records.
    std::int16_t macroCount = 0;
    // Group whose macros are loaded, by its place in the group list.
    std::uint8_t currentGroup = 0;
    // Slot the editor works on.
    std::uint32_t currentMacro = 0;

    void clearRecords() noexcept {
        for (auto& record : records) {
            record.clear();
        }
    }
};

// The built-in macros; function codes 31-38 play slot code - 31.
struct BuiltinMacroTable {
    static constexpr std::size_t kSlots = 31;

    std::array<MacroRecord, kSlots> records{};
    std::int16_t builtinCount = 0;
};

// The macro assigned to each button, by button index; rewritten by every apply.
struct PlayMacroTable {
    static constexpr std::size_t kSlots = 9;

    std::array<MacroRecord, kSlots> records{};
};

} // namespace vel
