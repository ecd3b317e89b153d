/*
 * Drives the top-level function menu, whose row texts come from the cascade. A left press paints
 * the pressed look. A left release on a row with a function code assigns it, repaints the main
 * window at once and removes the menu. While the main page is shown, hovering a row that opens a
 * sub-menu replaces any sub-menu of another row with a CSubMenuDlg for the hovered row.
 */
#include "ui/c_menu_dlg.h"

#include "core/macros/macro_groups.h"
#include "core/skin/popup_menu_rules.h"
#include "ui/c_sub_menu_dlg.h"
#include "ui/popup_cascade.h"

#include <QMouseEvent>

namespace vel {

CMenuDlg::CMenuDlg(PopupCascade& cascade, QWidget* mainWindow)
    : SkinnedPopupMenu(cascade, mainWindow,
                       Look{QStringLiteral("menu_"), kFunctionMenuBands,
                            QSize(kFunctionMenuWidth, kFunctionMenuHeight),
                            QStringLiteral("MainMenuDlg")},
                       kFunctionMenuRows, kFunctionMenuHitRows) {
    setWindowTitle(QStringLiteral("MainMenuDlg"));
}

QString CMenuDlg::rowText(std::int32_t row) const {
    return cascade().functionText(row);
}

void CMenuDlg::hoveredRowChanged() {
    // A sub-menu belongs to one hovered group row: it is made anew when the row changes, and
    // kept while the pointer works in it (the menu repaints for more than hover changes).
    const std::int32_t row = hoveredRow();
    // wanted is false off the main page or on a row without a sub-menu, and then any open sub-menu
    // is destroyed.
    const bool wanted = cascade().mainPageShown() && opensSubMenu(row);
    if (subMenu() != nullptr && (!wanted || subMenu()->group() != row)) {
        destroyChildPopup();
    }
    if (!wanted || subMenu() != nullptr) {
        return;
    }
    const MacroGroups* groups = cascade().macroGroups();
    const int groupCount = groups == nullptr ? 0 : groups->groupCount;
    // The child opens at the menu's right edge in screen coordinates, lowered by subMenuTopOffset.
    // The group count passed to it is 0 when no macro groups are loaded.
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    openChildPopup(new CSubMenuDlg(cascade(), row, this),
                   QPoint(topLeft.x() + rowWidth(),
                          topLeft.y() + subMenuTopOffset(row, rowHeight(), groupCount)));
}

void CMenuDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        setPressed(true);
        repaint();
    }
    SkinnedPopupMenu::mousePressEvent(event);
}

void CMenuDlg::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) {
        return;
    }
    setPressed(false);
    repaint();
    // A row without a code yields nothing, so the release leaves the menu open.
    if (const auto code = functionMenuRowCode(hoveredRow())) {
        cascade().assign(*code);
        cascade().paintMainWindowNow();
        cascade().destroyFunctionMenu();
    }
}

} // namespace vel
