// The skin JPEGs decoded straight into 24 bits, whole or only some rectangles, give the pixels
// the general image reader gives, for every kind of JPEG the decoder takes; the others are
// left to the general reader.
#include "core/skin/skin_loader.h"
#include "ui/picture_pieces.h"
#include "ui/skin_jpeg_decoder.h"
#include "ui/skin_page_painter.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QtTest>

#include <cstdio>
#include <filesystem>
#include <vector>

#include <jpeglib.h>

using namespace vel;

namespace {

const std::filesystem::path kSkins = std::filesystem::path(VEL_DATA_BUILD_DIR) / "skins";

// Detail in every pixel, so a colour sample taken from the wrong neighbour shows.
QImage noisyPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int r = static_cast<int>((seed >> 16) & 0xff);
            image.setPixel(x, y, qRgb(r, (x * 7 + y * 3) & 0xff, (r + x * y) & 0xff));
        }
    }
    return image;
}

// Written by libjpeg with the given sampling of the luma (the chroma at 1 x 1), baseline or
// progressive, with an optional marker after the header.
QByteArray writeJpeg(const QImage& picture, int hSampling, int vSampling, bool progressive,
                     const QByteArray& app1 = {}) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = static_cast<JDIMENSION>(rgb.width());
    cinfo.image_height = static_cast<JDIMENSION>(rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 85, TRUE);
    cinfo.comp_info[0].h_samp_factor = hSampling;
    cinfo.comp_info[0].v_samp_factor = vSampling;
    if (progressive) {
        jpeg_simple_progression(&cinfo);
    }
    jpeg_start_compress(&cinfo, TRUE);
    if (!app1.isEmpty()) {
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(app1.constData()),
                          static_cast<unsigned int>(app1.size()));
    }
    while (cinfo.next_scanline < cinfo.image_height) {
        auto* row = const_cast<JSAMPLE*>(rgb.constScanLine(static_cast<int>(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray bytes(reinterpret_cast<const char*>(out), static_cast<qsizetype>(size));
    std::free(out);
    return bytes;
}

// What the window drew before: the general reader's picture, in 24 bits.
QImage generalDecode(const QByteArray& data) {
    return QImage::fromData(data, "JPG").convertToFormat(QImage::Format_RGB888);
}

QByteArray readFile(const std::filesystem::path& path) {
    QFile file(QString::fromStdString(path.string()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString describe(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class SkinJpegDecoderTest : public QObject {
    Q_OBJECT
private slots:
    void partsAreTheGeneralReadersPixels_data();
    void partsAreTheGeneralReadersPixels();
    void shippedPicturesDecodeAsBefore();
    void otherPicturesAreLeftToTheGeneralReader();
};

void SkinJpegDecoderTest::partsAreTheGeneralReadersPixels_data() {
    QTest::addColumn<int>("hSampling");
    QTest::addColumn<int>("vSampling");
    QTest::addColumn<bool>("progressive");
    QTest::addRow("4:2:0") << 2 << 2 << false;
    QTest::addRow("4:2:2") << 2 << 1 << false;
    QTest::addRow("4:4:4") << 1 << 1 << false;
    QTest::addRow("4:4:0") << 1 << 2 << false;
    QTest::addRow("4:2:0 progressive") << 2 << 2 << true;
}

void SkinJpegDecoderTest::partsAreTheGeneralReadersPixels() {
    QFETCH(int, hSampling);
    QFETCH(int, vSampling);
    QFETCH(bool, progressive);
    // A size that is no multiple of a block or of a sampled block.
    const QByteArray data = writeJpeg(noisyPicture(203, 157), hSampling, vSampling, progressive);
    const QImage expected = generalDecode(data);
    QCOMPARE(expected.size(), QSize(203, 157));

    const std::optional<QImage> whole = SkinJpegDecoder::whole(data);
    QVERIFY(whole.has_value());
    QCOMPARE(whole->format(), QImage::Format_RGB888);
    QCOMPARE(*whole, expected);
    // As the general reader gives it, 32 bits with the fourth byte set.
    QCOMPARE(SkinJpegDecoder::whole(data, QImage::Format_RGB32).value_or(QImage()),
             QImage::fromData(data, "JPG"));
    QCOMPARE(SkinJpegDecoder::size(data), std::optional<QSize>(QSize(203, 157)));

    // Odd places and sizes, on block edges and beside them, at the four edges of the picture,
    // in one row band and in bands apart, overlapping, one pixel, the whole picture.
    const std::vector<std::vector<QRect>> cases{
        {{33, 17, 45, 29}},
        {{16, 16, 16, 16}, {15, 47, 17, 1}, {32, 80, 33, 9}},
        {{0, 0, 7, 5}, {196, 0, 7, 13}, {0, 150, 11, 7}, {190, 140, 13, 17}},
        {{101, 3, 1, 1}, {5, 101, 1, 1}, {202, 156, 1, 1}},
        {{10, 20, 50, 30}, {40, 40, 70, 9}, {120, 21, 9, 120}},
        {{0, 0, 203, 157}},
        {{63, 120, 77, 37}, {1, 1, 201, 2}},
    };
    for (const std::vector<QRect>& rects : cases) {
        const std::optional<std::vector<QImage>> parts = SkinJpegDecoder::parts(data, rects);
        QVERIFY(parts.has_value());
        QCOMPARE(parts->size(), rects.size());
        for (std::size_t i = 0; i < rects.size(); ++i) {
            QCOMPARE((*parts)[i].format(), QImage::Format_RGB888);
            QVERIFY2((*parts)[i] == expected.copy(rects[i]), qPrintable(describe(rects[i])));
        }
    }
    // A rectangle reaching out of the picture is refused, not read outside it.
    QVERIFY(!SkinJpegDecoder::parts(data, {{190, 140, 14, 17}}).has_value());
    QVERIFY(!SkinJpegDecoder::parts(data, {{-1, 0, 4, 4}}).has_value());
}

void SkinJpegDecoderTest::shippedPicturesDecodeAsBefore() {
    // Every picture of the skin, whole, in both forms: the dialogs' pictures and the masks too.
    int jpegs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kSkins)) {
        if (entry.path().extension() != ".jpg") {
            continue;
        }
        ++jpegs;
        const QByteArray data = readFile(entry.path());
        const QImage expected = QImage::fromData(data, "JPG");
        const QByteArray name = QByteArray::fromStdString(entry.path().filename().string());
        QVERIFY2(!expected.isNull(), name.constData());
        QVERIFY2(SkinJpegDecoder::whole(data, QImage::Format_RGB32).value_or(QImage()) == expected,
                 name.constData());
        QVERIFY2(SkinJpegDecoder::whole(data).value_or(QImage()) ==
                     expected.convertToFormat(QImage::Format_RGB888),
                 name.constData());
    }
    QVERIFY(jpegs >= 20);
    // The pictures of the pages cut into the rectangles of every control the pages draw from
    // them, in both languages' layouts.
    std::vector<QRect> rects;
    for (int language : {0, 1}) {
        for (const auto& layout :
             {loadMainLayout(kSkins, language, {}), loadAdvancedLayout(kSkins, language, {}),
              loadMacroLayout(kSkins, language, {}), loadLightingLayout(kSkins, language, {})}) {
            QVERIFY(layout.has_value());
            for (std::size_t e = 0; e < layout->entries.size(); ++e) {
                const SkinRect r = layout->rect(e);
                rects.emplace_back(r.x, r.y, r.width, r.height);
            }
        }
    }
    QStringList names{QStringLiteral("color_normal_gray.jpg"),
                      QStringLiteral("color_over_blue.jpg")};
    for (std::uint8_t page = 0; page < 4; ++page) {
        for (const QString& name : SkinPagePainter::pagePictureNames(page)) {
            names.append(name);
        }
    }
    for (const QString& name : std::as_const(names)) {
        const QByteArray data = readFile(kSkins / name.toStdString());
        const QImage expected = generalDecode(data);
        QVERIFY2(!expected.isNull(), qPrintable(name));
        const std::vector<QRect> plan = PicturePieces::cutPlan(rects, expected.rect());
        const std::optional<std::vector<QImage>> parts = SkinJpegDecoder::parts(data, plan);
        QVERIFY2(parts.has_value(), qPrintable(name));
        for (std::size_t i = 0; i < plan.size(); ++i) {
            QVERIFY2((*parts)[i] == expected.copy(plan[i]),
                     qPrintable(name + QLatin1Char(' ') + describe(plan[i])));
        }
    }
}

void SkinJpegDecoderTest::otherPicturesAreLeftToTheGeneralReader() {
    const QImage picture = noisyPicture(40, 24);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(picture.save(&buffer, "PNG"));
    }
    QByteArray gray;
    {
        QBuffer buffer(&gray);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(picture.convertToFormat(QImage::Format_Grayscale8).save(&buffer, "JPG"));
    }
    // An orientation tag: the general reader may turn the picture.
    const QByteArray turned =
        writeJpeg(picture, 2, 2, false, QByteArray("Exif\0\0MM\0\x2a\0\0\0\x08\0\0", 16));
    const QByteArray good = writeJpeg(picture, 2, 2, false);
    const QByteArray damagedHeader = good.left(4) + QByteArray(60, '\x55') + good.mid(64);
    const QList<QPair<const char*, QByteArray>> refused{
        {"empty", QByteArray()},
        {"PNG", png},
        {"grayscale", gray},
        {"orientation tag", turned},
        {"damaged header", damagedHeader},
        {"only the start marker", good.left(2)},
    };
    for (const auto& [what, data] : refused) {
        QVERIFY2(!SkinJpegDecoder::whole(data).has_value(), what);
        QVERIFY2(!SkinJpegDecoder::parts(data, {{0, 0, 4, 4}}).has_value(), what);
        QVERIFY2(!SkinJpegDecoder::size(data).has_value(), what);
    }
    // Cut short inside the picture's data, as the general reader does: what is missing is
    // filled, nothing is read past the end.
    const QByteArray cut = good.left(good.size() * 2 / 3);
    const std::optional<QImage> partial = SkinJpegDecoder::whole(cut);
    QVERIFY(partial.has_value());
    QCOMPARE(*partial, generalDecode(cut));
}

QTEST_MAIN(SkinJpegDecoderTest)
#include "skin_jpeg_decoder_test.moc"
