#include "ui/skin_fonts.h"

namespace vel {

void installFontSubstitutes() {
    QFont::insertSubstitution(QStringLiteral("Calibri"), QStringLiteral("Carlito"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("微软雅黑"), QStringLiteral("WenQuanYi Micro Hei"));
    QFont::insertSubstitution(QStringLiteral("Adobe黑体Std"),
                              QStringLiteral("WenQuanYi Micro Hei"));
}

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

} // namespace vel
