// The pages drawn from decoded-once pictures (the over and down ones as the pieces of the
// controls) onto what the window already shows, and repainted only where a hover change
// reaches, look exactly as a page composed from freshly decoded pictures.
#include "core/skin/skin_loader.h"
#include "ui/picture_pieces.h"
#include "ui/skin_fonts.h"
#include "ui/skin_image.h"
#include "ui/skin_page_painter.h"
#include "ui/skin_picture_cache.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <vector>

using namespace vel;

namespace {

const std::filesystem::path kSkins = std::filesystem::path(VEL_DATA_BUILD_DIR) / "skins";
const QSize kPageSize(1000, 680);

MainWindowLayouts layoutsOf(int language) {
    MainWindowLayouts l;
    l.main = loadMainLayout(kSkins, language, {}).value_or(SkinLayout{});
    l.lighting = loadLightingLayout(kSkins, language, {}).value_or(SkinLayout{});
    l.advanced = loadAdvancedLayout(kSkins, language, {}).value_or(SkinLayout{});
    l.macro = loadMacroLayout(kSkins, language, {}).value_or(SkinLayout{});
    // Captions wider than their controls, as a translated skin may have: they turn red beyond
    // the control's edges too.
    for (std::size_t e = 0; e < l.macro.entries.size(); e += 2) {
        l.macro.entries[e].caption = u"A caption far wider than the control it names";
    }
    return l;
}

// A state that lights up every kind of control: a selected profile, DPI levels, bars, a
// recording with both play mode switches, a lit preview.
PagePaintState baseState(int language, std::uint8_t page) {
    PagePaintState s;
    s.page = page;
    s.language = language;
    s.keyCount = 8;
    s.currentProfile = 2;
    // Odd rows get a name wider than the row, which spills over its edges.
    for (std::size_t k = 0; k < s.buttonNames.size(); ++k) {
        s.buttonNames[k] =
            k % 2 == 0
                ? QStringLiteral("Wheel %1").arg(k)
                : QStringLiteral(
                      "A name much wider than its row, reaching far past both of its edges %1")
                      .arg(k);
    }
    s.profile.dpiLevel = 1;
    s.profile.dpiStep = {2, 7, 12, 17};
    s.profile.dpiEnabled = {1, 0, 1, 1};
    s.profile.pointerSpeed = 6;
    s.profile.wheelSpeed = 3;
    s.profile.fireTime = 120;
    s.profile.lightingMode = 2;
    s.recording = true;
    s.macroMode = 3;
    s.previewOn = true;
    s.previewColour = 0;
    return s;
}

// Every hover position a page can show: nothing, each common control, and each of the page's
// own entries, one after the other, as a pointer sweeping over the window would give.
std::vector<PageHover> hoverSweep(const MainWindowLayouts& l, std::uint8_t page) {
    std::vector<PageHover> out{PageHover{}};
    const std::size_t mainCount = page == 0 ? l.main.entries.size() : kCommonControlCount;
    for (std::size_t e = 0; e < mainCount; ++e) {
        PageHover h;
        h.main = static_cast<std::int32_t>(e);
        out.push_back(h);
    }
    const SkinLayout* own = page == 1 ? &l.advanced : page == 2 ? &l.macro : &l.lighting;
    for (std::size_t e = 0; page != 0 && e < own->entries.size(); ++e) {
        PageHover h;
        (page == 1 ? h.advanced : page == 2 ? h.macro : h.lighting) = static_cast<std::int32_t>(e);
        out.push_back(h);
    }
    out.push_back(PageHover{});
    return out;
}

QString describe(const PagePaintState& s) {
    return QStringLiteral("language %1 page %2 pressed %3 hover %4/%5/%6/%7")
        .arg(s.language)
        .arg(s.page)
        .arg(s.pressed)
        .arg(s.hover.main)
        .arg(s.hover.advanced)
        .arg(s.hover.macro)
        .arg(s.hover.lighting);
}

} // namespace

class PageRenderingTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cacheDecodesOnceUntilItsFolderIsReloaded();
    void cacheKeepsPiecesAndReleasesPictures();
    void piecesDrawAsTheWholePicture_data();
    void piecesDrawAsTheWholePicture();
    void hoverRepaintsMatchFreshPages_data();
    void hoverRepaintsMatchFreshPages();
    void hoverRegionStaysNearTheControls();
    void firstPaintDecodesOnlyTheSelectedControls_data();
    void firstPaintDecodesOnlyTheSelectedControls();
};

void PageRenderingTest::initTestCase() {
    installFontSubstitutes();
    QVERIFY(std::filesystem::exists(kSkins / "main_normal.jpg"));
}

