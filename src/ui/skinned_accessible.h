// The accessible objects of a skinned window: the window, whose children are its real child
// widgets and then one object per drawn control, named by the text the control shows.
#pragma once

#include "ui/skinned_controls.h"

#include <QAccessibleWidget>
#include <QPointer>

#include <vector>

namespace vel {

class SkinnedWindowAccessible : public QAccessibleWidget {
public:
    SkinnedWindowAccessible(QWidget* window, const SkinnedControls& controls);
    ~SkinnedWindowAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

private:
    int widgetChildCount() const;
    // Makes the control objects agree with the controls shown now.
    void syncControls() const;

    const SkinnedControls& m_controls;
    mutable std::vector<SkinnedControl> m_shown;
    mutable std::vector<QAccessible::Id> m_ids;
};

} // namespace vel
