// Pictures, regions, captions, the skinned menu and the step editor.
#include "core/skin/mask_runs.h"
#include "ui/c_edit_helper.h"
#include "ui/c_vel_menu.h"
#include "ui/skin_fonts.h"
#include "ui/skin_image.h"
#include "ui/vel_menu_style.h"

#include <QFontMetrics>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionMenuItem>
#include <QTemporaryDir>
#include <QtTest>

using namespace vel;

class SkinDrawingTest : public QObject {
    Q_OBJECT
private slots:
    void maskRegion_data();
    void maskRegion();
    void maskRegionIsBuiltFromRuns();
    void maskRegionEqualsTheUnionOfItsPixels_data();
    void maskRegionEqualsTheUnionOfItsPixels();
    void loadSkinImageSeesAChangedFile();
    void centredTextStartsLeftOfANarrowRect();
    void knobIsPremultiplied();
    void barFillStaysInsideItsRectangle();
    void menuMeasure();
    void menuGradientLastLine();
    void menuConversionRecords();
    void editHelperNotifies();
    void editHelperWritesInTheLanguageFont();
    void pointSizesAt96Dpi();
};

void SkinDrawingTest::maskRegion_data() {
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("kept");
    QTest::newRow("one channel at 100") << QColor(100, 255, 255) << true;
    QTest::newRow("all above 100") << QColor(101, 101, 101) << false;
    QTest::newRow("dark") << QColor(0, 0, 0) << true;
    QTest::newRow("white") << QColor(255, 255, 255) << false;
}

// A 4 by 3 mask filled with one colour is either cut away entirely or kept entirely, so the region
// must be empty or exactly the whole rectangle, and its reported size must be the image's size
// either way.
void SkinDrawingTest::maskRegion() {
    QFETCH(QColor, colour);
    QFETCH(bool, kept);
    QImage mask(4, 3, QImage::Format_RGB32);
    mask.fill(colour);
    const MaskRegion r = buildMaskRegion(mask);
    QCOMPARE(r.width, 4);
    QCOMPARE(r.height, 3);
    QCOMPARE(r.region.isEmpty(), !kept);
    if (kept) {
        // An empty symmetric difference proves the two regions cover the same pixels, however each
        // one is split into rectangles.
        QVERIFY((r.region ^ QRegion(0, 0, 4, 3)).isEmpty());
    }
}

// On a black 5 by 2 mask, only the two light (200, 200, 200) pixels are cut, leaving the full
// rectangle minus those two single pixels; a null image gives an empty region.
void SkinDrawingTest::maskRegionIsBuiltFromRuns() {
    QImage mask(5, 2, QImage::Format_RGB32);
    mask.fill(Qt::black);
    mask.setPixelColor(2, 0, QColor(200, 200, 200));
    mask.setPixelColor(4, 1, QColor(200, 200, 200));
    const QRegion r = buildMaskRegion(mask).region;
    QRegion expected(0, 0, 5, 2);
    expected -= QRegion(2, 0, 1, 1);
    expected -= QRegion(4, 1, 1, 1);
    QVERIFY((r ^ expected).isEmpty());
    QVERIFY(buildMaskRegion(QImage()).region.isEmpty());

    // Equal rows merge into bands, but never across a row that is cut away entirely.
    QImage gap(3, 4, QImage::Format_RGB32);
    gap.fill(Qt::black);
    for (int x = 0; x < 3; ++x) {
        gap.setPixelColor(x, 2, Qt::white);
    }
    const QRegion banded = buildMaskRegion(gap).region;
    QVERIFY((banded ^ (QRegion(0, 0, 3, 2) + QRegion(0, 3, 3, 1))).isEmpty());
    QCOMPARE(banded.rectCount(), 2);
}

// Synthetic masks cover the edge cases of run building (nothing kept, odd widths, one pixel, a
// lone corner pixel), and the skin's own mask files are added alongside them.
void SkinDrawingTest::maskRegionEqualsTheUnionOfItsPixels_data() {
    QTest::addColumn<QImage>("mask");
    const auto filled = [](int w, int h, const QColor& c) {
        QImage m(w, h, QImage::Format_RGB32);
        m.fill(c);
        return m;
    };
    QTest::newRow("empty") << filled(6, 3, Qt::white);
    QTest::newRow("full, odd width") << filled(7, 3, Qt::black);
    QImage single = filled(1, 1, Qt::black);
    QTest::newRow("single pixel") << single;
    QImage dot = filled(9, 5, Qt::white);
    dot.setPixelColor(8, 4, Qt::black);
    QTest::newRow("one pixel in the last corner") << dot;
    QImage checks = filled(11, 7, Qt::white);
    for (int y = 0; y < checks.height(); ++y) {
        // Starting each row at y % 3 and stepping by 2 shifts the phase of the checks from row to
        // row (0, 1, 2, 0, ...), so neighbouring rows never give equal runs to merge.
        for (int x = (y % 3); x < checks.width(); x += 2) {
            checks.setPixelColor(x, y, Qt::black);
        }
    }
    QTest::newRow("checks, odd width") << checks;
    // The shipped masks, as decoded.
    const std::filesystem::path skins = std::filesystem::path(VEL_DATA_BUILD_DIR) / "skins";
    for (const char* name : {"main_mask.jpg", "keyset_mask.jpg", "menu_mask.jpg",
                             "advanced menu_mask.jpg", "warning_mask.jpg"}) {
        QTest::newRow(name) << loadSkinImage(skins, QString::fromLatin1(name));
    }
}