void PageRenderingTest::cacheDecodesOnceUntilItsFolderIsReloaded() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.png"));
    QImage red(2, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(file));
    const std::filesystem::path folder(dir.path().toStdString());

    SkinPictureCache cache;
    const QImage first = cache.picture(folder, QStringLiteral("a.png"));
    QCOMPARE(first.pixelColor(0, 0), QColor(Qt::red));
    // Kept in 24 bits: it has no transparency.
    QCOMPARE(first.format(), QImage::Format_RGB888);
    QCOMPARE(first.convertToFormat(QImage::Format_RGB32),
             loadSkinImage(folder, QStringLiteral("a.png")));
    QVERIFY(cache.picture(folder, QStringLiteral("missing.jpg")).isNull());
    QCOMPARE(cache.size(), std::size_t{2});

    // Changed on disk: the decoded picture stays (the same pixels, not a second decode) ...
    QImage blue = red;
    blue.fill(Qt::blue);
    QVERIFY(blue.save(file));
    const QImage again = cache.picture(folder / "", QStringLiteral("a.png"));
    QCOMPARE(again.cacheKey(), first.cacheKey());
    QCOMPARE(again.pixelColor(0, 0), QColor(Qt::red));

    // ... until its folder is reloaded. Another folder's pictures stay.
    QTemporaryDir other;
    QVERIFY(red.save(other.filePath(QStringLiteral("a.png"))));
    const std::filesystem::path otherFolder(other.path().toStdString());
    const qint64 otherKey = cache.picture(otherFolder, QStringLiteral("a.png")).cacheKey();
    cache.invalidateFolder(folder);
    QCOMPARE(cache.picture(folder, QStringLiteral("a.png")).pixelColor(0, 0), QColor(Qt::blue));
    QCOMPARE(cache.picture(otherFolder, QStringLiteral("a.png")).cacheKey(), otherKey);
    cache.clear();
    QCOMPARE(cache.size(), std::size_t{0});

    // Decoded ahead on workers, the same picture; a taken picture is not kept.
    cache.prefetch(folder, {QStringLiteral("a.png"), QStringLiteral("missing.jpg")});
    cache.prefetch(folder, {QStringLiteral("a.png")});
    QCOMPARE(cache.size(), std::size_t{2});
    QCOMPARE(cache.picture(folder, QStringLiteral("a.png")),
             blue.convertToFormat(QImage::Format_RGB888));
    QVERIFY(cache.picture(folder, QStringLiteral("missing.jpg")).isNull());
    QCOMPARE(cache.take(folder, QStringLiteral("a.png")),
             blue.convertToFormat(QImage::Format_RGB888));
    QCOMPARE(cache.size(), std::size_t{1});
    // A picture taken once is handed over as decoded.
    cache.prefetch(folder, {QStringLiteral("a.png")}, SkinPictureCache::Form::AsDecoded);
    QCOMPARE(cache.take(folder, QStringLiteral("a.png")), blue);
    cache.prefetch(otherFolder, {QStringLiteral("a.png")});
    cache.clear(); // while a worker may still decode
}

