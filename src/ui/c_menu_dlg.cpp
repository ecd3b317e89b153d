#include "ui/c_menu_dlg.h"

#include "core/macros/macro_groups.h"
#include "core/skin/popup_menu_rules.h"
#include "core/skin/skin_rect.h"
#include "ui/c_sub_menu_dlg.h"
#include "ui/popup_cascade.h"
#include "ui/skin_image.h"

#include <QMouseEvent>
#include <QPainter>

namespace vel {

CMenuDlg::CMenuDlg(PopupCascade& cascade, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::FramelessWindowHint), m_cascade(cascade),
      m_hovered(kNoHit), m_painted(kNoHit) {
    setWindowTitle(QStringLiteral("MainMenuDlg"));
    setObjectName(QStringLiteral("MainMenuDlg"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    const QImage mask = m_cascade.picture(QStringLiteral("menu_mask.jpg"));
    m_width = mask.width();
    m_rowHeight = popupRowHeight(mask.height(), kFunctionMenuBands);
    resize(kFunctionMenuWidth, kFunctionMenuHeight);
    setMask(QRegion(0, 0, m_width, popupAreaHeight(kFunctionMenuRows, m_rowHeight)));
}

QImage CMenuDlg::render() const {
    QImage image(m_width, popupAreaHeight(kFunctionMenuRows, m_rowHeight), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.drawImage(0, 0, m_cascade.picture(QStringLiteral("menu_normal.jpg")));
    if (m_hovered != kNoHit) {
        const QImage band = m_cascade.picture(m_pressed ? QStringLiteral("menu_down.jpg")
                                                        : QStringLiteral("menu_over.jpg"));
        copyControlRect(p, band, SkinRect{0, (m_hovered - 1) * m_rowHeight, m_width, m_rowHeight});
    }
    for (std::int32_t row = 1; row <= kFunctionMenuRows; ++row) {
        drawCentredText(p, SkinRect{0, (row - 1) * m_rowHeight, m_width, m_rowHeight},
                        m_cascade.functionText(row), Qt::white, m_cascade.languageFont());
    }
    return image;
}

void CMenuDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, render());
}

void CMenuDlg::updateSubMenu() {
    // A sub-menu belongs to one hovered group row: it is made anew when the row changes, and
    // kept while the pointer works in it (the menu repaints for more than hover changes).
    const bool wanted = m_cascade.mainPageShown() && opensSubMenu(m_hovered);
    if (m_subMenu && (!wanted || m_subMenu->group() != m_hovered)) {
        destroySubMenu();
    }
    if (!wanted || m_subMenu) {
        return;
    }
    const MacroGroups* groups = m_cascade.macroGroups();
    const int groupCount = groups == nullptr ? 0 : groups->groupCount;
    m_subMenu = new CSubMenuDlg(m_cascade, m_hovered, this);
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    m_subMenu->move(topLeft.x() + m_width,
                    topLeft.y() + subMenuTopOffset(m_hovered, m_rowHeight, groupCount));
    m_subMenu->showIfItHasRows();
}

void CMenuDlg::destroySubMenu() {
    if (m_subMenu) {
        m_subMenu->hide();
        m_subMenu->deleteLater();
        m_subMenu.clear();
    }
}

void CMenuDlg::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    m_hovered = hitTestRows(pos.x(), pos.y(), m_width, m_rowHeight, kFunctionMenuHitRows);
    if (m_hovered != m_painted) {
        m_painted = m_hovered;
        repaint();
        updateSubMenu();
    }
}

void CMenuDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        repaint();
    }
    QWidget::mousePressEvent(event);
}

void CMenuDlg::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) {
        return;
    }
    m_pressed = false;
    repaint();
    if (const auto code = functionMenuRowCode(m_hovered)) {
        m_cascade.assign(*code);
        m_cascade.paintMainWindowNow();
        m_cascade.destroyFunctionMenu();
    }
}

void CMenuDlg::hideEvent(QHideEvent* event) {
    // Child windows do not hide with their parent window.
    destroySubMenu();
    QWidget::hideEvent(event);
}

} // namespace vel
