// The pages drawn from decoded-once pictures into a reused canvas, and repainted only where a
// hover change reaches, look exactly as a page composed from freshly decoded pictures.
#include "core/skin/skin_loader.h"
#include "ui/skin_fonts.h"
#include "ui/skin_image.h"
#include "ui/skin_page_painter.h"
#include "ui/skin_picture_cache.h"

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
    void hoverRepaintsMatchFreshPages_data();
    void hoverRepaintsMatchFreshPages();
    void hoverRegionStaysNearTheControls();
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
    QCOMPARE(first, loadSkinImage(folder, QStringLiteral("a.png")));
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
    QCOMPARE(cache.picture(folder, QStringLiteral("a.png")), blue);
    QVERIFY(cache.picture(folder, QStringLiteral("missing.jpg")).isNull());
    QCOMPARE(cache.take(folder, QStringLiteral("a.png")), blue);
    QCOMPARE(cache.size(), std::size_t{1});
    cache.prefetch(otherFolder, {QStringLiteral("a.png")});
    cache.clear(); // while a worker may still decode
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
    QCOMPARE(window.paint(kSkins, s, kPageSize).size(), kPageSize);
    // The reference reads the pictures from disk itself and composes each page whole, in a
    // canvas of its own.
    SkinPictureCache direct;
    for (std::size_t i = 1; i < sweep.size(); ++i) {
        const PageHover before = sweep[i - 1];
        s.hover = sweep[i];
        const QImage& repainted =
            window.paint(kSkins, s, kPageSize, window.hoverChangeRegion(s, before));

        SkinPagePainter reference(layouts, fonts, direct);
        const QImage expected = reference.paint(kSkins, s, kPageSize);
        if (repainted != expected) {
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

QTEST_MAIN(PageRenderingTest)
#include "page_rendering_test.moc"