// The reference is built one pixel at a time with the same cut test that buildMaskRegion applies,
// so any lost or extra pixel in the run-based region shows up as a difference.
void SkinDrawingTest::maskRegionEqualsTheUnionOfItsPixels() {
    QFETCH(QImage, mask);
    QVERIFY(!mask.isNull());
    // Every kept pixel added on its own, a row at a time.
    QRegion expected;
    for (int y = 0; y < mask.height(); ++y) {
        QRegion row;
        for (int x = 0; x < mask.width(); ++x) {
            const QRgb c = mask.pixel(x, y);
            if (!isMaskPixelCut(static_cast<std::uint8_t>(qRed(c)),
                                static_cast<std::uint8_t>(qGreen(c)),
                                static_cast<std::uint8_t>(qBlue(c)))) {
                row += QRect(x, y, 1, 1);
            }
        }
        expected += row;
    }
    const MaskRegion built = buildMaskRegion(mask);
    QCOMPARE(built.region, expected);
    QCOMPARE(built.width, mask.width());
    QCOMPARE(built.height, mask.height());
}

// The same file name is saved red and then blue, and the second load must see blue, so a load must
// not return an earlier picture for an unchanged name; a missing file gives a null image.
void SkinDrawingTest::loadSkinImageSeesAChangedFile() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.png"));
    QImage red(2, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(file));
    const std::filesystem::path folder(dir.path().toStdString());
    QCOMPARE(loadSkinImage(folder, QStringLiteral("a.png")).pixelColor(0, 0), QColor(Qt::red));
    QImage blue = red;
    blue.fill(Qt::blue);
    QVERIFY(blue.save(file));
    QCOMPARE(loadSkinImage(folder, QStringLiteral("a.png")).pixelColor(0, 0), QColor(Qt::blue));
    QVERIFY(loadSkinImage(folder, QStringLiteral("missing.jpg")).isNull());
}

