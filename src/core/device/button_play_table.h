// What an apply prepares for the executor per button: the DPI and report-rate marks and the
// button's slot of PlayMacroTable, under the table lock. The apply rewrites one button at a
// time; the executor copies one button before serving it. Never held with the report lock.
#pragma once

#include "core/macros/macro_record.h"
#include "core/macros/macro_tables.h"

#include <array>
#include <cstdint>
#include <mutex>

namespace vel {

class ButtonPlayTable {
public:
    struct Entry {
        bool dpiFunction = false;
        bool rateFunction = false;
        MacroRecord macro{};
    };

    // False for a button outside the table; out is then untouched.
    bool copy(int button, Entry& out) const;
    // The mode byte of a button's slot (the event reader tests its WhileHeld bit); 0 outside.
    std::uint8_t macroMode(int button) const;

    // Sets a button's marks, and its slot when macro is given (otherwise the slot keeps what
    // an earlier apply put there). Ignored for a button outside the table.
    void set(int button, bool dpiFunction, bool rateFunction, const MacroRecord* macro);

private:
    static bool inTable(int button) noexcept {
        return button >= 0 && button < static_cast<int>(PlayMacroTable::kSlots);
    }

    struct Marks {
        bool dpiFunction = false;
        bool rateFunction = false;
    };

    // The table lock.
    mutable std::mutex m_tableLock;
    std::array<Marks, PlayMacroTable::kSlots> m_marks{};
    PlayMacroTable m_play{};
};

} // namespace vel
