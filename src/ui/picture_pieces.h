// The parts of a skin picture a window draws from, without the rest: a page draws its over and
// down pictures only inside its controls, so only the controls' rectangles are kept.
#pragma once

#include <QImage>
#include <QRect>

#include <cstddef>
#include <utility>
#include <vector>

class QPainter;

namespace vel {

class PicturePieces {
public:
    PicturePieces() = default;
    // Cuts `rects` (in the picture's own pixels) out of `whole`; the parts outside the picture
    // and rectangles inside one already cut are left out. Pieces without transparency are kept
    // in 24 bits. A null picture gives no pieces.
    PicturePieces(const QImage& whole, std::vector<QRect> rects);
    // Pieces already cut: `cut[i]` is the part `plan[i]` of a picture of `bounds`, where `plan`
    // is `cutPlan(rects, bounds)`.
    PicturePieces(std::vector<QRect> rects, const QRect& bounds, const std::vector<QRect>& plan,
                  std::vector<QImage> cut);

    // The rectangles a picture of `bounds` is cut into for `rects`: each cut to the picture,
    // largest first, without the empty ones and those inside one cut before.
    static std::vector<QRect> cutPlan(const std::vector<QRect>& rects, const QRect& bounds);

    // Draws `area` of the picture at its own place, as drawing that part of the whole picture
    // would, as far as the pieces cover it.
    void draw(QPainter& painter, const QRect& area) const;

    // The rectangles the pieces were cut for, as asked.
    const std::vector<QRect>& rects() const noexcept { return m_rects; }
    bool isNull() const noexcept { return m_pieces.empty(); }
    // Whether drawing `area` draws all of it that lies on the picture, from one piece.
    bool covers(const QRect& area) const;
    std::size_t sizeInBytes() const noexcept;

private:
    std::vector<QRect> m_rects;
    QRect m_bounds;
    std::vector<std::pair<QRect, QImage>> m_pieces;
};

} // namespace vel
