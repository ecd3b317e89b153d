// The skin fonts draw the product's captions without font merging, so every character of those
// captions must be in the skin face itself; a text with characters the face lacks (a macro's
// name the user typed) gets the same face with merging.
#include "ui/skin_fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include <filesystem>
#include <set>
#include <utility>

using namespace vel;

class SkinFontsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installFontSubstitutes(); }
    void everyCharacterOfTheSkinFilesIsInTheFaces();
    void forText_data();
    void forText();
    void theInstalledFamiliesDrawAsTheNamedFaces();
};

namespace {

const std::filesystem::path kSkins = std::filesystem::path(VEL_DATA_BUILD_DIR) / "skins";

} // namespace

void SkinFontsTest::everyCharacterOfTheSkinFilesIsInTheFaces() {
    // The captions of both languages, with the caption-drawing code's own texts beside them.
    std::set<char32_t> characters;
    for (const char* language : {"INI_EN", "INI_CN"}) {
        for (const auto& entry : std::filesystem::directory_iterator(kSkins / language)) {
            if (entry.path().extension() != ".ini") {
                continue;
            }
            QFile file(QString::fromStdString(entry.path().string()));
            QVERIFY(file.open(QIODevice::ReadOnly));
            for (const char32_t c : QString::fromUtf8(file.readAll()).toUcs4()) {
                characters.insert(c);
            }
        }
    }
    for (const char32_t c : QStringLiteral("KAYIT DUR Record Stop 0123456789").toUcs4()) {
        characters.insert(c);
    }
    // The Turkish letters are there, or the check below proves nothing about them.
    for (const char32_t c : QStringLiteral("ÇçĞğİıÖöŞşÜü").toUcs4()) {
        QVERIFY(characters.count(c) == 1);
    }
    const SkinFonts fonts;
    for (const QFont* font :
         {&fonts.languageFontEnglish, &fonts.languageFontOther, &fonts.smallFont, &fonts.dpiFont}) {
        QVERIFY((font->styleStrategy() & QFont::NoFontMerging) != 0);
        const QFontMetrics metrics(*font);
        for (const char32_t c : characters) {
            if (c >= 0x20 && c != 0xfeff) {
                QVERIFY2(metrics.inFontUcs4(c),
                         qPrintable(QStringLiteral("U+%1 missing in %2")
                                        .arg(static_cast<uint>(c), 4, 16, QLatin1Char('0'))
                                        .arg(QFontInfo(*font).family())));
            }
        }
    }
}

void SkinFontsTest::forText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("merging");
    QTest::newRow("ASCII") << QStringLiteral("DPI 800") << false;
    QTest::newRow("Turkish") << QStringLiteral("Sağ tık, İleri, Ateş tuşu") << false;
    QTest::newRow("arrows") << QStringLiteral("↑↓") << false;
    QTest::newRow("Chinese name") << QStringLiteral("宏 1") << true;
    QTest::newRow("full-width mark") << QStringLiteral("Kayıt！") << true;
}

void SkinFontsTest::forText() {
    QFETCH(QString, text);
    QFETCH(bool, merging);
    const SkinFonts fonts;
    for (const QFont* font : {&fonts.languageFontEnglish, &fonts.smallFont}) {
        const QFont& chosen = fonts.forText(*font, text);
        QCOMPARE(&chosen == font, !merging);
        QCOMPARE((chosen.styleStrategy() & QFont::NoFontMerging) == 0, merging);
        QCOMPARE(chosen.family(), font->family());
        QCOMPARE(chosen.pixelSize(), font->pixelSize());
    }
    // A font that is not one of the skin fonts is given back as it is.
    const QFont other(QStringLiteral("Arial"));
    QCOMPARE(&fonts.forText(other, text), &other);
}

// The skin names faces this system may lack (Calibri, Arial). The fonts given the installed
// family name a face Qt finds at once, with no list of fallbacks, and draw every caption
// exactly as the named face did through Qt's own fallback.
void SkinFontsTest::theInstalledFamiliesDrawAsTheNamedFaces() {
    const SkinFonts named;
    SkinFonts installed;
    installed.useInstalledFamilies();
    const QStringList families = QFontDatabase::families();
    const auto draw = [](const QFont& font) {
        QImage image(320, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(4, 30, QStringLiteral("Sağ tık, İleri DPI 800 ÇĞÖŞÜ"));
        return image;
    };
    const std::pair<const QFont*, const QFont*> pairs[] = {
        {&named.languageFontEnglish, &installed.languageFontEnglish},
        {&named.languageFontOther, &installed.languageFontOther},
        {&named.smallFont, &installed.smallFont},
        {&named.dpiFont, &installed.dpiFont},
        {&named.typingFont(1), &installed.typingFont(1)},
    };
    for (const auto& [asNamed, resolved] : pairs) {
        QVERIFY2(families.contains(resolved->family(), Qt::CaseInsensitive),
                 qPrintable(resolved->family() + QStringLiteral(" is not installed")));
        QCOMPARE(QFontInfo(*resolved).family(), QFontInfo(*asNamed).family());
        QCOMPARE(resolved->pixelSize(), asNamed->pixelSize());
        QCOMPARE(resolved->styleStrategy(), asNamed->styleStrategy());
        QCOMPARE(draw(*resolved), draw(*asNamed));
    }
}

QTEST_MAIN(SkinFontsTest)
#include "skin_fonts_test.moc"
