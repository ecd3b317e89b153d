// The pictures of the main window: the four pages in their normal, over and down looks, the
// main mask, the two extra lighting previews and the DPI slider knob.
#pragma once

#include "skin_set.h"
#include "skin_style.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QSize>

#include <optional>

namespace vel {

enum class Page { Main, Advanced, Macro, Lighting };

class MainWindowPictures {
public:
    static constexpr QSize kSize{1000, 680};

    explicit MainWindowPictures(const SkinSet& skins);

    // light: the colour the lighting preview shows; none draws the preview unlit.
    QImage page(Page page, Look look, std::optional<QColor> light = std::nullopt) const;
    QImage mask() const;
    QImage knob() const;

private:
    // Dark grounds under the window's captions, so each caption colour stays readable.
    void captionWells(SkinStyle& style, Page page) const;
    QPainterPath shape() const;
    void frame(QPainter& painter, SkinStyle& style, Page page, Look look) const;
    void mainPage(QPainter& painter, SkinStyle& style, Look look) const;
    void advancedPage(SkinStyle& style, Look look) const;
    void macroPage(SkinStyle& style, Look look) const;
    void lightingPage(QPainter& painter, SkinStyle& style, Look look,
                      std::optional<QColor> light) const;
    void logo(QPainter& painter, SkinStyle& style, const QRectF& r, Look look) const;
    void mouse(QPainter& painter, SkinStyle& style, const QRectF& r, Look look,
               std::optional<QColor> light, bool callouts) const;

    const SkinSet& m_skins;
};

} // namespace vel
