/*
 * Maps the skin's font faces to installed families, converts tenths of a point into 96-dpi pixel
 * sizes, and picks per text between an exact font and its merging twin. useInstalledFamilies
 * rewrites the families of the four exact fonts and then rebuilds m_merging from them, so it has
 * to run before the merging copies are used. forText finds a font's slot by address among those
 * four members, so only those exact objects get a merging twin.
 */
#include "ui/skin_fonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QList>
#include <QStringList>

#include <cstddef>

namespace vel {

void installFontSubstitutes() {
    QFont::insertSubstitution(QStringLiteral("Calibri"), QStringLiteral("Carlito"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("微软雅黑"), QStringLiteral("WenQuanYi Micro Hei"));
    QFont::insertSubstitution(QStringLiteral("Adobe黑体Std"),
                              QStringLiteral("WenQuanYi Micro Hei"));
}

namespace {

// A case-insensitive match keeps the face's own spelling, a matching substitute returns the
// substitute's name, and with neither the face comes back unchanged.
QString installedFamilyAmong(const QString& face, const QStringList& installed) {
    if (installed.contains(face, Qt::CaseInsensitive)) {
        return face;
    }
    for (const QString& substitute : QFont::substitutes(face)) {
        if (installed.contains(substitute, Qt::CaseInsensitive)) {
            return substitute;
        }
    }
    return face;
}

} // namespace

int pointTenthsToPixels(int tenths) noexcept {
    // tenths * 96 / 720, rounded half away from zero.
    return (tenths * 96 + 360) / 720;
}

QFont pointFont(const QString& face, int tenths) {
    QFont font(face);
    font.setPixelSize(pointTenthsToPixels(tenths));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QFont SkinFonts::exactFont(QFont font) {
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoFontMerging));
    return font;
}

QFont SkinFonts::mergingFont(QFont font) {
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

void SkinFonts::useInstalledFamilies() {
    const QStringList installed = QFontDatabase::families();
    for (QFont* font : {&languageFontEnglish, &languageFontOther, &smallFont, &dpiFont}) {
        font->setFamily(installedFamilyAmong(font->family(), installed));
    }
    // Rebuilt after the family change, else the merging fonts would keep the face names they were
    // first built with.
    m_merging[0] = mergingFont(languageFontEnglish);
    m_merging[1] = mergingFont(languageFontOther);
    m_merging[2] = mergingFont(smallFont);
    m_merging[3] = mergingFont(dpiFont);
}

const QFont& SkinFonts::forText(const QFont& font, const QString& text) const {
    const QFont* const exact[4] = {&languageFontEnglish, &languageFontOther, &smallFont, &dpiFont};
    std::size_t which = 0;
    // The match is by address, not by value, so a copy of one of these fonts comes back unchanged.
    while (which < 4 && exact[which] != &font) {
        ++which;
    }
    if (which == 4) {
        return font;
    }
    bool plain = true;
    for (const QChar c : text) {
        plain = plain && c.unicode() < 0x80;
    }
    // Every face here holds printable ASCII; anything else is looked up in the face itself.
    if (plain) {
        return font;
    }
    const QFontMetrics metrics(font);
    // Checked by code point, so a character beyond the basic plane counts once; any one the face
    // lacks switches to the merging font.
    for (const uint c : text.toUcs4()) {
        if (!metrics.inFontUcs4(c)) {
            return m_merging[which];
        }
    }
    return font;
}

} // namespace vel
