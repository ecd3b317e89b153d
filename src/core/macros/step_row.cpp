/*
 * Builds the display rows of a macro's step list. stepRows walks the steps in order and puts the
 * delay row of step s - 1 before the row of step s, so the delay after the last step gets no row.
 */
#include "core/macros/step_row.h"

#include "core/settings/key_names.h"
#include "core/settings/text.h"

namespace vel {

StepRow delayRow(const MacroRecord& record, std::size_t step) {
    return StepRow{u" " + formatDecimal(record.delay(step)) + u"ms", StepRow::kDelayIcon};
}

StepRow stepRow(const MacroRecord& record, std::size_t step, int language) {
    const std::uint8_t key = record.key(step);
    switch (record.action(step)) {
    case StepAction::Press:
        return StepRow{keyName(key, language), StepRow::kPressIcon};
    case StepAction::Release:
        return StepRow{keyName(key, language), StepRow::kReleaseIcon};
    case StepAction::MoveRight:
        // For a move the key byte is its distance, shown as a number after the axis and its sign.
        return StepRow{u"[X+]" + formatDecimal(key), StepRow::kMoveIcon};
    case StepAction::MoveLeft:
        return StepRow{u"[X-]" + formatDecimal(key), StepRow::kMoveIcon};
    case StepAction::MoveDown:
        return StepRow{u"[Y+]" + formatDecimal(key), StepRow::kMoveIcon};
    case StepAction::MoveUp:
        return StepRow{u"[Y-]" + formatDecimal(key), StepRow::kMoveIcon};
    default:
        break;
    }
    // Other action bytes at or above kFirstMoveAction show their distance alone, and bytes below
    // it, such as None, show the key name; both use the delay icon.
    if (isMoveAction(record.action(step))) {
        return StepRow{formatDecimal(key), StepRow::kDelayIcon};
    }
    return StepRow{keyName(key, language), StepRow::kDelayIcon};
}

std::vector<StepRow> stepRows(const MacroRecord& record, int language) {
    std::vector<StepRow> rows;
    for (std::size_t s = 0; s < record.stepCount(); ++s) {
        if (s > 0) {
            rows.push_back(delayRow(record, s - 1));
        }
        rows.push_back(stepRow(record, s, language));
    }
    return rows;
}

} // namespace vel
