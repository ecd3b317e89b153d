// The macro list of one group beside the macro groups' sub-menu: one row per macro, named in
// the macro list font; a release on a row assigns that macro to the selected button.
#pragma once

#include "ui/skinned_popup_menu.h"

#include <cstdint>

namespace vel {

class PopupCascade;

class CMacSelMenuDlg : public SkinnedPopupMenu {
    Q_OBJECT
public:
    static constexpr int kFontTenths = 100;

    CMacSelMenuDlg(PopupCascade& cascade, int groupIndex, QWidget* subMenu);

    int groupIndex() const noexcept { return m_group; }

protected:
    void drawRowTexts(QPainter& painter) const override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_group;
};

} // namespace vel
