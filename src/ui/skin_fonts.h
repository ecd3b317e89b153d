// Fonts of the skinned windows by face and size in tenths of a point, rendered at the pixel
// size a 96-dpi screen gives them, so captions take the room the skin files were laid out for.
#pragma once

#include <QFont>
#include <QString>

namespace vel {

// Calibri, Arial and the two Chinese faces map to the metric-compatible free fonts.
void installFontSubstitutes();

// Pixel height of a point size in tenths at 96 dpi, rounded as the platform's point-font
// creation does.
int pointTenthsToPixels(int tenths) noexcept;

QFont pointFont(const QString& face, int tenths);

// The fonts of the skinned pages and popups. Their captions are the product's own texts, which
// the skin faces (Calibri and Arial, or their substitutes) hold every character of, Turkish
// letters included: they are drawn without font merging, so no list of fallback fonts is
// built for them (a large part of the first paint's cost, the larger the more fonts a desktop
// has). A text the user typed (a macro's name shown as a button's function) may hold
// characters the face lacks: forText gives the same face with merging for such a text only.
struct SkinFonts {
    static constexpr int kEnglishTenths = 107;
    static constexpr int kOtherTenths = 102;
    static constexpr int kSmallTenths = 70;
    static constexpr int kDpiTenths = 107;

    QFont languageFontEnglish = exactFont(pointFont(QStringLiteral("Calibri"), kEnglishTenths));
    QFont languageFontOther = exactFont(pointFont(QStringLiteral("Calibri"), kOtherTenths));
    QFont smallFont = exactFont(pointFont(QStringLiteral("Arial"), kSmallTenths));
    QFont dpiFont = exactFont(pointFont(QStringLiteral("Calibri"), kDpiTenths));

    const QFont& languageFont(int language) const {
        return language == 1 ? languageFontEnglish : languageFontOther;
    }
    // The language font with merging, for the widgets where the user types (the macro lists
    // and their editor).
    const QFont& typingFont(int language) const {
        return language == 1 ? m_merging[0] : m_merging[1];
    }
    // font (one of the fonts above) where it holds every character of text, else the same
    // font with merging.
    const QFont& forText(const QFont& font, const QString& text) const;

    // Every font in the family this system draws its face in: the face where it is installed,
    // else the first of its substitutes (installFontSubstitutes) that is, else the face itself,
    // left to the font system. Given a face it lacks, Qt builds and sorts a list of fallback
    // fonts at the face's first use (a large part of the first paint's cost), which begins with
    // that same substitute: the fonts draw alike without that list. It reads the system's font
    // list, which the first caption needs anyway: called once before the fonts are handed out,
    // as late as that allows, so the list is read meanwhile on another thread.
    void useInstalledFamilies();

private:
    static QFont exactFont(QFont font);
    static QFont mergingFont(QFont font);

    QFont m_merging[4] = {mergingFont(languageFontEnglish), mergingFont(languageFontOther),
                          mergingFont(smallFont), mergingFont(dpiFont)};
};

} // namespace vel
