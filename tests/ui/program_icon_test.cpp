// The program's icon: the PNGs drawn at build time, every size, each the picture of the SVG it
// is drawn from; and the SVG where a data folder has no PNGs.
#include "app/program_icon.h"

#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>

using namespace vel;

class ProgramIconTest : public QObject {
    Q_OBJECT
private slots:
    void pngsOfEverySizeDrawnFromTheSvg();
    void svgWhereTheFolderHasNoPngs();
};

namespace {

// Data folder fixed at build time; both tests take the shipped icons from it.
const std::filesystem::path kData = VEL_DATA_BUILD_DIR;

// Largest difference of one channel over the two pictures, as 8-bit premultiplied ARGB.
int largestDifference(const QImage& a, const QImage& b) {
    // Both pictures are brought to one format so their channels line up, and premultiplying makes
    // every fully transparent pixel read as zero whatever its colour.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int largest = 0;
    // Walks only the first picture's size, so the caller compares both sizes first.
    for (int row = 0; row < x.height(); ++row) {
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row);
            const QRgb q = y.pixel(column, row);
            // QRgb packs 0xAARRGGBB, so the shifts 0, 8, 16 and 24 pick blue, green, red and
            // alpha.
            for (const int shift : {0, 8, 16, 24}) {
                largest = std::max(largest, std::abs(static_cast<int>((p >> shift) & 0xff) -
                                                     static_cast<int>((q >> shift) & 0xff)));
            }
        }
    }
    return largest;
}

} // namespace

void ProgramIconTest::pngsOfEverySizeDrawnFromTheSvg() {
    const QIcon icon = programIcon(kData);
    const QList<QSize> expected{{16, 16}, {22, 22}, {24, 24},  {32, 32},
                                {48, 48}, {64, 64}, {128, 128}};
    // Nothing here fixes the order of the available sizes, so they are sorted; every size is
    // square, so width alone orders them.
    QList<QSize> sizes = icon.availableSizes();
    std::sort(sizes.begin(), sizes.end(),
              [](const QSize& a, const QSize& b) { return a.width() < b.width(); });
    QCOMPARE(sizes, expected);
    const QIcon svg(QString::fromStdU16String((kData / "icons" / "vel-tamsel.svg").u16string()));
    for (const QSize& size : expected) {
        const QImage png = icon.pixmap(size).toImage();
        const QImage drawn = svg.pixmap(size).toImage();
        QCOMPARE(png.size(), size);
        QCOMPARE(drawn.size(), size);
        // Up to 2 of 255 per channel is allowed for rounding between the two drawings; a failure
        // names the size.
        QVERIFY2(largestDifference(png, drawn) <= 2, qPrintable(QString::number(size.width())));
    }
}

void ProgramIconTest::svgWhereTheFolderHasNoPngs() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::filesystem::path folder = dir.path().toStdString();
    std::filesystem::create_directories(folder / "icons");
    std::filesystem::copy_file(kData / "icons" / "vel-tamsel.svg",
                               folder / "icons" / "vel-tamsel.svg");
    // The folder holds only the SVG, which must still yield an icon drawn at the asked size.
    const QIcon icon = programIcon(folder);
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.pixmap(QSize(48, 48)).size(), QSize(48, 48));
    // A folder without the SVG gives a null pixmap.
    QVERIFY(programIcon(folder / "missing").pixmap(QSize(16, 16)).isNull());
}

QTEST_MAIN(ProgramIconTest)
#include "program_icon_test.moc"
