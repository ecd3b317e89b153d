/*
 * Renders the popup pictures with QPainter: the function menu and sub-menus as stacked row bands,
 * and the warning and key capture dialogs built from SkinStyle parts placed in the rectangles
 * their SkinSet definitions give. Each dialog has one static shape method that both its picture
 * (through windowBody) and its mask (through maskOf) use, so the drawn outline and the mask line
 * up exactly. Every picture starts from blank, an opaque near-black RGB32 image. The SkinStyle
 * wraps the same painter, so direct painter drawing is bracketed by save and restore, and its pen,
 * brush and hints end with that drawing.
 */
#include "popup_pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>

namespace vel {

namespace {

// Pointer of the warning dialog: a triangle whose base spans x 26 to 54, with its apex on the
// image's top edge; the body starts kPointerHeight lower.
constexpr qreal kPointerLeft = 26;
constexpr qreal kPointerWidth = 28;
constexpr qreal kPointerHeight = 14;
// Length cut off both edges at each corner of the key capture octagon.
constexpr qreal kCut = 22;

// Warning entries: confirm, cancel, message. Key capture: key display, confirm, cancel, caption.
constexpr int kWarningConfirm = 0;
constexpr int kWarningCancel = 1;
constexpr int kWarningMessage = 2;
constexpr int kKeyDisplay = 0;
constexpr int kKeyConfirm = 1;
constexpr int kKeyCancel = 2;
constexpr int kKeyCaption = 3;

// Ground for every popup picture; RGB32 has no alpha, so whatever lies outside the drawn shape
// keeps this colour and only the mask hides it.
QImage blank(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(4, 5, 7));
    return image;
}

// Black marks the inside of shape and white the outside; antialiasing leaves grey pixels along the
// edge.
QImage maskOf(QSize size, const QPainterPath& shape) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, Qt::black);
    return image;
}

} // namespace

PopupPictures::PopupPictures(const SkinSet& skins) : m_skins(skins) {}

