#include "ui/skin_image.h"

#include "core/settings/data_file.h"
#include "core/skin/mask_runs.h"
#include "core/skin/skin_drawing_rules.h"

#include <QFile>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <span>
#include <vector>

namespace vel {

QImage loadSkinImage(const std::filesystem::path& skinFolder, const QString& fileName) {
    const std::filesystem::path path = skinFolder / fileName.toStdU16String();
    // Pictures may be larger than data files, but a FIFO or device would block the decoder.
    const DataFileState state = statDataFile(path).state;
    if (state != DataFileState::Regular && state != DataFileState::TooLarge) {
        return {};
    }
    QImage image;
    if (!image.load(QString::fromStdU16String(path.u16string()))) {
        return {};
    }
    return image;
}

std::optional<QByteArray> readSkinPictureFile(const std::filesystem::path& skinFolder,
                                              const QString& fileName) {
    const std::filesystem::path path = skinFolder / fileName.toStdU16String();
    const DataFileState state = statDataFile(path).state;
    if (state != DataFileState::Regular && state != DataFileState::TooLarge) {
        return std::nullopt;
    }
    QFile file(QString::fromStdU16String(path.u16string()));
    // A file larger than any skin picture is left to the general reader, which streams it.
    constexpr qint64 kMaxReadBytes = qint64{64} * 1024 * 1024;
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxReadBytes) {
        return std::nullopt;
    }
    return file.readAll();
}

QImage compactSkinImage(const QImage& image) {
    if (image.isNull() || image.hasAlphaChannel() || image.depth() != 32) {
        return image;
    }
    return image.convertToFormat(QImage::Format_RGB888);
}

MaskRegion buildMaskRegion(const QImage& mask) {
    MaskRegion out;
    if (mask.isNull()) {
        return out;
    }
    const QImage rgb = mask.convertToFormat(QImage::Format_RGB32);
    out.width = rgb.width();
    out.height = rgb.height();
    // RGB32 rows are 4-byte pixels with no padding.
    const auto* bits = reinterpret_cast<const std::uint32_t*>(rgb.constBits());
    const std::span<const std::uint32_t> pixels(bits, static_cast<std::size_t>(out.width) *
                                                          static_cast<std::size_t>(out.height));
    const std::vector<MaskRun> runs = keptMaskRuns(pixels, out.width, out.height);
    // Rows with the same runs as the row above extend that band downwards, so a mostly
    // rectangular mask becomes a few bands instead of one rectangle per row.
    std::vector<QRect> rects;
    rects.reserve(runs.size());
    std::size_t bandStart = 0; // first rectangle of the previous row's band
    std::size_t i = 0;
    while (i < runs.size()) {
        std::size_t end = i;
        while (end < runs.size() && runs[end].y == runs[i].y) {
            ++end;
        }
        const std::size_t prevCount = rects.size() - bandStart;
        bool same =
            prevCount == end - i && !rects.empty() && rects.back().bottom() + 1 == runs[i].y;
        for (std::size_t k = 0; same && k < prevCount; ++k) {
            const QRect& r = rects[bandStart + k];
            same = r.x() == runs[i + k].x && r.width() == runs[i + k].width;
        }
        if (same) {
            for (std::size_t k = bandStart; k < rects.size(); ++k) {
                rects[k].setBottom(rects[k].bottom() + 1);
            }
        } else {
            bandStart = rects.size();
            for (std::size_t k = i; k < end; ++k) {
                rects.emplace_back(runs[k].x, runs[k].y, runs[k].width, 1);
            }
        }
        i = end;
    }
    out.region.setRects(rects.data(), static_cast<int>(rects.size()));
    return out;
}

void copyControlRect(QPainter& target, const QImage& source, const SkinRect& rect) {
    if (source.isNull() || rect.width <= 0 || rect.height <= 0) {
        return;
    }
    const QRect r = toQRect(rect);
    target.drawImage(r.topLeft(), source, r);
}

void copyControlRectLeft(QPainter& target, const QImage& source, const SkinRect& rect, int width) {
    // A value above its scale from a hand-edited file fills the bar, never past it.
    SkinRect cut = rect;
    cut.width = std::clamp(width, 0, std::max(rect.width, 0));
    copyControlRect(target, source, cut);
}

void drawCentredText(QPainter& painter, const SkinRect& rect, const QString& text,
                     const QColor& colour, const QFont& font, int dx) {
    if (text.isEmpty()) {
        return;
    }
    const QFontMetrics metrics(font);
    const int cx = metrics.horizontalAdvance(text);
    const int cy = metrics.height();
    const int x = centredTextOrigin(rect.x, rect.width, cx) + dx;
    const int y = centredTextOrigin(rect.y, rect.height, cy);
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(x, y + metrics.ascent(), text);
    painter.restore();
}

QImage premultiplyKnob(const QImage& knob) {
    if (knob.isNull()) {
        return {};
    }
    QImage image = knob.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            const int a = qAlpha(p);
            line[x] = qRgba(qRed(p) * a / 255, qGreen(p) * a / 255, qBlue(p) * a / 255, a);
        }
    }
    // The channels are now premultiplied: hand them to the painter as such.
    return image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied) ? image : QImage();
}

} // namespace vel