void PageRenderingTest::cacheKeepsPiecesAndReleasesPictures() {
    QTemporaryDir dir;
    const std::filesystem::path folder(dir.path().toStdString());
    QImage opaque(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < opaque.height(); ++y) {
        for (int x = 0; x < opaque.width(); ++x) {
            opaque.setPixel(x, y, qRgb(x * 6, y * 8, 100));
        }
    }
    QVERIFY(opaque.save(dir.filePath(QStringLiteral("over.png"))));
    QImage seeThrough(8, 8, QImage::Format_ARGB32);
    seeThrough.fill(qRgba(10, 20, 30, 128));
    QVERIFY(seeThrough.save(dir.filePath(QStringLiteral("knob.png"))));

    SkinPictureCache cache;
    // Transparency keeps its 32 bits.
    QCOMPARE(cache.picture(folder, QStringLiteral("knob.png")).format(), QImage::Format_ARGB32);
    const std::vector<QRect> rects{{2, 3, 12, 5}, {20, 10, 30, 40}};
    const PicturePieces& pieces = cache.pieces(folder, QStringLiteral("over.png"), rects);
    QCOMPARE(pieces.rects(), rects);
    // Only the rectangles are kept (rows of whole 4-byte words here), the second cut at the
    // picture's edge.
    QCOMPARE(pieces.sizeInBytes(), std::size_t{(12 * 5 + 20 * 20) * 3});
    // Cut on a worker, the same pieces; asked with other rectangles, cut again.
    cache.release(folder, {QStringLiteral("over.png")});
    cache.prefetchPieces(folder, QStringLiteral("over.png"), rects);
    QCOMPARE(cache.pieces(folder, QStringLiteral("over.png"), rects).sizeInBytes(),
             std::size_t{(12 * 5 + 20 * 20) * 3});
    const std::vector<QRect> other{{0, 0, 4, 4}};
    QCOMPARE(cache.pieces(folder, QStringLiteral("over.png"), other).sizeInBytes(),
             std::size_t{4 * 4 * 3});
    QCOMPARE(cache.size(), std::size_t{2});

    // Released, a picture is gone from the cache, also one released while being decoded; the
    // next use reads the file again.
    cache.release(folder, {QStringLiteral("over.png"), QStringLiteral("knob.png")});
    QCOMPARE(cache.size(), std::size_t{0});
    QCOMPARE(cache.sizeInBytes(), std::size_t{0});
    cache.prefetchPieces(folder, QStringLiteral("over.png"), rects);
    cache.release(folder, {QStringLiteral("over.png")});
    QCOMPARE(cache.size(), std::size_t{0});
    opaque.fill(Qt::green);
    QVERIFY(opaque.save(dir.filePath(QStringLiteral("over.png"))));
    QImage drawn(40, 30, QImage::Format_RGB32);
    drawn.fill(Qt::black);
    QPainter p(&drawn);
    cache.pieces(folder, QStringLiteral("over.png"), rects).draw(p, QRect(0, 0, 40, 30));
    p.end();
    QCOMPARE(drawn.pixelColor(25, 20), QColor(Qt::green));
    QCOMPARE(drawn.pixelColor(15, 20), QColor(Qt::black));
}

void PageRenderingTest::piecesDrawAsTheWholePicture_data() {
    QTest::addColumn<bool>("transparent");
    QTest::addColumn<QList<QRect>>("rects");
    QTest::addColumn<QRect>("area");
    const QList<QRect> apart{{2, 2, 10, 8}, {30, 4, 12, 12}};
    // A bar inside its track, and two controls overlapping.
    const QList<QRect> overlapping{{2, 2, 30, 20}, {5, 5, 10, 5}, {25, 15, 20, 20}};
    // Reaching past the picture's edges, and empty.
    const QList<QRect> outside{{-5, -5, 12, 12}, {40, 30, 30, 30}, {10, 10, 0, 5}};
    for (bool transparent : {false, true}) {
        const char* kind = transparent ? "transparent" : "opaque";
        QTest::addRow("%s, apart, one control", kind) << transparent << apart << apart[1];
        QTest::addRow("%s, apart, part of one", kind) << transparent << apart << QRect(4, 3, 5, 2);
        QTest::addRow("%s, overlapping, across", kind)
            << transparent << overlapping << QRect(0, 0, 64, 48);
        QTest::addRow("%s, outside, across", kind)
            << transparent << outside << QRect(-10, -10, 100, 100);
    }
}

void PageRenderingTest::piecesDrawAsTheWholePicture() {
    QFETCH(bool, transparent);
    QFETCH(QList<QRect>, rects);
    QFETCH(QRect, area);
    QImage whole(64, 48, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB888);
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) {
            whole.setPixel(x, y, qRgba(x * 4, y * 5, (x + y) * 2, transparent ? 60 + x : 255));
        }
    }
    const PicturePieces pieces(whole, std::vector<QRect>(rects.begin(), rects.end()));
    QImage drawn(64, 48, QImage::Format_RGB32);
    drawn.fill(Qt::darkCyan);
    QImage expected = drawn;
    {
        QPainter p(&drawn);
        pieces.draw(p, area);
    }
    // The whole picture drawn once inside the rectangles the pieces were cut for.
    QRegion covered;
    for (const QRect& r : rects) {
        covered += r & area & whole.rect();
    }
    {
        QPainter p(&expected);
        p.setClipRegion(covered);
        p.drawImage(0, 0, whole);
    }
    QCOMPARE(drawn, expected);
}

void PageRenderingTest::hoverRepaintsMatchFreshPages_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("pressed");
    for (int language : {1, 0}) {
        for (int page = 0; page < 4; ++page) {
            for (bool pressed : {false, true}) {
                const QByteArray name = QStringLiteral("language %1 page %2%3")
                                            .arg(language)
                                            .arg(page)
                                            .arg(pressed ? QStringLiteral(" pressed") : QString())
                                            .toUtf8();
                QTest::newRow(name.constData()) << language << page << pressed;
            }
        }
    }
}

