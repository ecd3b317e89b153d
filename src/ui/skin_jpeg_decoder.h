// Decodes the skin's JPEG pictures straight into 24-bit pictures, the whole picture or only some
// of its rectangles. Parts are read from the rows and columns they lie in: rows above, between
// and below them are skipped, columns left and right are not converted, and the decode stops
// after the last row asked for. The pixels are those the general image reader gives.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>

#include <optional>
#include <vector>

namespace vel {

class SkinJpegDecoder {
public:
    // The JPEG in `data` in Format_RGB888, or in Format_RGB32 as the general reader gives it
    // (`format`, one of the two). Nothing when the data is not a JPEG of three colour
    // components, carries an orientation or a colour profile the general reader would apply,
    // is too large or damaged: the caller then reads it the general way.
    static std::optional<QImage> whole(const QByteArray& data,
                                       QImage::Format format = QImage::Format_RGB888);

    // The rectangles `rects` of the JPEG in `data`, each in Format_RGB888, in the same order;
    // every rectangle must lie inside the picture (use `size` to cut them to it). Nothing in
    // the same cases as `whole`.
    static std::optional<std::vector<QImage>> parts(const QByteArray& data,
                                                    const std::vector<QRect>& rects);

    // The size of the JPEG in `data`, read from its header; nothing when it is not one this
    // decoder takes.
    static std::optional<QSize> size(const QByteArray& data);
};

} // namespace vel
