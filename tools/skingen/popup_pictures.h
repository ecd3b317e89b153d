// The pictures of the popups and small dialogs: the function menu and its sub-menus (equal row
// bands), the warning dialog and the key capture dialog with their shaped masks.
#pragma once

#include "skin_set.h"
#include "skin_style.h"

#include <QImage>
#include <QPainterPath>
#include <QSize>

namespace vel {

class PopupPictures {
public:
    // Rows of the function menu and of the sub-menus; the program takes the row height as the
    // mask height divided by these, so the heights are whole multiples.
    static constexpr int kMenuRows = 10;
    static constexpr int kSubMenuRows = 12;
    static constexpr QSize kMenuSize{200, 29 * kMenuRows};
    static constexpr QSize kSubMenuSize{220, 24 * kSubMenuRows};
    static constexpr QSize kWarningSize{420, 200};
    static constexpr QSize kKeysetSize{400, 240};

    explicit PopupPictures(const SkinSet& skins);

    static QImage menu(QSize size, int rows, Look look);
    static QImage menuMask(QSize size);
    QImage warning(Look look) const;
    static QImage warningMask();
    QImage keyset(Look look) const;
    static QImage keysetMask();

private:
    static QPainterPath warningShape();
    static QPainterPath keysetShape();

    const SkinSet& m_skins;
};

} // namespace vel
