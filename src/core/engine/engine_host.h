// What the two engine workers read from and change in the rest of the core: the settings they
// follow, the per-button tables of the last apply, the macro tables and the two settings the
// executor mirrors from the mouse. The core's implementation takes the table lock where the
// tables are shared with an apply.
#pragma once

#include "core/macros/macro_record.h"

#include <cstdint>

namespace vel {

class EngineHost {
public:
    // One button as the executor serves it: copied as a whole, so an apply that runs meanwhile
    // cannot change it half-way.
    struct Button {
        // The button's entry of the product key map (its device button number).
        std::uint8_t deviceButton = 0;
        std::int32_t function = 0;
        bool dpiFunction = false;
        bool rateFunction = false;
        // The button's slot of the play table.
        MacroRecord macro{};
    };

    // Entries of every per-button table.
    static constexpr int kButtonSlots = 9;

    virtual ~EngineHost() = default;

    virtual int macroStopMode() = 0;
    // The mode byte of the play table slot of a button; 0 for an index outside the table.
    virtual std::uint8_t playMacroMode(int button) = 0;

    virtual int keyCount() = 0;
    // False for an index outside the tables.
    virtual bool copyButton(int button, Button& out) = 0;
    // A built-in macro slot; false for an index outside the table.
    virtual bool copyBuiltinMacro(int slot, MacroRecord& out) = 0;
    // Macros in group g (0-based); 0 for a group that does not exist.
    virtual int groupMacroCount(int group) = 0;

    // The mouse changed its DPI level, or stepped its report rate, by itself: follow it in the
    // settings, store the one key and ask for a repaint.
    virtual void takeDeviceDpiLevel(std::uint8_t level) = 0;
    virtual void advanceReportRate() = 0;
};

} // namespace vel
