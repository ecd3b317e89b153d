/*
 * Restyles the application's own menus. Item sizes come from the text an item shows, measured in
 * its drawn font, with a fixed item height; separators take a fixed size. The panel frame and
 * margins are zero, so the items fill the menu. A plain item gets a flat background; a selected
 * one gets a framed gradient from menuGradientLine. A separator is an indented two-colour frame.
 * palette() gives colours that match, with Highlight taken from the gradient's middle line.
 */
#include "ui/vel_menu_style.h"

#include "core/skin/skin_drawing_rules.h"

#include <QPainter>
#include <QStyleOptionMenuItem>

namespace vel {
namespace {

const QColor kItemBackground(0, 120, 153);
const QColor kSeparatorTopLeft(255, 0, 0);
const QColor kSeparatorBottomRight(0, 0, 255);

} // namespace

namespace {

QString drawnText(const QString& text) {
    // Only the text before the first tab is kept, so "Open\tCtrl+O" is measured and drawn as
    // "Open".
    const auto tab = text.indexOf(QLatin1Char('\t'));
    return tab >= 0 ? text.left(tab) : text;
}

// The text as it shows with mnemonics hidden: "&x" shows as "x", "&&" as "&".
QString shownText(const QString& text) {
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A trailing '&' stays as it is: "Save && &Quit" gives "Save & Quit".
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
        }
        shown.append(text[i]);
    }
    return shown;
}

} // namespace

QPalette VelMenuStyle::palette() {
    QPalette colours;
    // Highlight uses the middle line of an item-height gradient, so it matches the middle of a
    // selected item.
    const Rgb middle = menuGradientLine(VelMenuStyle::kItemHeight, VelMenuStyle::kItemHeight / 2);
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button}) {
        colours.setColor(role, kItemBackground);
    }
    colours.setColor(QPalette::AlternateBase, kItemBackground.darker(115));
    for (const auto role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::HighlightedText}) {
        colours.setColor(role, Qt::white);
    }
    colours.setColor(QPalette::Highlight, QColor(middle.red, middle.green, middle.blue));
    return colours;
}

int VelMenuStyle::itemWidth(const QFontMetrics& metrics, const QString& text) {
    // A text 50 pixels wide gives 50 + 2 × kTextIndent.
    return kTextIndent + metrics.horizontalAdvance(shownText(drawnText(text))) + kTextIndent;
}

QSize VelMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                     const QSize& size, const QWidget* widget) const {
    if (type == CT_MenuItem) {
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            if (item->menuItemType == QStyleOptionMenuItem::Separator) {
                return {kCharWidth, kSeparatorHeight};
            }
            // Measured in the font the item is drawn with: a fixed width per character
            // clipped the texts with the fonts a desktop has.
            const QFontMetrics metrics(widget != nullptr ? widget->font() : item->font);
            return {itemWidth(metrics, item->text), kItemHeight};
        }
    }
    // Every other contents type, and a menu item without its option, goes to the base style.
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

int VelMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                              const QWidget* widget) const {
    switch (metric) {
    case PM_MenuPanelWidth:
    case PM_MenuHMargin:
    case PM_MenuVMargin:
    case PM_MenuDesktopFrameWidth:
        // With no frame or margins, item rects match the sizes computed above edge to edge.
        return 0;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

void VelMenuStyle::drawControl(ControlElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const {
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    // Only menu items are drawn here; everything else goes to the base style.
    if (element != CE_MenuItem || item == nullptr) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const QRect r = item->rect;
    painter->save();
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        // Indented on the left only; the top and left edges take one colour, the bottom and right
        // the other.
        const QRect frame = r.adjusted(kSeparatorIndent, 0, 0, 0);
        painter->setPen(kSeparatorTopLeft);
        painter->drawLine(frame.topLeft(), frame.topRight());
        painter->drawLine(frame.topLeft(), frame.bottomLeft());
        painter->setPen(kSeparatorBottomRight);
        painter->drawLine(frame.bottomLeft(), frame.bottomRight());
        painter->drawLine(frame.topRight(), frame.bottomRight());
        // The restore puts back the pen changed above, on this early return too.
        painter->restore();
        return;
    }
    const bool highlighted = (item->state & State_Selected) != 0;
    if (!highlighted) {
        painter->fillRect(r, kItemBackground);
    } else {
        // A 1-pixel frame in the current pen, then the gradient line by line inside it.
        painter->setPen(item->palette.color(QPalette::WindowText));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(r.adjusted(0, 0, -1, -1));
        const QRect inner = r.adjusted(1, 1, -1, -1);
        for (int y = 0; y < inner.height(); ++y) {
            // Each inner line gets its own colour, computed for the inner height.
            const Rgb c = menuGradientLine(inner.height(), y);
            painter->setPen(QColor(c.red, c.green, c.blue));
            painter->drawLine(inner.left(), inner.top() + y, inner.right(), inner.top() + y);
        }
    }
    painter->setPen(Qt::white);
    // Mnemonics are hidden here, matching the stripping in shownText that itemWidth measures.
    painter->drawText(r.adjusted(kTextIndent, 0, 0, 0),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextHideMnemonic,
                      drawnText(item->text));
    painter->restore();
}

} // namespace vel
