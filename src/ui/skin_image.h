// Pictures of the skinned windows and the drawing primitives every skinned window uses.
#pragma once

#include "core/skin/skin_rect.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRegion>
#include <QString>

#include <filesystem>
#include <optional>

class QPainter;

namespace vel {

// A JPEG or PNG from the skin folder; a null image when the file is missing or unreadable.
// Decoded at each call: windows draw through SkinPictureCache, which calls this once.
QImage loadSkinImage(const std::filesystem::path& skinFolder, const QString& fileName);

// The bytes of a picture file of the skin folder; nothing when it is missing or not a regular
// file (a FIFO or device would block the reader) or larger than a skin picture can be.
std::optional<QByteArray> readSkinPictureFile(const std::filesystem::path& skinFolder,
                                              const QString& fileName);

// The picture in 24 bits a pixel where it has no transparency (the decoder gives 32), the same
// pixels in three quarters of the memory; other pictures as they are.
QImage compactSkinImage(const QImage& image);

struct MaskRegion {
    QRegion region;
    int width = 0;
    int height = 0;
};

// The window-shape region of a mask picture, built from runs of kept pixels.
MaskRegion buildMaskRegion(const QImage& mask);

// Copies `rect` of `source` onto `target` at the same position (an absent source copies
// nothing).
void copyControlRect(QPainter& target, const QImage& source, const SkinRect& rect);
// Same, cut to `width` pixels from the left of the rectangle (at most the whole rectangle).
void copyControlRectLeft(QPainter& target, const QImage& source, const SkinRect& rect, int width);

// Draws `text` centred in `rect` by the truncating rule; empty text draws nothing. The
// offsets let a caller move the text from the centre (captions moved right or down).
void drawCentredText(QPainter& painter, const SkinRect& rect, const QString& text,
                     const QColor& colour, const QFont& font, int dx = 0);

// The slider knob: colour channels premultiplied by alpha with integer division, as the
// blending of the drawing surface expects.
QImage premultiplyKnob(const QImage& knob);

inline QRect toQRect(const SkinRect& r) {
    return QRect(r.x, r.y, r.width, r.height);
}

} // namespace vel
