/*
 * Drives the sub-menu of one function group, opened beside the function menu, with a row count
 * from subMenuRowCount. Rows with a function code show the cascade's function text. In the macro
 * groups' sub-menu, rows show the group names, and hovering one opens a CMacSelMenuDlg of that
 * group's macros. A left release assigns the hovered row's code and closes after the choice,
 * except in the macro groups' sub-menu, where releases do nothing.
 */
#include "ui/c_sub_menu_dlg.h"

#include "core/macros/macro_groups.h"
#include "core/skin/popup_menu_rules.h"
#include "ui/c_mac_sel_menu_dlg.h"
#include "ui/popup_cascade.h"

#include <QMouseEvent>

namespace vel {
namespace {

// The group count is 0 when no macro groups are loaded.
std::int32_t rowsOf(const PopupCascade& cascade, std::int32_t group) {
    const MacroGroups* groups = cascade.macroGroups();
    return subMenuRowCount(group, groups == nullptr ? 0 : groups->groupCount);
}

} // namespace

CSubMenuDlg::CSubMenuDlg(PopupCascade& cascade, std::int32_t group, QWidget* functionMenu)
    : SkinnedPopupMenu(cascade, functionMenu,
                       Look{QStringLiteral("advanced menu_"), kSubMenuBands,
                            QSize(kSubMenuWidth, kSubMenuHeight), QStringLiteral("SubMenuDlg")},
                       rowsOf(cascade, group), rowsOf(cascade, group)),
      m_group(group) {
    setWindowTitle(QStringLiteral("SubMenuDlg"));
}

QString CSubMenuDlg::rowText(std::int32_t row) const {
    // Rows with a code show their function text. Otherwise, in the macro groups' sub-menu, row r
    // names group r-1 when the names hold it, and any other row is blank.
    if (const auto code = subMenuRowCode(m_group, row)) {
        return cascade().functionText(*code);
    }
    const MacroGroups* groups = cascade().macroGroups();
    if (m_group == kMacroGroupsGroup && groups != nullptr && row >= 1 &&
        row <= static_cast<std::int32_t>(groups->groupNames.size())) {
        return QString::fromStdU16String(groups->groupNames[static_cast<std::size_t>(row - 1)]);
    }
    return {};
}

void CSubMenuDlg::hoveredRowChanged() {
    const MacroGroups* groups = cascade().macroGroups();
    const std::int32_t row = hoveredRow();
    // Only the macro groups' sub-menu opens lists, and only for rows 1..groupCount. For example,
    // row 3 opens the list of group index 2.
    if (m_group != kMacroGroupsGroup || groups == nullptr || row < 1 || row > groups->groupCount) {
        return;
    }
    const int groupIndex = row - 1;
    // As with the sub-menus: a list is made anew only for another group row.
    if (macroList() != nullptr && macroList()->groupIndex() == groupIndex) {
        return;
    }
    // The list of the previously hovered group, if any, goes before the new one opens.
    destroyChildPopup();
    const std::int32_t macroCount = groups->groupMacroCounts[static_cast<std::size_t>(groupIndex)];
    // The list opens at this sub-menu's right edge, lowered by macroListTopOffset from the hovered
    // row and that group's macro count.
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    openChildPopup(new CMacSelMenuDlg(cascade(), groupIndex, this),
                   QPoint(topLeft.x() + rowWidth(),
                          topLeft.y() + macroListTopOffset(row, macroCount, rowHeight())));
}

void CSubMenuDlg::mousePressEvent(QMouseEvent* event) {
    // Unlike the function menu, the base press handler runs before the pressed look is set and
    // painted.
    SkinnedPopupMenu::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        setPressed(true);
        repaint();
    }
}

void CSubMenuDlg::mouseReleaseEvent(QMouseEvent* event) {
    // The macro groups' rows only open their lists.
    if (event->button() != Qt::LeftButton || m_group == kMacroGroupsGroup) {
        return;
    }
    QWidget::mouseReleaseEvent(event);
    setPressed(false);
    const auto code = subMenuRowCode(m_group, hoveredRow());
    // A row without a code clears the pressed look and keeps the menu open.
    if (!code) {
        repaint();
        return;
    }
    cascade().assign(*code);
    repaint();
    cascade().closeAfterChoice();
}

} // namespace vel
