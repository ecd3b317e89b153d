// The skinned look of the context menus: item sizes measured in the menu's font, the item
// background, the highlight gradient and the two-coloured separator.
#pragma once

#include <QFontMetrics>
#include <QPalette>
#include <QProxyStyle>
#include <QString>

namespace vel {

// Measures and draws menu items the skinned way.
class VelMenuStyle : public QProxyStyle {
public:
    // Width of a separator (its text is not drawn).
    static constexpr int kCharWidth = 8;
    static constexpr int kItemHeight = 20;
    static constexpr int kSeparatorHeight = 1;
    static constexpr int kSeparatorIndent = 25;
    static constexpr int kTextIndent = 10;
    // An item is as wide as its text in the menu's font with kTextIndent on either side.
    static int itemWidth(const QFontMetrics& metrics, const QString& text);
    // The menus' colours for a small plain dialog of the window: the item background, white
    // text, and the highlight's middle colour for a selection.
    static QPalette palette();

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override;
};

} // namespace vel
