/*
 * Builds and drives the macro list popup of one macro group. Its row count comes from the
 * cascade's macro groups. Each row is painted with that macro's name. A left release on a row
 * assigns that macro's row code through the cascade, which this menu shares with the function menu
 * and sub-menu and which also does the closing.
 */
#include "ui/c_mac_sel_menu_dlg.h"

#include "core/macros/macro_groups.h"
#include "core/skin/popup_menu_rules.h"
#include "core/skin/skin_drawing_rules.h"
#include "core/skin/skin_rect.h"
#include "ui/popup_cascade.h"
#include "ui/skin_fonts.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace vel {
namespace {

// Gives 0 rows when no macro groups are loaded or the index is outside 0..kMaxGroups-1. Otherwise
// the stored count is clamped into 0..kMaxMacros, so a stored -3 gives 0 and a stored kMaxMacros+5
// gives kMaxMacros.
std::int32_t macroCountOf(const PopupCascade& cascade, int groupIndex) {
    const MacroGroups* groups = cascade.macroGroups();
    if (groups == nullptr || groupIndex < 0 ||
        groupIndex >= static_cast<int>(MacroGroups::kMaxGroups)) {
        return 0;
    }
    return std::clamp(groups->groupMacroCounts[static_cast<std::size_t>(groupIndex)], 0,
                      static_cast<std::int32_t>(MacroGroups::kMaxMacros));
}

} // namespace

// The same clamped count fills both count arguments of the base menu, as the sub-menu does with
// its own row count.
CMacSelMenuDlg::CMacSelMenuDlg(PopupCascade& cascade, int groupIndex, QWidget* subMenu)
    : SkinnedPopupMenu(cascade, subMenu,
                       Look{QStringLiteral("advanced menu_"), kSubMenuBands,
                            QSize(kSubMenuWidth, kSubMenuHeight), QStringLiteral("MacSelMenuDlg")},
                       macroCountOf(cascade, groupIndex), macroCountOf(cascade, groupIndex)),
      m_group(groupIndex) {}

void CMacSelMenuDlg::drawRowTexts(QPainter& painter) const {
    const MacroGroups* groups = cascade().macroGroups();
    if (groups == nullptr) {
        return;
    }
    const QFont font = pointFont(QStringLiteral("微软雅黑"), kFontTenths);
    const QFontMetrics metrics(font);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // Rows are numbered from 1, so row r shows macro r-1 in the band starting at (r-1)*rowHeight.
    // A row is skipped when macroNameOffset gives no x or the name is empty.
    for (std::int32_t row = 1; row <= rowCount(); ++row) {
        const QString name = QString::fromStdU16String(groups->macroName(m_group, row - 1));
        const auto x = macroNameOffset(rowWidth(), metrics.horizontalAdvance(name));
        if (!x || name.isEmpty()) {
            continue;
        }
        // centredTextOrigin gives the top of the text box, and the ascent is added because
        // drawText takes a baseline.
        const int y = centredTextOrigin((row - 1) * rowHeight(), rowHeight(), metrics.height());
        painter.drawText(*x, y + metrics.ascent(), name);
    }
}

void CMacSelMenuDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const std::int32_t row = hoveredRow();
    // hoveredRow is 1-based, and a hit beyond rowCount counts as no choice.
    if (row != kNoHit && row <= rowCount()) {
        cascade().assign(macroListRowCode(m_group, row));
    } else {
        // Nothing chosen, yet the left-button rule still looks at the assignments.
        cascade().keepLeftButton();
    }
    QWidget::mouseReleaseEvent(event);
    repaint();
    // Runs for both outcomes, after the base handler and the repaint.
    cascade().closeAfterChoice();
}

} // namespace vel
