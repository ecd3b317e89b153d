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

struct SkinFonts {
    static constexpr int kEnglishTenths = 107;
    static constexpr int kOtherTenths = 102;
    static constexpr int kSmallTenths = 70;
    static constexpr int kDpiTenths = 107;

    QFont languageFontEnglish = pointFont(QStringLiteral("Calibri"), kEnglishTenths);
    QFont languageFontOther = pointFont(QStringLiteral("Calibri"), kOtherTenths);
    QFont smallFont = pointFont(QStringLiteral("Arial"), kSmallTenths);
    QFont dpiFont = pointFont(QStringLiteral("Calibri"), kDpiTenths);

    const QFont& languageFont(int language) const {
        return language == 1 ? languageFontEnglish : languageFontOther;
    }
};

} // namespace vel
