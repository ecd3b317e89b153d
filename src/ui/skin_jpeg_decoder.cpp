#include "ui/skin_jpeg_decoder.h"

#include <QSysInfo>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace vel {
namespace {

// The general reader refuses pictures above this many bytes at 32 bits a pixel: the same are
// refused here, so both readers agree on what a skin can hold.
constexpr qint64 kMaxPictureBytes = qint64{256} * 1024 * 1024;
// The leading bytes of the markers that tell a picture is to be turned or colour-managed.
constexpr unsigned int kMarkerHeadBytes = 14;

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

extern "C" void leaveDecode(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

extern "C" void keepQuiet(j_common_ptr /*cinfo*/) {}

// One part to fill: its place in the picture and where its rows go.
struct PartTarget {
    int left;
    int top;
    int width;
    int bottom;
    uchar* bits;
    qsizetype stride;
};

// Rows decoded together: parts whose rows overlap or touch share a band.
struct Band {
    int top;
    int bottom;
};

// Everything a decode touches lives here, outside the function that may be left by longjmp:
// that function holds no object with a destructor.
struct Job {
    const QByteArray* data = nullptr;
    jpeg_decompress_struct cinfo{};
    ErrorManager errors{};
    // Filled by the header.
    int width = 0;
    int height = 0;
    // Set by the caller once the size is known: the whole picture ...
    QImage* whole = nullptr;
    // ... or its parts, decoded in the columns [cropLeft, cropRight) only.
    const std::vector<PartTarget>* parts = nullptr;
    const std::vector<Band>* bands = nullptr;
};

bool startsAsJpeg(const QByteArray& data) {
    return data.size() > 2 && static_cast<uchar>(data[0]) == 0xFF &&
           static_cast<uchar>(data[1]) == 0xD8;
}

bool markerStartsWith(const jpeg_saved_marker_ptr marker, const char* head, std::size_t length) {
    return marker->data_length >= length && std::memcmp(marker->data, head, length) == 0;
}

// What the general reader reads the same way: three colour components, not turned by an
// orientation tag, without a colour profile attached to the picture.
bool plainPicture(const jpeg_decompress_struct& cinfo) {
    if (cinfo.num_components != 3 ||
        (cinfo.jpeg_color_space != JCS_YCbCr && cinfo.jpeg_color_space != JCS_RGB)) {
        return false;
    }
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m != nullptr; m = m->next) {
        if ((m->marker == JPEG_APP0 + 1 && markerStartsWith(m, "Exif\0", 5)) ||
            (m->marker == JPEG_APP0 + 2 && markerStartsWith(m, "ICC_PROFILE\0", 12))) {
            return false;
        }
    }
    const qint64 bytes = qint64{cinfo.image_width} * qint64{cinfo.image_height} * 4;
    return cinfo.image_width > 0 && cinfo.image_height > 0 && bytes <= kMaxPictureBytes;
}

// Reads the header; true when the picture is one this decoder takes. Sets up the error exit:
// call only from a function that has called setjmp on job.errors.jump.
bool readHeader(Job& job) {
    jpeg_mem_src(&job.cinfo, reinterpret_cast<const unsigned char*>(job.data->constData()),
                 static_cast<unsigned long>(job.data->size()));
    jpeg_save_markers(&job.cinfo, JPEG_APP0 + 1, kMarkerHeadBytes);
    jpeg_save_markers(&job.cinfo, JPEG_APP0 + 2, kMarkerHeadBytes);
    if (jpeg_read_header(&job.cinfo, TRUE) != JPEG_HEADER_OK || !plainPicture(job.cinfo)) {
        return false;
    }
    job.width = static_cast<int>(job.cinfo.image_width);
    job.height = static_cast<int>(job.cinfo.image_height);
    // The general reader's settings: libjpeg's defaults, full size, RGB out.
    job.cinfo.out_color_space = JCS_RGB;
    return true;
}

void decodeWhole(Job& job) {
    QImage& image = *job.whole;
    jpeg_start_decompress(&job.cinfo);
    while (job.cinfo.output_scanline < job.cinfo.output_height) {
        JSAMPROW row = image.scanLine(static_cast<int>(job.cinfo.output_scanline));
        jpeg_read_scanlines(&job.cinfo, &row, 1);
    }
    jpeg_finish_decompress(&job.cinfo);
}

void decodeParts(Job& job) {
    jpeg_decompress_struct& cinfo = job.cinfo;
    const std::vector<PartTarget>& parts = *job.parts;
    jpeg_start_decompress(&cinfo);
    // Columns: the parts' span and one block column of the widest component on each side, so
    // the colour samples next to every pixel asked for are decoded as in a whole decode (at the
    // edges of a cropped decode they are repeated instead). libjpeg widens the start to a
    // block column itself.
    const int margin = DCTSIZE * cinfo.max_h_samp_factor;
    int left = job.width;
    int right = 0;
    for (const PartTarget& p : parts) {
        left = std::min(left, p.left);
        right = std::max(right, p.left + p.width);
    }
    left = std::max(0, left - margin);
    right = std::min(job.width, right + margin);
    JDIMENSION cropLeft = static_cast<JDIMENSION>(left);
    JDIMENSION cropWidth = static_cast<JDIMENSION>(right - left);
    if (cropWidth < cinfo.output_width) {
        jpeg_crop_scanline(&cinfo, &cropLeft, &cropWidth);
    }
    const JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo),
                                                      JPOOL_IMAGE, cinfo.output_width * 3, 1);
    for (const Band& band : *job.bands) {
        const auto top = static_cast<JDIMENSION>(band.top);
        if (cinfo.output_scanline < top) {
            jpeg_skip_scanlines(&cinfo, top - cinfo.output_scanline);
        }
        while (cinfo.output_scanline <= static_cast<JDIMENSION>(band.bottom)) {
            const int y = static_cast<int>(cinfo.output_scanline);
            jpeg_read_scanlines(&cinfo, row, 1);
            for (const PartTarget& p : parts) {
                if (y >= p.top && y <= p.bottom) {
                    std::memcpy(
                        p.bits + (y - p.top) * p.stride,
                        row[0] +
                            static_cast<std::ptrdiff_t>(p.left - static_cast<int>(cropLeft)) * 3,
                        static_cast<std::size_t>(p.width) * 3);
                }
            }
        }
    }
    // The rows below the last part are never decoded.
    jpeg_abort_decompress(&cinfo);
}

