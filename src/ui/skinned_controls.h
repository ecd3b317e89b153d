// What a skinned window shows a screen reader: its controls are drawn, not widgets, so the
// window lists them (the text each shows and where it stands) for its accessible object.
#pragma once

#include <QAccessible>
#include <QRect>
#include <QString>

#include <vector>

namespace vel {

struct SkinnedControl {
    QString name;
    // In the window's own pixels.
    QRect rect;
    QAccessible::Role role = QAccessible::Button;
};

class SkinnedControls {
public:
    virtual ~SkinnedControls() = default;
    // The controls shown now, in the order a reader goes through them.
    virtual std::vector<SkinnedControl> accessibleControls() const = 0;
};

// Lets the accessibility layer find the controls of every window that lists them; called
// once at start, before any window is shown.
void installSkinnedAccessibility();

} // namespace vel
