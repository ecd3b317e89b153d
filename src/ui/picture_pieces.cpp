#include "ui/picture_pieces.h"

#include "ui/skin_image.h"

#include <QPainter>
#include <QRegion>

#include <algorithm>

namespace vel {

PicturePieces::PicturePieces(const QImage& whole, std::vector<QRect> rects)
    : m_rects(std::move(rects)) {
    if (whole.isNull()) {
        return;
    }
    std::vector<QRect> cut;
    cut.reserve(m_rects.size());
    for (const QRect& r : m_rects) {
        const QRect inside = r & whole.rect();
        if (!inside.isEmpty()) {
            cut.push_back(inside);
        }
    }
    // Largest first, so a rectangle inside another (a bar inside its track) adds nothing.
    std::stable_sort(cut.begin(), cut.end(), [](const QRect& a, const QRect& b) {
        return static_cast<long long>(a.width()) * a.height() >
               static_cast<long long>(b.width()) * b.height();
    });
    for (const QRect& r : cut) {
        const bool covered = std::any_of(m_pieces.begin(), m_pieces.end(), [&r](const auto& piece) {
            return piece.first.contains(r);
        });
        if (!covered) {
            // A copy of its own, so the whole picture is released once cut; in 24 bits where
            // the picture has no transparency.
            m_pieces.emplace_back(r, compactSkinImage(whole.copy(r)));
        }
    }
}

void PicturePieces::draw(QPainter& painter, const QRect& area) const {
    // Overlapping pieces hold the same pixels: drawn twice, an opaque piece gives the same
    // result, one with transparency would blend twice, so those are drawn once per pixel.
    const bool blends = !m_pieces.empty() && m_pieces.front().second.hasAlphaChannel();
    QRegion drawn;
    for (const auto& [rect, image] : m_pieces) {
        const QRect part = rect & area;
        if (part.isEmpty()) {
            continue;
        }
        if (!blends) {
            painter.drawImage(part.topLeft(), image, part.translated(-rect.topLeft()));
            continue;
        }
        for (const QRect& r : QRegion(part) - drawn) {
            painter.drawImage(r.topLeft(), image, r.translated(-rect.topLeft()));
        }
        drawn += part;
    }
}

std::size_t PicturePieces::sizeInBytes() const noexcept {
    std::size_t bytes = 0;
    for (const auto& piece : m_pieces) {
        bytes += static_cast<std::size_t>(piece.second.sizeInBytes());
    }
    return bytes;
}

} // namespace vel
