// The function menu: ten rows drawn from the "menu_" pictures, the first six choosing a
// function for the selected button, rows 7-10 opening a sub-menu beside the row under the
// pointer.
#pragma once

#include "ui/c_sub_menu_dlg.h"
#include "ui/skinned_popup_menu.h"

#include <cstdint>

namespace vel {

class PopupCascade;

class CMenuDlg : public SkinnedPopupMenu {
    Q_OBJECT
public:
    CMenuDlg(PopupCascade& cascade, QWidget* mainWindow);

    // The open sub-menu, or null.
    CSubMenuDlg* subMenu() const noexcept { return static_cast<CSubMenuDlg*>(childPopup()); }

protected:
    QString rowText(std::int32_t row) const override;
    void hoveredRowChanged() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace vel
