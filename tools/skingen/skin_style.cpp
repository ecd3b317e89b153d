/*
 * Draws the skin's controls onto one QPainter held by reference. Each method paints one part
 * inside a given rectangle, in the Normal, Over or Down variant chosen by Look. The drawing
 * methods bracket their pen and brush changes with save and restore, so callers can mix style
 * calls with their own painting in any order. plate is the common base that button, iconTile,
 * radio, checkButton and modeTile draw first; they then add a glyph or label on top through glyph
 * and text.
 */
#include "skin_style.h"

#include <QFont>
#include <QLinearGradient>
#include <QPen>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>

namespace vel {

const QColor SkinStyle::kAccent(0, 216, 255);
const QColor SkinStyle::kHot(255, 46, 84);
const QColor SkinStyle::kText(235, 240, 248);
const QColor SkinStyle::kDimText(120, 132, 150);

namespace {

const QColor kBodyTop(27, 31, 40);
const QColor kBodyBottom(11, 13, 18);
const QColor kRim(58, 66, 82);
const QColor kPlateTop(40, 46, 58);
const QColor kPlateBottom(27, 31, 40);
const QColor kOverTop(48, 60, 78);
const QColor kOverBottom(31, 40, 54);
const QColor kDownTop(0, 156, 196);
const QColor kDownBottom(0, 74, 112);
const QColor kGroove(9, 11, 15);

QColor withAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

QLinearGradient vertical(const QRectF& r, const QColor& top, const QColor& bottom) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

} // namespace

// These hints are set outside any save, so they stay on the painter after this object is gone.
SkinStyle::SkinStyle(QPainter& painter) : m_painter(painter) {
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setRenderHint(QPainter::TextAntialiasing);
}

// Fills shape with the body gradient over bounds, hatches it with faint 45° lines clipped to the
// shape, then strokes the rim with clipping off, so the whole 2-pixel outline shows, half of it
// outside the shape.
void SkinStyle::windowBody(const QPainterPath& shape, const QRectF& bounds) {
    m_painter.save();
    m_painter.fillPath(shape, vertical(bounds, kBodyTop, kBodyBottom));
    m_painter.setClipPath(shape);
    m_painter.setPen(QPen(QColor(255, 255, 255, 7), 1));
    // Lines run from the bottom up to the right across the full height, every 6 pixels. Starting
    // one height left of bounds lets them reach the lower-left corner; for 420×200 bounds, x goes
    // from −200 up to 418.
    for (qreal x = bounds.left() - bounds.height(); x < bounds.right(); x += 6) {
        m_painter.drawLine(QPointF(x, bounds.bottom()), QPointF(x + bounds.height(), bounds.top()));
    }
    m_painter.setClipping(false);
    m_painter.setPen(QPen(kRim, 2));
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawPath(shape);
    m_painter.restore();
}

// Recessed, slightly translucent field; the half-pixel inset centres the 1-pixel outline on whole
// pixels inside r.
void SkinStyle::panel(const QRectF& r, qreal radius) {
    m_painter.save();
    m_painter.setPen(QPen(QColor(44, 50, 63), 1));
    m_painter.setBrush(vertical(r, QColor(16, 19, 25, 235), QColor(20, 24, 31, 235)));
    m_painter.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    m_painter.setPen(QPen(QColor(0, 0, 0, 120), 1));
    // Inner shadow 1.5 below the top, inset by radius so it stays on the straight part of the
    // edge.
    m_painter.drawLine(r.topLeft() + QPointF(radius, 1.5), r.topRight() + QPointF(-radius, 1.5));
    m_painter.restore();
}

// The line fades in over its first fifth and out over its last fifth; FlatCap makes it end exactly
// at from and to.
void SkinStyle::accentLine(const QPointF& from, const QPointF& to, const QColor& colour,
                           qreal width) {
    m_painter.save();
    QLinearGradient g(from, to);
    g.setColorAt(0, withAlpha(colour, 0));
    g.setColorAt(0.2, colour);
    g.setColorAt(0.8, colour);
    g.setColorAt(1, withAlpha(colour, 0));
    m_painter.setPen(QPen(QBrush(g), width, Qt::SolidLine, Qt::FlatCap));
    m_painter.drawLine(from, to);
    m_painter.restore();
}

void SkinStyle::plate(const QRectF& r, qreal radius, Look look, bool danger) {
    const QColor light = danger ? kHot : kAccent;
    // The 1.5-pixel inset keeps the 3-pixel Over halo exactly within r.
    const QRectF inner = r.adjusted(1.5, 1.5, -1.5, -1.5);
    m_painter.save();
    switch (look) {
    case Look::Normal:
        m_painter.setPen(QPen(kRim, 1));
        m_painter.setBrush(vertical(inner, kPlateTop, kPlateBottom));
        m_painter.drawRoundedRect(inner, radius, radius);
        m_painter.setPen(QPen(QColor(255, 255, 255, 22), 1));
        m_painter.drawLine(inner.topLeft() + QPointF(radius, 1),
                           inner.topRight() + QPointF(-radius, 1));
        break;
    case Look::Over:
        m_painter.setPen(QPen(withAlpha(light, 70), 3));
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRoundedRect(inner, radius, radius);
        m_painter.setPen(QPen(light, 1.4));
        m_painter.setBrush(vertical(inner, kOverTop, kOverBottom));
        m_painter.drawRoundedRect(inner, radius, radius);
        break;
    case Look::Down: {
        m_painter.setPen(QPen(light, 1.4));
        const QColor top = danger ? QColor(200, 30, 60) : kDownTop;
        const QColor bottom = danger ? QColor(110, 10, 30) : kDownBottom;
        m_painter.setBrush(vertical(inner, bottom, top));
        m_painter.drawRoundedRect(inner, radius, radius);
        m_painter.setPen(QPen(QColor(0, 0, 0, 90), 2));
        m_painter.drawLine(inner.topLeft() + QPointF(radius, 2),
                           inner.topRight() + QPointF(-radius, 2));
        break;
    }
    }
    m_painter.restore();
}

// The glyph box is half the shorter side and centred: a 40×24 button gets a 12×12 glyph. The glyph
// is dim only when Normal.
void SkinStyle::button(const QRectF& r, Look look, Glyph g, bool danger) {
    plate(r, 6, look, danger);
    if (g != Glyph::None) {
        const qreal side = std::min(r.width(), r.height()) * 0.5;
        const QRectF box(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
        glyph(box, g, look == Look::Normal ? kDimText : kText);
    }
}

// The glyph is larger than on button, 56% of the shorter side, and takes the accent when Over.
void SkinStyle::iconTile(const QRectF& r, Look look, Glyph g) {
    plate(r, 8, look, false);
    const qreal side = std::min(r.width(), r.height()) * 0.56;
    const QRectF box(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    glyph(box, g, look == Look::Normal ? kDimText : (look == Look::Over ? kAccent : kText));
}

// A parallelogram leaning right: the top edge starts slant in from the left and the bottom edge
// ends slant in from the right, all 1 pixel inside r. The bar along the bottom stops slant + 4
// short of the right so it stays inside the slanted edge; it is 4 pixels thick when Down and 2
// otherwise.
void SkinStyle::tab(const QRectF& r, Look look) {
    const qreal slant = 14;
    QPainterPath path;
    path.moveTo(r.left() + slant, r.top() + 1);
    path.lineTo(r.right() - 1, r.top() + 1);
    path.lineTo(r.right() - slant, r.bottom() - 1);
    path.lineTo(r.left() + 1, r.bottom() - 1);
    path.closeSubpath();
    m_painter.save();
    switch (look) {
    case Look::Normal:
        m_painter.setPen(QPen(kRim, 1));
        m_painter.setBrush(vertical(r, kPlateTop, kPlateBottom));
        break;
    case Look::Over:
        m_painter.setPen(QPen(kAccent, 1.4));
        m_painter.setBrush(vertical(r, kOverTop, kOverBottom));
        break;
    case Look::Down:
        m_painter.setPen(QPen(kAccent, 1.4));
        m_painter.setBrush(vertical(r, kDownBottom, kDownTop));
        break;
    }
    m_painter.drawPath(path);
    const QColor bar = look == Look::Normal ? QColor(70, 78, 96) : kAccent;
    m_painter.setPen(QPen(bar, look == Look::Down ? 4 : 2, Qt::SolidLine, Qt::FlatCap));
    m_painter.drawLine(QPointF(r.left() + 8, r.bottom() - 3),
                       QPointF(r.right() - slant - 4, r.bottom() - 3));
    m_painter.restore();
}

// round gives a circle; otherwise an octagon whose corners are cut by 22% of the inner width. The
// label is drawn after restore, bold at half the inner height.
void SkinStyle::badge(const QRectF& r, Look look, const QString& label, bool round) {
    m_painter.save();
    const QRectF inner = r.adjusted(2, 2, -2, -2);
    QPainterPath path;
    if (round) {
        path.addEllipse(inner);
    } else {
        const qreal c = inner.width() * 0.22;
        path.moveTo(inner.left() + c, inner.top());
        path.lineTo(inner.right() - c, inner.top());
        path.lineTo(inner.right(), inner.top() + c);
        path.lineTo(inner.right(), inner.bottom() - c);
        path.lineTo(inner.right() - c, inner.bottom());
        path.lineTo(inner.left() + c, inner.bottom());
        path.lineTo(inner.left(), inner.bottom() - c);
        path.lineTo(inner.left(), inner.top() + c);
        path.closeSubpath();
    }
    QColor numberColour = kDimText;
    switch (look) {
    case Look::Normal:
        m_painter.setPen(QPen(kRim, 1.5));
        m_painter.setBrush(vertical(inner, kPlateTop, kPlateBottom));
        break;
    case Look::Over:
        // A wide translucent stroke goes down first as a halo; the final drawPath then lays the
        // fill and the sharp 2-pixel outline over it.
        m_painter.setPen(QPen(withAlpha(kAccent, 70), 5));
        m_painter.drawPath(path);
        m_painter.setPen(QPen(kAccent, 2));
        m_painter.setBrush(vertical(inner, kOverTop, kOverBottom));
        numberColour = kAccent;
        break;
    case Look::Down:
        m_painter.setPen(QPen(kAccent, 2));
        m_painter.setBrush(vertical(inner, kDownTop, kDownBottom));
        numberColour = kText;
        break;
    }
    m_painter.drawPath(path);
    m_painter.restore();
    text(inner, label, numberColour, inner.height() * 0.5, true);
}

// Caption marker: a 3-pixel tick on the left and a fading underline one pixel above the bottom, 2
// wide only when Down.
void SkinStyle::heading(const QRectF& r, Look look) {
    m_painter.save();
    if (look != Look::Normal) {
        // A band of light that fades to the right behind the caption.
        QLinearGradient band(r.topLeft(), r.topRight());
        band.setColorAt(0, look == Look::Down ? QColor(0, 150, 196, 170) : QColor(0, 216, 255, 80));
        band.setColorAt(1, QColor(0, 216, 255, 0));
        m_painter.fillRect(r.adjusted(3, 1, 0, -2), band);
    }
    const QColor tick = look == Look::Down ? kAccent : (look == Look::Over ? kText : kHot);
    m_painter.fillRect(QRectF(r.left(), r.top() + 4, 3, r.height() - 8), tick);
    const QColor line = look == Look::Normal
                            ? QColor(52, 60, 76)
                            : (look == Look::Over ? QColor(90, 104, 128) : kAccent);
    accentLine(QPointF(r.left() + 6, r.bottom() - 1), QPointF(r.right(), r.bottom() - 1), line,
               look == Look::Down ? 2 : 1);
    m_painter.restore();
}

// Sunken field. Down thickens the edge and adds a 2-pixel accent bar 3 above the bottom, inset 6
// at each side.
void SkinStyle::valueBox(const QRectF& r, Look look) {
    m_painter.save();
    const QRectF inner = r.adjusted(1.5, 1.5, -1.5, -1.5);
    m_painter.setBrush(vertical(inner, kGroove, QColor(20, 24, 31)));
    const QColor edge =
        look == Look::Normal ? kRim : (look == Look::Over ? withAlpha(kAccent, 150) : kAccent);
    m_painter.setPen(QPen(edge, look == Look::Down ? 1.6 : 1));
    m_painter.drawRoundedRect(inner, 4, 4);
    if (look == Look::Down) {
        m_painter.fillRect(QRectF(inner.left() + 6, inner.bottom() - 3, inner.width() - 12, 2),
                           kAccent);
    }
    m_painter.restore();
}

// Rounded groove, fully round at the ends because the radius is half the height. Down fills it
// with a three-stop gradient and a highlight over the top 30%; otherwise it stays a dark groove
// whose edge is lit when Over.
void SkinStyle::track(const QRectF& r, Look look, int ticks) {
    m_painter.save();
    const qreal radius = r.height() / 2;
    if (look == Look::Down) {
        QLinearGradient g(r.topLeft(), r.topRight());
        g.setColorAt(0, QColor(0, 110, 170));
        g.setColorAt(0.6, kAccent);
        g.setColorAt(1, QColor(140, 90, 255));
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(g);
        m_painter.drawRoundedRect(r.adjusted(1, 1, -1, -1), radius, radius);
        m_painter.setBrush(QColor(255, 255, 255, 60));
        m_painter.drawRoundedRect(
            QRectF(r.left() + 3, r.top() + 3, r.width() - 6, r.height() * 0.3), radius / 2,
            radius / 2);
    } else {
        m_painter.setPen(QPen(look == Look::Over ? kAccent : kRim, look == Look::Over ? 1.4 : 1));
        m_painter.setBrush(vertical(r, kGroove, QColor(22, 26, 33)));
        m_painter.drawRoundedRect(r.adjusted(1, 1, -1, -1), radius, radius);
    }
    // ticks splits the track into that many equal parts, with ticks − 1 marks over the middle 40%
    // of the height; 0 or 1 draws none. For width 200 and ticks 4, the marks are 50, 100 and 150
    // from the left.
    if (ticks > 1) {
        m_painter.setPen(QPen(look == Look::Down ? QColor(0, 40, 60, 160) : QColor(70, 80, 98), 1));
        for (int i = 1; i < ticks; ++i) {
            const qreal x = r.left() + r.width() * i / ticks;
            m_painter.drawLine(QPointF(x, r.top() + r.height() * 0.3),
                               QPointF(x, r.bottom() - r.height() * 0.3));
        }
    }
    m_painter.restore();
}

// Only Down counts as on: the knob moves to the right and turns white. The knob is a circle 6
// smaller than the inner height, so it keeps 3 pixels from the edges.
void SkinStyle::toggle(const QRectF& r, Look look) {
    m_painter.save();
    const QRectF inner = r.adjusted(2, 2, -2, -2);
    const qreal radius = inner.height() / 2;
    const bool on = look == Look::Down;
    m_painter.setPen(QPen(look == Look::Normal ? kRim : kAccent, 1.4));
    m_painter.setBrush(on ? QBrush(vertical(inner, kDownTop, kDownBottom))
                          : QBrush(vertical(inner, kGroove, QColor(26, 30, 38))));
    m_painter.drawRoundedRect(inner, radius, radius);
    const qreal knob = inner.height() - 6;
    const qreal x = on ? inner.right() - knob - 3 : inner.left() + 3;
    const QRectF k(x, inner.top() + 3, knob, knob);
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(on ? kText
                          : (look == Look::Over ? QColor(150, 200, 220) : QColor(90, 100, 118)));
    m_painter.drawEllipse(k);
    m_painter.restore();
}

// Plate with a ring 42% of the height, 12 from the left edge, filled with a dot half its size when
// Down. The label starts 6 past the ring and ends 6 short of the right edge.
void SkinStyle::radio(const QRectF& r, Look look, const QString& label) {
    plate(r, 6, look, false);
    m_painter.save();
    const qreal d = r.height() * 0.42;
    const QRectF dot(r.left() + 12, r.center().y() - d / 2, d, d);
    m_painter.setPen(QPen(look == Look::Normal ? kDimText : kAccent, 1.6));
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawEllipse(dot);
    if (look == Look::Down) {
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(kText);
        m_painter.drawEllipse(dot.adjusted(d * 0.25, d * 0.25, -d * 0.25, -d * 0.25));
    }
    m_painter.restore();
    text(QRectF(dot.right() + 6, r.top(), r.right() - dot.right() - 12, r.height()), label,
         look == Look::Normal ? kDimText : kText, r.height() * 0.4, true);
}

// Only the frame: the inside gets the groove colour, and the edge is 1 wide when Normal and 2
// otherwise.
void SkinStyle::swatchFrame(const QRectF& r, Look look) {
    m_painter.save();
    m_painter.setPen(QPen(look == Look::Normal ? kRim : (look == Look::Over ? kText : kAccent),
                          look == Look::Normal ? 1 : 2));
    m_painter.setBrush(kGroove);
    m_painter.drawRoundedRect(r.adjusted(1, 1, -1, -1), 4, 4);
    m_painter.restore();
}

// Plate with a box 44% of the height, 10 from the left edge; Down adds a two-stroke tick inside
// the box.
void SkinStyle::checkButton(const QRectF& r, Look look) {
    plate(r, 6, look, false);
    m_painter.save();
    const qreal d = r.height() * 0.44;
    const QRectF box(r.left() + 10, r.center().y() - d / 2, d, d);
    m_painter.setPen(QPen(look == Look::Normal ? kDimText : kAccent, 1.6));
    m_painter.setBrush(kGroove);
    m_painter.drawRoundedRect(box, 3, 3);
    if (look == Look::Down) {
        QPainterPath tick;
        tick.moveTo(box.left() + d * 0.2, box.top() + d * 0.55);
        tick.lineTo(box.left() + d * 0.42, box.top() + d * 0.78);
        tick.lineTo(box.left() + d * 0.82, box.top() + d * 0.24);
        m_painter.setPen(QPen(kAccent, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawPath(tick);
    }
    m_painter.restore();
}

// List row with a hot outline and reddish fill when Over and an accent look when Down. It has a
// lip bar inset 6 on the left and a right-pointing chevron 16 from the right edge.
void SkinStyle::row(const QRectF& r, Look look) {
    m_painter.save();
    const QRectF inner = r.adjusted(1, 2, -1, -2);
    switch (look) {
    case Look::Normal:
        m_painter.setPen(QPen(QColor(44, 50, 63), 1));
        m_painter.setBrush(vertical(inner, QColor(30, 35, 45), QColor(22, 26, 34)));
        break;
    case Look::Over:
        m_painter.setPen(QPen(withAlpha(kHot, 200), 1.2));
        m_painter.setBrush(vertical(inner, QColor(48, 40, 52), QColor(32, 28, 38)));
        break;
    case Look::Down:
        m_painter.setPen(QPen(kAccent, 1.4));
        m_painter.setBrush(vertical(inner, kDownBottom, QColor(0, 120, 160)));
        break;
    }
    m_painter.drawRoundedRect(inner, 5, 5);
    const QColor lip =
        look == Look::Normal ? QColor(70, 78, 96) : (look == Look::Over ? kHot : kText);
    m_painter.fillRect(QRectF(inner.left() + 6, inner.top() + 6, 3, inner.height() - 12), lip);
    m_painter.setPen(QPen(look == Look::Normal ? QColor(70, 78, 96) : kText, 1.6));
    const QPointF c(inner.right() - 16, inner.center().y());
    m_painter.drawLine(c + QPointF(-4, -4), c);
    m_painter.drawLine(c + QPointF(-4, 4), c);
    m_painter.restore();
}

// Like iconTile, but the glyph sits 14 from the left edge and is sized from the height alone.
void SkinStyle::modeTile(const QRectF& r, Look look, Glyph g) {
    plate(r, 8, look, false);
    const qreal side = r.height() * 0.56;
    const QRectF box(r.left() + 14, r.center().y() - side / 2, side, side);
    glyph(box, g, look == Look::Normal ? kDimText : (look == Look::Over ? kAccent : kText));
}

// Dark rounded ground, centred vertically in r. The right margin is always 12% of the width,
// rounded; a negative leftMargin uses that same margin on the left. The height is r's height less
// 4, at most 22. For r 200×30 and leftMargin −1, the well is 152×22 and starts 24 in.
void SkinStyle::captionWell(const QRectF& r, qreal leftMargin) {
    const qreal margin = std::round(r.width() * 0.12);
    const qreal left = leftMargin < 0 ? margin : leftMargin;
    const qreal height = std::min(r.height() - 4, 22.0);
    const QRectF well(r.left() + left, r.center().y() - height / 2, r.width() - left - margin,
                      height);
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(QColor(6, 7, 10));
    m_painter.drawRoundedRect(well, 4, 4);
    m_painter.restore();
}

// pixelSize is rounded and never goes below 1; align goes to drawText as its flags.
void SkinStyle::text(const QRectF& r, const QString& label, const QColor& colour, qreal pixelSize,
                     bool bold, Qt::Alignment align) {
    m_painter.save();
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    font.setBold(bold);
    m_painter.setFont(font);
    m_painter.setPen(colour);
    m_painter.drawText(r, static_cast<int>(align), label);
    m_painter.restore();
}

void SkinStyle::glyph(const QRectF& r, Glyph g, const QColor& colour) {
    m_painter.save();
    // The pen grows with the box: a tenth of its width, but at least 1.6.
    QPen pen(colour, std::max<qreal>(1.6, r.width() / 10), Qt::SolidLine, Qt::RoundCap,
             Qt::RoundJoin);
    m_painter.setPen(pen);
    m_painter.setBrush(Qt::NoBrush);
    const qreal w = r.width();
    const qreal h = r.height();
    const QPointF o = r.topLeft();
    // p maps fractions of the box to points, so every glyph scales with r.
    auto p = [&](qreal fx, qreal fy) { return o + QPointF(fx * w, fy * h); };
    switch (g) {
    case Glyph::None:
        break;
    case Glyph::Minimise:
        m_painter.drawLine(p(0.15, 0.75), p(0.85, 0.75));
        break;
    case Glyph::Close:
        m_painter.drawLine(p(0.2, 0.2), p(0.8, 0.8));
        m_painter.drawLine(p(0.8, 0.2), p(0.2, 0.8));
        break;
    case Glyph::Import:
    // Import and Export share the tray and the shaft; only the arrow head flips. It is at the
    // bottom, pointing down, for Import and at the top, pointing up, for Export.
    case Glyph::Export: {
        m_painter.drawPolyline(
            std::array{p(0.1, 0.55), p(0.1, 0.9), p(0.9, 0.9), p(0.9, 0.55)}.data(), 4);
        const bool in = g == Glyph::Import;
        m_painter.drawLine(p(0.5, 0.08), p(0.5, 0.68));
        const qreal tip = in ? 0.68 : 0.08;
        const qreal back = in ? 0.46 : 0.3;
        m_painter.drawLine(p(0.5, tip), p(0.3, back));
        m_painter.drawLine(p(0.5, tip), p(0.7, back));
        break;
    }
    case Glyph::Factory:
        // Qt takes arc angles in sixteenths of a degree: the arc starts at 60° and runs 280°,
        // leaving a gap at the upper right where the short corner stroke sits.
        m_painter.drawArc(QRectF(p(0.1, 0.1), p(0.9, 0.9)), 60 * 16, 280 * 16);
        m_painter.drawLine(p(0.72, 0.1), p(0.72, 0.32));
        m_painter.drawLine(p(0.72, 0.32), p(0.5, 0.32));
        break;
    case Glyph::Record:
        m_painter.setBrush(colour);
        m_painter.drawEllipse(QRectF(p(0.2, 0.2), p(0.8, 0.8)));
        break;
    case Glyph::Insert:
        m_painter.drawLine(p(0.5, 0.15), p(0.5, 0.85));
        m_painter.drawLine(p(0.15, 0.5), p(0.85, 0.5));
        break;
    case Glyph::Breathing: {
        QPainterPath wave;
        wave.moveTo(p(0.0, 0.5));
        // One wave period across the full width, rising first and then falling.
        wave.cubicTo(p(0.17, 0.0), p(0.33, 0.0), p(0.5, 0.5));
        wave.cubicTo(p(0.67, 1.0), p(0.83, 1.0), p(1.0, 0.5));
        m_painter.drawPath(wave);
        break;
    }
    case Glyph::Flashing:
        m_painter.setBrush(colour);
        // Six-point zigzag polygon, filled with the glyph colour.
        m_painter.drawPolygon(std::array{p(0.6, 0.0), p(0.2, 0.55), p(0.48, 0.55), p(0.38, 1.0),
                                         p(0.82, 0.4), p(0.54, 0.4)}
                                  .data(),
                              6);
        break;
    case Glyph::Steady:
        m_painter.drawEllipse(QRectF(p(0.25, 0.25), p(0.75, 0.75)));
        // Eight rays, one every 45°, running from radius 0.36 to 0.48 of the box around a ring of
        // radius 0.25.
        for (int i = 0; i < 8; ++i) {
            const qreal a = i * 3.14159265 / 4;
            m_painter.drawLine(p(0.5 + 0.36 * std::cos(a), 0.5 + 0.36 * std::sin(a)),
                               p(0.5 + 0.48 * std::cos(a), 0.5 + 0.48 * std::sin(a)));
        }
        break;
    case Glyph::Off:
        // Circle crossed by a diagonal from the lower left to the upper right.
        m_painter.drawEllipse(QRectF(p(0.1, 0.1), p(0.9, 0.9)));
        m_painter.drawLine(p(0.24, 0.76), p(0.76, 0.24));
        break;
    }
    m_painter.restore();
}

} // namespace vel