enum class Step { Header, Whole, Parts };

// The one function a decoding error leaves by longjmp: it holds only plain values, and every
// object with a destructor lives in `job` or in its caller.
bool run(Job& job, Step step) {
    if (setjmp(job.errors.jump) != 0) {
        return false;
    }
    switch (step) {
    case Step::Header:
        return readHeader(job);
    case Step::Whole:
        decodeWhole(job);
        return true;
    case Step::Parts:
        decodeParts(job);
        return true;
    }
    return false;
}

// A decompressor for `data`, destroyed with it.
class Decompressor {
public:
    explicit Decompressor(const QByteArray& data) {
        m_job.data = &data;
        m_job.cinfo.err = jpeg_std_error(&m_job.errors.pub);
        m_job.errors.pub.error_exit = leaveDecode;
        // Damaged data is told by the result, not on standard error.
        m_job.errors.pub.output_message = keepQuiet;
        jpeg_create_decompress(&m_job.cinfo);
    }
    ~Decompressor() { jpeg_destroy_decompress(&m_job.cinfo); }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
    Job& job() { return m_job; }

private:
    Job m_job;
};

} // namespace

std::optional<QSize> SkinJpegDecoder::size(const QByteArray& data) {
    if (!startsAsJpeg(data)) {
        return std::nullopt;
    }
    Decompressor d(data);
    if (!run(d.job(), Step::Header)) {
        return std::nullopt;
    }
    return QSize(d.job().width, d.job().height);
}

std::optional<QImage> SkinJpegDecoder::whole(const QByteArray& data, QImage::Format format) {
    if (!startsAsJpeg(data) ||
        (format != QImage::Format_RGB888 && format != QImage::Format_RGB32)) {
        return std::nullopt;
    }
    Decompressor d(data);
    Job& job = d.job();
    if (!run(job, Step::Header)) {
        return std::nullopt;
    }
    if (format == QImage::Format_RGB32) {
        // 0xffRRGGBB in the machine's byte order: libjpeg fills the fourth byte with 0xff.
        job.cinfo.out_color_space =
            QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    }
    QImage image(job.width, job.height, format);
    if (image.isNull()) {
        return std::nullopt;
    }
    job.whole = &image;
    if (!run(job, Step::Whole)) {
        return std::nullopt;
    }
    return image;
}

std::optional<std::vector<QImage>> SkinJpegDecoder::parts(const QByteArray& data,
                                                          const std::vector<QRect>& rects) {
    if (!startsAsJpeg(data)) {
        return std::nullopt;
    }
    Decompressor d(data);
    Job& job = d.job();
    if (!run(job, Step::Header)) {
        return std::nullopt;
    }
    const QRect picture(0, 0, job.width, job.height);
    std::vector<QImage> images;
    std::vector<PartTarget> targets;
    std::vector<Band> bands;
    images.reserve(rects.size());
    targets.reserve(rects.size());
    for (const QRect& r : rects) {
        if (r.isEmpty() || !picture.contains(r)) {
            return std::nullopt;
        }
        QImage& image = images.emplace_back(r.size(), QImage::Format_RGB888);
        if (image.isNull()) {
            return std::nullopt;
        }
        targets.push_back(
            {r.x(), r.y(), r.width(), r.bottom(), image.bits(), image.bytesPerLine()});
        bands.push_back({r.y(), r.bottom()});
    }
    if (targets.empty()) {
        return images;
    }
    std::sort(bands.begin(), bands.end(),
              [](const Band& a, const Band& b) { return a.top < b.top; });
    std::vector<Band> merged{bands.front()};
    for (const Band& b : bands) {
        if (b.top <= merged.back().bottom + 1) {
            merged.back().bottom = std::max(merged.back().bottom, b.bottom);
        } else {
            merged.push_back(b);
        }
    }
    job.parts = &targets;
    job.bands = &merged;
    if (!run(job, Step::Parts)) {
        return std::nullopt;
    }
    return images;
}

} // namespace vel
