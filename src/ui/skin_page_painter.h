// Paints one page of the main window from its normal, over and down pictures, then draws the
// captions. The pictures come from the picture cache (the over and down ones as the pieces of
// the page's controls) and are painted straight onto the window, clipped to the area asked
// for: no canvas is kept between paints.
#pragma once

#include "core/settings/settings_profile.h"
#include "core/skin/skin_layout.h"
#include "core/skin/skin_rect.h"
#include "ui/picture_pieces.h"
#include "ui/skin_fonts.h"

#include <QHash>
#include <QImage>
#include <QRegion>
#include <QString>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

class QPainter;

namespace vel {

struct MainWindowLayouts {
    SkinLayout main;
    SkinLayout lighting;
    SkinLayout advanced;
    SkinLayout macro;
    SkinLayout warning;
};

struct PageHover {
    std::int32_t main = kNoHit;
    std::int32_t advanced = kNoHit;
    std::int32_t macro = kNoHit;
    std::int32_t lighting = kNoHit;
    bool any() const noexcept {
        return main != kNoHit || advanced != kNoHit || macro != kNoHit || lighting != kNoHit;
    }
};

struct PagePaintState {
    std::uint8_t page = 0;
    PageHover hover;
    bool pressed = false;
    int keyCount = 0;
    int language = 1;
    int currentProfile = 1;
    SettingsProfile profile;
    // The display name of each button's function, in button order.
    std::array<QString, 9> buttonNames;
    bool recording = false;
    // Play mode of the current macro (bit 1 repeat count, value 2 while held).
    int macroMode = 0;
    // Press and release rows of the step list, shown after the "[↓]" and "[↑]" captions.
    std::uint32_t pressCount = 0;
    std::uint32_t releaseCount = 0;
    bool previewOn = false;
    int previewColour = 0;
};

// Main list entries: the common controls on every page, then the main page's own ones.
inline constexpr std::int32_t kCommonControlCount = 20;
inline constexpr std::int32_t kFirstButtonRow = 25;
inline constexpr std::int32_t kFirstButtonMark = 35;
inline constexpr std::int32_t kLogoEntry = 20;

class SkinPictureCache;

class SkinPagePainter {
public:
    SkinPagePainter(const MainWindowLayouts& layouts, const SkinFonts& fonts,
                    SkinPictureCache& pictures);

    // Paints the page of `size` pixels onto `target`. With a non-empty `area` only that part is
    // painted (the painter is clipped to it) and the rest of the target is left as it was: a
    // window that repaints `area` alone must make it cover every pixel that changed since its
    // last paint.
    void paint(QPainter& target, const std::filesystem::path& skinFolder,
               const PagePaintState& state, QSize size, const QRegion& area = QRegion());
    // The page painted whole into a new picture.
    QImage render(const std::filesystem::path& skinFolder, const PagePaintState& state, QSize size);

    // Starts decoding on workers what the first paint of `firstPaint`'s page needs: its normal
    // picture and, of its down picture, only the controls that paint shows selected.
    void prefetchPage(const std::filesystem::path& skinFolder, const PagePaintState& firstPaint);
    // Starts decoding what the page's later paints need: the pieces of its over picture (the
    // pointer on a control) and the rest of its down picture (a control pressed or selected).
    void prefetchAfterFirstPaint(const std::filesystem::path& skinFolder, std::uint8_t page);
    // Forgets the pictures only `page` draws, for a page no longer shown.
    void releasePage(const std::filesystem::path& skinFolder, std::uint8_t page);

    // The pixels a change of the hover indices from `before` to `state.hover` changes on
    // `state.page`: the controls left and entered, the ones drawn with them, and their captions.
    QRegion hoverChangeRegion(const PagePaintState& state, const PageHover& before) const;

    // The normal, over and down pictures of a page, in that order.
    static std::array<QString, 3> pagePictureNames(std::uint8_t page);

    // Caption positions drawn per page; the main page reaches every button row.
    static int captionCount(std::uint8_t page, int keyCount);

private:
    // The rectangles the page draws its over and down pictures in: the common controls and
    // the page's own.
    std::vector<QRect> pieceRects(std::uint8_t page) const;
    // The rectangles of the down picture a paint of `s` without a pointer draws: the selected
    // controls.
    std::vector<QRect> selectedRects(const PagePaintState& s) const;
    // Draws `rect` of the over (1) or down (2) picture of the page being painted, decoded at
    // its first use; cut to `width` pixels from the left when given.
    void copyPagePiece(QPainter& p, int which, const SkinRect& rect,
                       std::optional<int> width = std::nullopt) const;
    void copyOver(QPainter& p, const SkinRect& rect) const { copyPagePiece(p, 1, rect); }
    void copyDown(QPainter& p, const SkinRect& rect,
                  std::optional<int> width = std::nullopt) const {
        copyPagePiece(p, 2, rect, width);
    }
    void composeMain(QPainter& p, const PagePaintState& s) const;
    void composeAdvanced(QPainter& p, const PagePaintState& s,
                         const std::filesystem::path& skinFolder);
    void composeMacro(QPainter& p, const PagePaintState& s) const;
    void composeLighting(QPainter& p, const PagePaintState& s,
                         const std::filesystem::path& skinFolder) const;
    void composeCommon(QPainter& p, const PagePaintState& s) const;
    void drawCaptions(QPainter& p, const PagePaintState& s) const;
    void drawCommonCaption(QPainter& p, const PagePaintState& s, int entry) const;
    // Where caption `position` of the page lands, with room for the glyphs' overhang; empty
    // for a position whose colour never follows the hover.
    QRect captionArea(const PagePaintState& s, int position) const;
    const QImage& knob(const std::filesystem::path& skinFolder);
    // Captions outside the area being repainted are left out without being laid out: their
    // widths are remembered per font.
    struct FontWidths {
        const QFont* source;
        QFont font;
        int height;
        int ascent;
        QHash<QString, int> widths;
    };
    FontWidths& widthsOf(const QFont& font) const;
    int widthOf(FontWidths& known, const QString& text) const;
    bool reaches(const SkinRect& r, const QString& text, const QFont& font, int dx,
                 int below) const;
    void drawCaption(QPainter& p, const SkinRect& r, const QString& text, const QColor& colour,
                     const QFont& font, int dx = 0) const;

    const MainWindowLayouts& m_layouts;
    const SkinFonts& m_fonts;
    SkinPictureCache& m_pictures;
    // The picture names and piece rectangles of the paint under way.
    const std::filesystem::path* m_folder = nullptr;
    std::array<QString, 3> m_names;
    std::vector<QRect> m_pieceRects;
    // The area of the paint under way; empty when the whole page is composed.
    QRegion m_area;
    mutable std::vector<FontWidths> m_textWidths;
    // The knob premultiplied, and the cache key of the picture it was made from.
    QImage m_knob;
    qint64 m_knobSource = 0;
};

} // namespace vel
