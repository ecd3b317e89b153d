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

    // Draws `area` of the picture at its own place, as drawing that part of the whole picture
    // would, as far as the pieces cover it.
    void draw(QPainter& painter, const QRect& area) const;

    // The rectangles the pieces were cut for, as asked.
    const std::vector<QRect>& rects() const noexcept { return m_rects; }
    bool isNull() const noexcept { return m_pieces.empty(); }
    std::size_t sizeInBytes() const noexcept;

private:
    std::vector<QRect> m_rects;
    std::vector<std::pair<QRect, QImage>> m_pieces;
};

} // namespace vel