// Splits the height into rows equal bands by integer division: kMenuSize is 290 high with 10 rows,
// so each band is 29 pixels, and kSubMenuSize gives 288 / 12 = 24. rows must be above zero.
QImage PopupPictures::menu(QSize size, int rows, Look look) {
    QImage image = blank(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const int band = size.height() / rows;
    for (int i = 0; i < rows; ++i) {
        const QRectF r(0, i * band, size.width(), band);
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        switch (look) {
        case Look::Normal:
            g.setColorAt(0, QColor(32, 37, 47));
            g.setColorAt(1, QColor(22, 26, 33));
            break;
        case Look::Over:
            g.setColorAt(0, QColor(50, 62, 80));
            g.setColorAt(1, QColor(34, 43, 58));
            break;
        // Down runs dark to bright downwards, the opposite of the Normal and Over gradients.
        case Look::Down:
            g.setColorAt(0, QColor(0, 74, 112));
            g.setColorAt(1, QColor(0, 150, 190));
            break;
        }
        painter.fillRect(r, g);
        // A 3-pixel lip on the band's left edge, inset 3 from its top and bottom.
        const QColor lip = look == Look::Normal
                               ? QColor(70, 78, 96)
                               : (look == Look::Over ? SkinStyle::kAccent : SkinStyle::kText);
        painter.fillRect(QRectF(r.left(), r.top() + 3, 3, r.height() - 6), lip);
        painter.setPen(QPen(QColor(8, 10, 13), 1));
        // Dark separator on the band's last pixel row and a faint highlight on its first, brighter
        // when Down; the half-pixel offsets centre the 1-pixel pens on pixel rows.
        painter.drawLine(QPointF(r.left(), r.bottom() - 0.5), QPointF(r.right(), r.bottom() - 0.5));
        painter.setPen(QPen(QColor(255, 255, 255, look == Look::Down ? 40 : 14), 1));
        painter.drawLine(QPointF(r.left() + 4, r.top() + 0.5), QPointF(r.right(), r.top() + 0.5));
        if (look == Look::Over) {
            painter.setPen(QPen(QColor(0, 216, 255, 110), 1));
            painter.setBrush(Qt::NoBrush);
            // Inset half a pixel, and one pixel more at the bottom, so the outline stays clear of
            // the separator line.
            painter.drawRect(r.adjusted(0.5, 0.5, -0.5, -1.5));
        }
    }
    painter.setPen(QPen(QColor(58, 66, 82), 1));
    painter.setBrush(Qt::NoBrush);
    // Right-hand border, drawn once over all bands.
    painter.drawLine(QPointF(size.width() - 0.5, 0), QPointF(size.width() - 0.5, size.height()));
    return image;
}

// All black, which in maskOf's convention is all inside, so the menu keeps its full rectangle.
QImage PopupPictures::menuMask(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

// The body is a rounded rectangle from y = kPointerHeight to the bottom, 420×186 for kWarningSize.
// The pointer's base lies 2 pixels below the body's top edge, at y = 16, so the united path has no
// seam; its apex is at (40, 0).
QPainterPath PopupPictures::warningShape() {
    const QSizeF s = kWarningSize;
    QPainterPath body;
    body.addRoundedRect(QRectF(0, kPointerHeight, s.width(), s.height() - kPointerHeight), 14, 14);
    QPainterPath pointer;
    pointer.moveTo(kPointerLeft, kPointerHeight + 2);
    pointer.lineTo(kPointerLeft + kPointerWidth / 2, 0);
    pointer.lineTo(kPointerLeft + kPointerWidth, kPointerHeight + 2);
    pointer.closeSubpath();
    return body.united(pointer);
}

QImage PopupPictures::warningMask() {
    return maskOf(kWarningSize, warningShape());
}

QImage PopupPictures::warning(Look look) const {
    QImage image = blank(kWarningSize);
    QPainter painter(&image);
    SkinStyle style(painter);
    const QPainterPath shape = warningShape();
    style.windowBody(shape, QRectF(QPointF(0, 0), QSizeF(kWarningSize)));
    style.accentLine(QPointF(0, kPointerHeight + 3),
                     QPointF(kWarningSize.width(), kPointerHeight + 3), SkinStyle::kHot, 2);

    // The warning sign is placed from the message entry: its tip is centred on the message and 24
    // pixels above its top. The triangle is 22 wide and 19 tall, so its base stays 5 pixels above
    // the message panel drawn afterwards.
    const QRectF message = QRectF(m_skins.warning.entry(kWarningMessage));
    const QPointF tip(message.center().x(), message.top() - 24);
    QPainterPath sign;
    sign.moveTo(tip);
    sign.lineTo(tip + QPointF(11, 19));
    sign.lineTo(tip + QPointF(-11, 19));
    sign.closeSubpath();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(SkinStyle::kHot, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(60, 14, 24));
    painter.drawPath(sign);
    // Exclamation mark inside the triangle: a stroke from 6 to 12 below the tip and a dot at 16.
    painter.drawLine(tip + QPointF(0, 6), tip + QPointF(0, 12));
    painter.drawPoint(tip + QPointF(0, 16));
    painter.restore();
    style.panel(message, 8);

    // The dialog has no down picture: the over picture is its only highlight.
    style.button(QRectF(m_skins.warning.entry(kWarningConfirm)), look);
    // Cancel passes danger, so it is drawn in the hot red colours instead of the accent.
    style.button(QRectF(m_skins.warning.entry(kWarningCancel)), look, Glyph::None, true);
    return image;
}

// Octagon over the full kKeysetSize, with every corner cut kCut along both edges, traced clockwise
// from the top-left cut.
QPainterPath PopupPictures::keysetShape() {
    const qreal w = kKeysetSize.width();
    const qreal h = kKeysetSize.height();
    QPainterPath path;
    path.moveTo(kCut, 0);
    path.lineTo(w - kCut, 0);
    path.lineTo(w, kCut);
    path.lineTo(w, h - kCut);
    path.lineTo(w - kCut, h);
    path.lineTo(kCut, h);
    path.lineTo(0, h - kCut);
    path.lineTo(0, kCut);
    path.closeSubpath();
    return path;
}

QImage PopupPictures::keysetMask() {
    return maskOf(kKeysetSize, keysetShape());
}

QImage PopupPictures::keyset(Look look) const {
    QImage image = blank(kKeysetSize);
    QPainter painter(&image);
    SkinStyle style(painter);
    style.windowBody(keysetShape(), QRectF(QPointF(0, 0), QSizeF(kKeysetSize)));
    // Accent line along the top edge, only over the straight part between the two cut corners.
    style.accentLine(QPointF(kCut, 1.5), QPointF(kKeysetSize.width() - kCut, 1.5),
                     SkinStyle::kAccent, 2);
    style.heading(QRectF(m_skins.keyset.entry(kKeyCaption)), look);

    // The key display is a key cap: recessed well, raised top.
    const QRectF key = QRectF(m_skins.keyset.entry(kKeyDisplay));
    style.panel(key, 10);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The cap is inset 8 at the sides, 6 at the top and 10 at the bottom, so more of the well
    // shows below it and the cap reads as raised.
    const QRectF cap = key.adjusted(8, 6, -8, -10);
    QLinearGradient g(cap.topLeft(), cap.bottomLeft());
    // Over and Down both light the cap; only Normal stays grey.
    const bool lit = look != Look::Normal;
    g.setColorAt(0, lit ? QColor(40, 70, 92) : QColor(44, 50, 62));
    g.setColorAt(1, lit ? QColor(20, 40, 56) : QColor(28, 32, 40));
    painter.setPen(QPen(lit ? SkinStyle::kAccent : QColor(70, 78, 96), 1.4));
    painter.setBrush(g);
    painter.drawRoundedRect(cap, 8, 8);
    painter.restore();

    style.button(QRectF(m_skins.keyset.entry(kKeyConfirm)), look);
    style.button(QRectF(m_skins.keyset.entry(kKeyCancel)), look, Glyph::None, true);
    return image;
}

} // namespace vel