// The 20-pixel rectangle is centred at x 110; with a text advance of, for example, 150, the origin
// is 100 + (20 - 150) / 2 = 35, and the first lit column may be 1 below it or up to 3 above it.
void SkinDrawingTest::centredTextStartsLeftOfANarrowRect() {
    installFontSubstitutes();
    const QFont font = pointFont(QStringLiteral("Calibri"), 107);
    const QString text = QStringLiteral("A rather long caption");
    const int width = QFontMetrics(font).horizontalAdvance(text);
    QImage canvas(400, 40, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    {
        QPainter p(&canvas);
        drawCentredText(p, SkinRect{100, 0, 20, 40}, text, Qt::white, font);
    }
    // The text spills over both sides of the 20-pixel rectangle, starting at 110 - width / 2.
    int first = -1;
    int last = -1;
    // Columns are scanned left to right, and the first lit pixel in a column marks the column and
    // breaks to the next one, so first and last are the outermost columns the text touches.
    for (int x = 0; x < canvas.width(); ++x) {
        for (int y = 0; y < canvas.height(); ++y) {
            if (canvas.pixelColor(x, y) != QColor(Qt::black)) {
                if (first < 0) {
                    first = x;
                }
                last = x;
                break;
            }
        }
    }
    const int origin = 100 + (20 - width) / 2;
    QVERIFY2(first >= origin - 1 && first <= origin + 3, qPrintable(QString::number(first)));
    QVERIFY(first < 100 && last >= 120);
    // Empty text draws nothing.
    QImage blank(50, 20, QImage::Format_RGB32);
    blank.fill(Qt::black);
    {
        QPainter p(&blank);
        drawCentredText(p, SkinRect{0, 0, 50, 20}, QString(), Qt::white, font);
    }
    QCOMPARE(blank.pixelColor(25, 10), QColor(Qt::black));
}

// Asking for 500 on a bar 20 pixels wide must fill only columns 10 to 29, leaving columns 9 and 30
// black; a negative value on the second rectangle must draw nothing at column 0.
void SkinDrawingTest::barFillStaysInsideItsRectangle() {
    QImage source(40, 10, QImage::Format_RGB32);
    source.fill(Qt::red);
    QImage target(40, 10, QImage::Format_RGB32);
    target.fill(Qt::black);
    {
        QPainter p(&target);
        // A value far above its scale asks for more than the bar.
        copyControlRectLeft(p, source, SkinRect{10, 0, 20, 10}, 500);
        copyControlRectLeft(p, source, SkinRect{0, 0, 5, 10}, -3);
    }
    QCOMPARE(target.pixelColor(9, 5), QColor(Qt::black));
    QCOMPARE(target.pixelColor(10, 5), QColor(Qt::red));
    QCOMPARE(target.pixelColor(29, 5), QColor(Qt::red));
    QCOMPARE(target.pixelColor(30, 5), QColor(Qt::black));
    QCOMPARE(target.pixelColor(0, 5), QColor(Qt::black));
}

// The pixel is read from the raw scan line because pixelColor would undo the premultiplication;
// the expected channels truncate, so 200 * 128 / 255 gives 100, 101 gives 50 and 255 gives 128.
void SkinDrawingTest::knobIsPremultiplied() {
    QImage knob(1, 1, QImage::Format_ARGB32);
    knob.setPixel(0, 0, qRgba(200, 101, 255, 128));
    const QImage out = premultiplyKnob(knob);
    QCOMPARE(out.format(), QImage::Format_ARGB32_Premultiplied);
    const QRgb raw = reinterpret_cast<const QRgb*>(out.constScanLine(0))[0];
    QCOMPARE(qRed(raw), 200 * 128 / 255);
    QCOMPARE(qGreen(raw), 101 * 128 / 255);
    QCOMPARE(qBlue(raw), 255 * 128 / 255);
    QCOMPARE(qAlpha(raw), 128);
}

// The expected size of a normal item is its text advance plus 20 by a height of 20; the mnemonic
// ampersand is not measured, and a separator is 1 pixel high whatever its text.
void SkinDrawingTest::menuMeasure() {
    VelMenuStyle style;
    QStyleOptionMenuItem item;
    item.menuItemType = QStyleOptionMenuItem::Normal;
    item.text = QStringLiteral("PENCEREYİ GÖSTER");
    // The text as the item's font measures it, with the 10-pixel text indent on both sides.
    const int text = QFontMetrics(item.font).horizontalAdvance(item.text);
    QCOMPARE(style.sizeFromContents(QStyle::CT_MenuItem, &item, QSize(), nullptr),
             QSize(text + 20, 20));
    item.text = QStringLiteral("&About VEL_Tamsel...");
    QCOMPARE(style.sizeFromContents(QStyle::CT_MenuItem, &item, QSize(), nullptr).width(),
             QFontMetrics(item.font).horizontalAdvance(QStringLiteral("About VEL_Tamsel...")) + 20);
    item.menuItemType = QStyleOptionMenuItem::Separator;
    item.text = QStringLiteral("ignored text");
    QCOMPARE(style.sizeFromContents(QStyle::CT_MenuItem, &item, QSize(), nullptr).height(), 1);
}

void SkinDrawingTest::menuGradientLastLine() {
    VelMenuStyle style;
    QImage canvas(100, 20, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QStyleOptionMenuItem item;
    item.menuItemType = QStyleOptionMenuItem::Normal;
    item.text = QStringLiteral("Exit Driver");
    item.rect = QRect(0, 0, 100, 20);
    item.state = QStyle::State_Selected | QStyle::State_Enabled;
    item.palette.setColor(QPalette::WindowText, QColor(1, 2, 3));
    {
        QPainter p(&canvas);
        style.drawControl(QStyle::CE_MenuItem, &item, &p, nullptr);
    }
    // Frame in the current pen, then 18 inner lines from (0, 0, 255) to (0, 238, 255).
    QCOMPARE(canvas.pixelColor(99, 0), QColor(1, 2, 3));
    QCOMPARE(canvas.pixelColor(99, 19), QColor(1, 2, 3));
    QCOMPARE(canvas.pixelColor(98, 1), QColor(0, 0, 255));
    QCOMPARE(canvas.pixelColor(98, 18), QColor(0, 238, 255));

    // Without State_Selected, the same last inner line must be drawn in a different colour, (0,
    // 120, 153).
    item.state = QStyle::State_Enabled;
    canvas.fill(Qt::black);
    {
        QPainter p(&canvas);
        style.drawControl(QStyle::CE_MenuItem, &item, &p, nullptr);
    }
    QCOMPARE(canvas.pixelColor(98, 18), QColor(0, 120, 153));
}

// The nested template is flattened in order: Show Window 0, separator 1, More 2, Inner 3, Exit
// Driver 4; only the three items with commands count, numbered 0 to 2, and the sub-menu entry
// records -1 as its command.
void SkinDrawingTest::menuConversionRecords() {
    CVelMenu menu;
    menu.convert({{QStringLiteral("Show Window"), 32801, {}},
                  {QString(), 0, {}},
                  {QStringLiteral("More"), 0, {{QStringLiteral("Inner"), 32900, {}}}},
                  {QStringLiteral("Exit Driver"), 32800, {}}});
    QCOMPARE(menu.itemCount(), std::size_t{5});
    QCOMPARE(menu.commandCount(), 3);
    QCOMPARE(menu.item(0).ordinal, 0);
    QCOMPARE(menu.item(1).commandId, 0);
    QCOMPARE(menu.item(2).commandId, -1);
    QCOMPARE(menu.item(3).text, QStringLiteral("Inner"));
    QCOMPARE(menu.item(3).ordinal, 1);
    QCOMPARE(menu.item(4).ordinal, 2);
    QSignalSpy chosen(&menu, &CVelMenu::commandChosen);
    // Triggering the last top-level action, Exit Driver, must emit its template command id, 32800.
    menu.actions().constLast()->trigger();
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toInt(), 32800);

    // Converting again (a language switch) replaces the sub-menu rather than adding one.
    const std::vector<MenuTemplateItem> withSubMenu{
        {QStringLiteral("More"), 0, {{QStringLiteral("Inner"), 32900, {}}}}};
    menu.convert(withSubMenu);
    menu.convert(withSubMenu);
    QCOMPARE(menu.findChildren<QMenu*>(Qt::FindDirectChildrenOnly).size(), 1);

    // Forty items are clipped to kMaxItems on conversion.
    std::vector<MenuTemplateItem> many(40, MenuTemplateItem{QStringLiteral("x"), 1, {}});
    menu.convert(many);
    QCOMPARE(menu.itemCount(), CVelMenu::kMaxItems);
}

// Return ends the edit with true, Escape with false, and an ordinary letter emits nothing; moving
// focus to the other line edit ends it with true, which arrives through the event loop, hence
// QTRY.
void SkinDrawingTest::editHelperNotifies() {
    QWidget parent;
    const SkinFonts fonts;
    auto* edit =
        new CEditHelper([&fonts]() -> const QFont& { return fonts.languageFont(1); }, &parent);
    auto* other = new QLineEdit(&parent);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QSignalSpy spy(edit, &CEditHelper::editFinished);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Escape);
    QTest::keyClick(edit, Qt::Key_A);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toBool(), true);
    QCOMPARE(spy.at(1).at(0).toBool(), false);
    other->setFocus();
    QTRY_COMPARE(spy.count(), 3);
    QCOMPARE(spy.at(2).at(0).toBool(), true);
}

