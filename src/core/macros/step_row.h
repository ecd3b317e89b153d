// One row of the step list: row 2s shows step s, row 2s + 1 the delay after step s; the
// delay after the last step has no row.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/macros/macro_record.h"

namespace vel {

struct StepRow {
    // Icons of the step list's image list.
    static constexpr int kDelayIcon = 0;
    static constexpr int kPressIcon = 1;
    static constexpr int kReleaseIcon = 2;
    static constexpr int kMoveIcon = 3;

    std::u16string text;
    int icon = kDelayIcon;

    friend bool operator==(const StepRow&, const StepRow&) = default;
};

// " %dms" of the delay after step s.
StepRow delayRow(const MacroRecord& record, std::size_t step);
// The row of step s: the key name, the move with its distance, or the key byte.
StepRow stepRow(const MacroRecord& record, std::size_t step, int language);
// Every row of the record's steps.
std::vector<StepRow> stepRows(const MacroRecord& record, int language);

} // namespace vel
