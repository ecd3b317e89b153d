// A function sub-menu beside the function menu: the device functions (group 7), the media
// functions (8), the macro groups (9, each row opening its macro list) or the built-in macros
// (10), drawn from the "advanced menu_" pictures.
#pragma once

#include "ui/c_mac_sel_menu_dlg.h"
#include "ui/skinned_popup_menu.h"

#include <cstdint>

namespace vel {

class PopupCascade;

class CSubMenuDlg : public SkinnedPopupMenu {
    Q_OBJECT
public:
    CSubMenuDlg(PopupCascade& cascade, std::int32_t group, QWidget* functionMenu);

    std::int32_t group() const noexcept { return m_group; }
    // The open macro list (macro groups only), or null.
    CMacSelMenuDlg* macroList() const noexcept {
        return static_cast<CMacSelMenuDlg*>(childPopup());
    }

protected:
    QString rowText(std::int32_t row) const override;
    void hoveredRowChanged() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::int32_t m_group;
};

} // namespace vel