// The font comes from the getter, which reads language by reference, so the parent's 7-point Arial
// must not reach the edit; language 1 gives languageFontEnglish.
void SkinDrawingTest::editHelperWritesInTheLanguageFont() {
    SkinFonts fonts;
    fonts.languageFontOther = pointFont(QStringLiteral("Calibri"), 160);
    int language = 1;
    QWidget parent;
    parent.setFont(pointFont(QStringLiteral("Arial"), 70));
    auto* edit = new CEditHelper(
        [&fonts, &language]() -> const QFont& { return fonts.languageFont(language); }, &parent);
    edit->setText(QStringLiteral("100 ms"));
    QCOMPARE(edit->font(), fonts.languageFontEnglish);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));

    // A language switch while the editor is open shows at its next paint.
    language = 0;
    edit->update();
    // languageFontOther was made from 160 tenths of a point, so its pixel size is 160 * 96 / 720 =
    // 21.33, which rounds to 21.
    QTRY_COMPARE(edit->font(), fonts.languageFontOther);
    QCOMPARE(edit->font().pixelSize(), pointTenthsToPixels(160));
}

// Tenths of a point become pixels at 96 dpi with rounding to the nearest pixel: 107 gives 14.27,
// so 14; 102 gives 13.6, so 14; 110 gives 14.67, so 15; 100 gives 13.33, so 13.
void SkinDrawingTest::pointSizesAt96Dpi() {
    QCOMPARE(pointTenthsToPixels(107), 14);
    QCOMPARE(pointTenthsToPixels(102), 14);
    QCOMPARE(pointTenthsToPixels(70), 9);
    QCOMPARE(pointTenthsToPixels(110), 15);
    QCOMPARE(pointTenthsToPixels(100), 13);
}

// QTEST_MAIN creates the application object that the painting and widget slots need, then runs
// each private slot in the order it is declared.
QTEST_MAIN(SkinDrawingTest)
#include "skin_drawing_test.moc"
