#include "ui/picture_pieces.h"

#include "ui/skin_image.h"

#include <QPainter>
#include <QRegion>

#include <algorithm>

namespace vel {

PicturePieces::PicturePieces(const QImage& whole, std::vector<QRect> rects)
    : m_rects(std::move(rects)), m_bounds(whole.rect()) {
    if (whole.isNull()) {
        return;
    }
    for (const QRect& r : cutPlan(m_rects, m_bounds)) {
        // A copy of its own, so the whole picture is released once cut; in 24 bits where
        // the picture has no transparency.
        m_pieces.emplace_back(r, compactSkinImage(whole.copy(r)));
    }
}

PicturePieces::PicturePieces(std::vector<QRect> rects, const QRect& bounds,
                             const std::vector<QRect>& plan, std::vector<QImage> cut)
    : m_rects(std::move(rects)), m_bounds(bounds) {
    m_pieces.reserve(plan.size());
    for (std::size_t i = 0; i < plan.size() && i < cut.size(); ++i) {
        m_pieces.emplace_back(plan[i], std::move(cut[i]));
    }
}

std::vector<QRect> PicturePieces::cutPlan(const std::vector<QRect>& rects, const QRect& bounds) {
    std::vector<QRect> cut;
    cut.reserve(rects.size());
    for (const QRect& r : rects) {
        const QRect inside = r & bounds;
        if (!inside.isEmpty()) {
            cut.push_back(inside);
        }
    }
    // Largest first, so a rectangle inside another (a bar inside its track) adds nothing.
    std::stable_sort(cut.begin(), cut.end(), [](const QRect& a, const QRect& b) {
        return static_cast<long long>(a.width()) * a.height() >
               static_cast<long long>(b.width()) * b.height();
    });
    std::vector<QRect> plan;
    plan.reserve(cut.size());
    for (const QRect& r : cut) {
        if (std::none_of(plan.begin(), plan.end(),
                         [&r](const QRect& p) { return p.contains(r); })) {
            plan.push_back(r);
        }
    }
    return plan;
}

bool PicturePieces::covers(const QRect& area) const {
    const QRect inside = area & m_bounds;
    if (inside.isEmpty()) {
        return !m_bounds.isNull();
    }
    return std::any_of(m_pieces.begin(), m_pieces.end(),
                       [&inside](const auto& piece) { return piece.first.contains(inside); });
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
