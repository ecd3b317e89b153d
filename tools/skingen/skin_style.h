// The one look of every skin picture: a dark gunmetal body, cyan light for what the pointer is
// over, a lit cyan fill for what is pressed or selected. Each primitive draws a control in one
// of the three looks, inside exactly the rectangle it is given.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>

namespace vel {

enum class Look { Normal, Over, Down };

enum class Glyph {
    None,
    Minimise,
    Close,
    Import,
    Export,
    Factory,
    Record,
    Insert,
    Breathing,
    Flashing,
    Steady,
    Off
};

class SkinStyle {
public:
    explicit SkinStyle(QPainter& painter);

    static const QColor kAccent;
    static const QColor kHot;
    static const QColor kText;
    static const QColor kDimText;

    // The body of a window: gradient, fine diagonal texture, a rim; shape is the painted path.
    void windowBody(const QPainterPath& shape, const QRectF& bounds);
    // A recessed panel that groups controls.
    void panel(const QRectF& r, qreal radius = 10);
    // A strip of light under a title area.
    void accentLine(const QPointF& from, const QPointF& to, const QColor& colour, qreal width);

    void button(const QRectF& r, Look look, Glyph glyph = Glyph::None, bool danger = false);
    void iconTile(const QRectF& r, Look look, Glyph glyph);
    void tab(const QRectF& r, Look look);
    void badge(const QRectF& r, Look look, const QString& text, bool round);
    void heading(const QRectF& r, Look look);
    void valueBox(const QRectF& r, Look look);
    // Bars and slider: Normal and Over are the empty groove, Down the lit fill.
    void track(const QRectF& r, Look look, int ticks);
    void toggle(const QRectF& r, Look look);
    void radio(const QRectF& r, Look look, const QString& label);
    void swatchFrame(const QRectF& r, Look look);
    void checkButton(const QRectF& r, Look look);
    void row(const QRectF& r, Look look);
    void modeTile(const QRectF& r, Look look, Glyph glyph);
    void text(const QRectF& r, const QString& text, const QColor& colour, qreal pixelSize,
              bool bold, Qt::Alignment align = Qt::AlignCenter);
    void glyph(const QRectF& r, Glyph glyph, const QColor& colour);
    // The dark ground under a caption the program writes: the control's look shows around it,
    // and white, red and cyan captions keep a contrast of 4.5:1 or more in every look.
    // leftMargin keeps a glyph at the control's left edge clear (negative: the usual margin).
    void captionWell(const QRectF& r, qreal leftMargin = -1);

private:
    void plate(const QRectF& r, qreal radius, Look look, bool danger);

    QPainter& m_painter;
};

} // namespace vel
