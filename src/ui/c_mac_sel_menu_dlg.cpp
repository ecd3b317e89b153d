#include "ui/c_mac_sel_menu_dlg.h"

#include "core/macros/macro_groups.h"
#include "core/skin/popup_menu_rules.h"
#include "core/skin/skin_drawing_rules.h"
#include "core/skin/skin_rect.h"
#include "ui/popup_cascade.h"
#include "ui/skin_fonts.h"
#include "ui/skin_image.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace vel {

CMacSelMenuDlg::CMacSelMenuDlg(PopupCascade& cascade, int groupIndex, QWidget* subMenu)
    : QWidget(subMenu, Qt::Tool | Qt::FramelessWindowHint), m_cascade(cascade), m_group(groupIndex),
      m_hovered(kNoHit), m_painted(kNoHit) {
    setObjectName(QStringLiteral("MacSelMenuDlg"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    const QImage mask = m_cascade.picture(QStringLiteral("advanced menu_mask.jpg"));
    m_width = mask.width();
    m_rowHeight = popupRowHeight(mask.height(), kSubMenuBands);
    const MacroGroups* groups = m_cascade.macroGroups();
    if (groups != nullptr && groupIndex >= 0 &&
        groupIndex < static_cast<int>(MacroGroups::kMaxGroups)) {
        m_rows = std::clamp(groups->groupMacroCounts[static_cast<std::size_t>(groupIndex)], 0,
                            static_cast<std::int32_t>(MacroGroups::kMaxMacros));
    }
    resize(kSubMenuWidth, kSubMenuHeight);
    if (areaHeight() > 0) {
        setMask(QRegion(0, 0, m_width, areaHeight()));
    }
}

int CMacSelMenuDlg::areaHeight() const noexcept {
    return popupAreaHeight(m_rows, m_rowHeight);
}

void CMacSelMenuDlg::showIfItHasRows() {
    if (areaHeight() > 0 && m_width > 0) {
        show();
    }
}

QImage CMacSelMenuDlg::render() const {
    QImage image(std::max(m_width, 1), std::max(areaHeight(), 1), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.drawImage(0, 0, m_cascade.picture(QStringLiteral("advanced menu_normal.jpg")));
    if (m_hovered != kNoHit) {
        copyControlRect(p, m_cascade.picture(QStringLiteral("advanced menu_over.jpg")),
                        SkinRect{0, (m_hovered - 1) * m_rowHeight, m_width, m_rowHeight});
    }
    const MacroGroups* groups = m_cascade.macroGroups();
    if (groups == nullptr) {
        return image;
    }
    const QFont font = pointFont(QStringLiteral("微软雅黑"), kFontTenths);
    const QFontMetrics metrics(font);
    p.setFont(font);
    p.setPen(Qt::white);
    for (std::int32_t row = 1; row <= m_rows; ++row) {
        const QString name = QString::fromStdU16String(groups->macroName(m_group, row - 1));
        const auto x = macroNameOffset(m_width, metrics.horizontalAdvance(name));
        if (!x || name.isEmpty()) {
            continue;
        }
        const int y = centredTextOrigin((row - 1) * m_rowHeight, m_rowHeight, metrics.height());
        p.drawText(*x, y + metrics.ascent(), name);
    }
    return image;
}

void CMacSelMenuDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, render());
}

void CMacSelMenuDlg::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    m_hovered = hitTestRows(pos.x(), pos.y(), m_width, m_rowHeight, m_rows);
    if (m_hovered != m_painted) {
        m_painted = m_hovered;
        repaint();
    }
    QWidget::mouseMoveEvent(event);
}

void CMacSelMenuDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    if (m_hovered != kNoHit && m_hovered <= m_rows) {
        m_cascade.assign(macroListRowCode(m_group, m_hovered));
    } else {
        // Nothing chosen, yet the left-button rule still looks at the assignments.
        m_cascade.keepLeftButton();
    }
    QWidget::mouseReleaseEvent(event);
    repaint();
    m_cascade.closeAfterChoice();
}

} // namespace vel
