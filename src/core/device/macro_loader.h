// Where an apply gets the macro a button refers to: group index and macro index, both from 0.
// A group or macro that does not exist gives an all-zero record, which plays nothing.
#pragma once

#include "core/macros/macro_record.h"

namespace vel {

class MacroLoader {
public:
    virtual ~MacroLoader() = default;
    virtual MacroRecord loadMacroFromGroup(int groupIndex, int macroIndex) = 0;
};

} // namespace vel
