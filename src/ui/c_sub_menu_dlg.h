// A function sub-menu beside the function menu: the device functions (group 7), the media
// functions (8), the macro groups (9, each row opening its macro list) or the built-in macros
// (10), drawn from the "advanced menu_" pictures.
#pragma once

#include "ui/c_mac_sel_menu_dlg.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>

namespace vel {

class PopupCascade;

class CSubMenuDlg : public QWidget {
    Q_OBJECT
public:
    CSubMenuDlg(PopupCascade& cascade, std::int32_t group, QWidget* functionMenu);

    std::int32_t group() const noexcept { return m_group; }
    std::int32_t rowCount() const noexcept { return m_rows; }
    int rowWidth() const noexcept { return m_width; }
    int rowHeight() const noexcept { return m_rowHeight; }
    // Height of the area the sub-menu keeps: its rows and the line below them.
    int areaHeight() const noexcept;
    std::int32_t hoveredRow() const noexcept { return m_hovered; }
    // The open macro list (macro groups only), or null.
    CMacSelMenuDlg* macroList() const noexcept { return m_macroList.data(); }
    // A sub-menu without rows keeps no area at all, so it is not shown.
    void showIfItHasRows();
    QImage render() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QString rowText(std::int32_t row) const;
    void updateMacroList();
    void destroyMacroList();

    PopupCascade& m_cascade;
    std::int32_t m_group;
    std::int32_t m_rows = 0;
    int m_width = 0;
    int m_rowHeight = 0;
    std::int32_t m_hovered;
    std::int32_t m_painted;
    bool m_pressed = false;
    QPointer<CMacSelMenuDlg> m_macroList;
};

} // namespace vel
