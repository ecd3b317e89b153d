// The function menu: ten rows drawn from the "menu_" pictures, the first six choosing a
// function for the selected button, rows 7-10 opening a sub-menu beside the row under the
// pointer.
#pragma once

#include "ui/c_sub_menu_dlg.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>

namespace vel {

class PopupCascade;

class CMenuDlg : public QWidget {
    Q_OBJECT
public:
    CMenuDlg(PopupCascade& cascade, QWidget* mainWindow);

    int rowWidth() const noexcept { return m_width; }
    int rowHeight() const noexcept { return m_rowHeight; }
    std::int32_t hoveredRow() const noexcept { return m_hovered; }
    bool pressed() const noexcept { return m_pressed; }
    // The open sub-menu, or null.
    CSubMenuDlg* subMenu() const noexcept { return m_subMenu.data(); }
    QImage render() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateSubMenu();
    void destroySubMenu();

    PopupCascade& m_cascade;
    int m_width = 0;
    int m_rowHeight = 0;
    std::int32_t m_hovered;
    std::int32_t m_painted;
    bool m_pressed = false;
    QPointer<CSubMenuDlg> m_subMenu;
};

} // namespace vel
