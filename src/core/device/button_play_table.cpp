/*
 * One mutex guards a per-button table of marks and macro slots. set writes a button's entry, while
 * copy and macroMode read it under the same lock, so a reader never sees half of an apply. A
 * button outside the table is refused before the lock is taken.
 */
#include "core/device/button_play_table.h"

namespace vel {

bool ButtonPlayTable::copy(int button, Entry& out) const {
    if (!inTable(button)) {
        return false;
    }
    const auto i = static_cast<std::size_t>(button);
    std::lock_guard lock(m_tableLock);
    out.dpiFunction = m_marks[i].dpiFunction;
    out.rateFunction = m_marks[i].rateFunction;
    out.macro = m_play.records[i];
    return true;
}

std::uint8_t ButtonPlayTable::macroMode(int button) const {
    if (!inTable(button)) {
        return 0;
    }
    std::lock_guard lock(m_tableLock);
    return m_play.records[static_cast<std::size_t>(button)].bytes()[MacroRecord::kModeOffset];
}

void ButtonPlayTable::set(int button, bool dpiFunction, bool rateFunction,
                          const MacroRecord* macro) {
    if (!inTable(button)) {
        return;
    }
    const auto i = static_cast<std::size_t>(button);
    std::lock_guard lock(m_tableLock);
    m_marks[i] = Marks{dpiFunction, rateFunction};
    if (macro != nullptr) {
        m_play.records[i] = *macro;
    }
}

} // namespace vel
