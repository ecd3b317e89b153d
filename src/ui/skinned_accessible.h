// The accessible objects of a skinned window: the window, whose children are its real child
// widgets, then one object per drawn control, named by the text the control shows, and last the
// popups it has open. The toolkit lists no popup window among the application's windows, so
// an open menu is reached from the window that opened it, as a popup's parent is that window.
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
    QAccessibleInterface* parent() const override;

private:
    int widgetChildCount() const;
    // The popup windows this window has open now, in the order they were made.
    QList<QWidget*> openPopups() const;
    // Makes the control objects agree with the controls shown now.
    void syncControls() const;

    const SkinnedControls& m_controls;
    mutable std::vector<SkinnedControl> m_shown;
    mutable std::vector<QAccessible::Id> m_ids;
};

} // namespace vel