void PageRenderingTest::hoverRepaintsMatchFreshPages() {
    QFETCH(int, language);
    QFETCH(int, page);
    QFETCH(bool, pressed);
    const MainWindowLayouts layouts = layoutsOf(language);
    const SkinFonts fonts;
    SkinPictureCache cache;
    SkinPagePainter window(layouts, fonts, cache);

    PagePaintState s = baseState(language, static_cast<std::uint8_t>(page));
    s.pressed = pressed;
    const std::vector<PageHover> sweep = hoverSweep(layouts, s.page);
    // What the window shows: painted whole once, then only where each hover change reaches.
    QImage shown = window.render(kSkins, s, kPageSize);
    QCOMPARE(shown.size(), kPageSize);
    // The reference reads the pictures from disk itself and paints each page whole, in a
    // picture of its own.
    SkinPictureCache direct;
    for (std::size_t i = 1; i < sweep.size(); ++i) {
        const PageHover before = sweep[i - 1];
        s.hover = sweep[i];
        {
            QPainter p(&shown);
            window.paint(p, kSkins, s, kPageSize, window.hoverChangeRegion(s, before));
        }
        SkinPagePainter reference(layouts, fonts, direct);
        const QImage expected = reference.render(kSkins, s, kPageSize);
        if (shown != expected) {
            QFAIL(qPrintable(describe(s)));
        }
    }
    // One page's pictures and the two preview pictures or the knob, nothing more.
    QVERIFY2(cache.size() <= 5, qPrintable(QString::number(cache.size())));
}

void PageRenderingTest::hoverRegionStaysNearTheControls() {
    const MainWindowLayouts layouts = layoutsOf(1);
    const SkinFonts fonts;
    SkinPictureCache cache;
    SkinPagePainter painter(layouts, fonts, cache);
    PagePaintState s = baseState(1, 0);
    const PageHover before;
    s.hover.main = 26;
    const QRegion row = painter.hoverChangeRegion(s, before);
    // The row, its mark and the row's name; not the rows around it.
    QVERIFY(row.contains(toQRect(layouts.main.rect(26))));
    QVERIFY(row.contains(toQRect(layouts.main.rect(36))));
    QVERIFY(!row.intersects(toQRect(layouts.main.rect(28))));
    QVERIFY(!row.intersects(toQRect(layouts.main.rect(38))));
    // A hover that does not change what the page shows repaints nothing.
    s.hover = before;
    s.hover.macro = 3;
    QVERIFY(painter.hoverChangeRegion(s, before).isEmpty());
}

void PageRenderingTest::firstPaintDecodesOnlyTheSelectedControls_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("page");
    for (int language : {1, 0}) {
        for (int page = 0; page < 4; ++page) {
            QTest::addRow("language %d page %d", language, page) << language << page;
        }
    }
}

void PageRenderingTest::firstPaintDecodesOnlyTheSelectedControls() {
    QFETCH(int, language);
    QFETCH(int, page);
    const MainWindowLayouts layouts = layoutsOf(language);
    const SkinFonts fonts;
    PagePaintState s = baseState(language, static_cast<std::uint8_t>(page));
    // The lighting preview in the down picture's colour is drawn from it too.
    s.previewColour = page == 3 ? 3 : s.previewColour;
    SkinPictureCache direct;
    SkinPagePainter reference(layouts, fonts, direct);
    const QImage expected = reference.render(kSkins, s, kPageSize);

    SkinPictureCache cache;
    SkinPagePainter window(layouts, fonts, cache);
    window.prefetchPage(kSkins, s);
    QImage shown = window.render(kSkins, s, kPageSize);
    QCOMPARE(shown, expected);
    // Painted from the selected controls' pieces alone: the rest of the down picture was not
    // cut for it.
    QVERIFY2(
        cache.sizeInBytes() < direct.sizeInBytes(),
        qPrintable(QStringLiteral("%1 of %2").arg(cache.sizeInBytes()).arg(direct.sizeInBytes())));

    // After the first paint the rest is cut, and a control pressed that was not selected is
    // drawn from it.
    window.prefetchAfterFirstPaint(kSkins, s.page);
    const PageHover before = s.hover;
    s.hover.main = 0;
    s.pressed = true;
    {
        QPainter p(&shown);
        window.paint(p, kSkins, s, kPageSize, window.hoverChangeRegion(s, before));
    }
    QCOMPARE(shown, reference.render(kSkins, s, kPageSize));
}

QTEST_MAIN(PageRenderingTest)
#include "page_rendering_test.moc"
