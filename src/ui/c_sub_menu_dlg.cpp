#include "ui/c_sub_menu_dlg.h"

#include "core/macros/macro_groups.h"
#include "core/skin/popup_menu_rules.h"
#include "core/skin/skin_rect.h"
#include "ui/c_mac_sel_menu_dlg.h"
#include "ui/popup_cascade.h"
#include "ui/skin_image.h"

#include <QMouseEvent>
#include <QPainter>

namespace vel {

CSubMenuDlg::CSubMenuDlg(PopupCascade& cascade, std::int32_t group, QWidget* functionMenu)
    : QWidget(functionMenu, Qt::Tool | Qt::FramelessWindowHint), m_cascade(cascade), m_group(group),
      m_hovered(kNoHit), m_painted(kNoHit) {
    setWindowTitle(QStringLiteral("SubMenuDlg"));
    setObjectName(QStringLiteral("SubMenuDlg"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    const QImage mask = m_cascade.picture(QStringLiteral("advanced menu_mask.jpg"));
    m_width = mask.width();
    m_rowHeight = popupRowHeight(mask.height(), kSubMenuBands);
    const MacroGroups* groups = m_cascade.macroGroups();
    m_rows = subMenuRowCount(group, groups == nullptr ? 0 : groups->groupCount);
    resize(kSubMenuWidth, kSubMenuHeight);
    if (areaHeight() > 0) {
        setMask(QRegion(0, 0, m_width, areaHeight()));
    }
}

int CSubMenuDlg::areaHeight() const noexcept {
    return popupAreaHeight(m_rows, m_rowHeight);
}

void CSubMenuDlg::showIfItHasRows() {
    if (areaHeight() > 0 && m_width > 0) {
        show();
    }
}

QString CSubMenuDlg::rowText(std::int32_t row) const {
    if (const auto code = subMenuRowCode(m_group, row)) {
        return m_cascade.functionText(*code);
    }
    const MacroGroups* groups = m_cascade.macroGroups();
    if (m_group == kMacroGroupsGroup && groups != nullptr && row >= 1 &&
        row <= static_cast<std::int32_t>(groups->groupNames.size())) {
        return QString::fromStdU16String(groups->groupNames[static_cast<std::size_t>(row - 1)]);
    }
    return {};
}

QImage CSubMenuDlg::render() const {
    QImage image(std::max(m_width, 1), std::max(areaHeight(), 1), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.drawImage(0, 0, m_cascade.picture(QStringLiteral("advanced menu_normal.jpg")));
    if (m_hovered != kNoHit) {
        const QImage band = m_cascade.picture(m_pressed ? QStringLiteral("advanced menu_down.jpg")
                                                        : QStringLiteral("advanced menu_over.jpg"));
        copyControlRect(p, band, SkinRect{0, (m_hovered - 1) * m_rowHeight, m_width, m_rowHeight});
    }
    for (std::int32_t row = 1; row <= m_rows; ++row) {
        drawCentredText(p, SkinRect{0, (row - 1) * m_rowHeight, m_width, m_rowHeight}, rowText(row),
                        Qt::white, m_cascade.languageFont());
    }
    return image;
}

void CSubMenuDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, render());
}

void CSubMenuDlg::updateMacroList() {
    const MacroGroups* groups = m_cascade.macroGroups();
    if (m_group != kMacroGroupsGroup || groups == nullptr || m_hovered < 1 ||
        m_hovered > groups->groupCount) {
        return;
    }
    const int groupIndex = m_hovered - 1;
    // As with the sub-menus: a list is made anew only for another group row.
    if (m_macroList && m_macroList->groupIndex() == groupIndex) {
        return;
    }
    destroyMacroList();
    const std::int32_t macroCount = groups->groupMacroCounts[static_cast<std::size_t>(groupIndex)];
    m_macroList = new CMacSelMenuDlg(m_cascade, groupIndex, this);
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    m_macroList->move(topLeft.x() + m_width,
                      topLeft.y() + macroListTopOffset(m_hovered, macroCount, m_rowHeight));
    m_macroList->showIfItHasRows();
}

void CSubMenuDlg::destroyMacroList() {
    if (m_macroList) {
        m_macroList->hide();
        m_macroList->deleteLater();
        m_macroList.clear();
    }
}

void CSubMenuDlg::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    m_hovered = hitTestRows(pos.x(), pos.y(), m_width, m_rowHeight, m_rows);
    if (m_hovered != m_painted) {
        m_painted = m_hovered;
        repaint();
        updateMacroList();
    }
}

void CSubMenuDlg::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        repaint();
    }
}

void CSubMenuDlg::mouseReleaseEvent(QMouseEvent* event) {
    // The macro groups' rows only open their lists.
    if (event->button() != Qt::LeftButton || m_group == kMacroGroupsGroup) {
        return;
    }
    QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    const auto code = subMenuRowCode(m_group, m_hovered);
    if (!code) {
        repaint();
        return;
    }
    m_cascade.assign(*code);
    repaint();
    m_cascade.closeAfterChoice();
}

void CSubMenuDlg::hideEvent(QHideEvent* event) {
    destroyMacroList();
    QWidget::hideEvent(event);
}

} // namespace vel
