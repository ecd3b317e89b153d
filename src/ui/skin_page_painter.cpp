/*
 * Paints one page of the skinned main window: the page's normal picture as background, then the
 * hovered control, the page's own state, the common controls and last the captions, each layer
 * over the one before. Lit controls are pieces of the page's over and down pictures, which
 * SkinPictureCache cuts to the rectangles of pieceRects; paint stores the folder, the three
 * picture names and those rectangles in members that copyPagePiece reads, and clears the folder
 * when it ends, so pieces can only be copied during paint. prefetchPage runs before the first
 * paint, prefetchAfterFirstPaint after it, and releasePage drops a page's pictures. Text widths
 * are remembered per font, and captions outside the repainted area are skipped.
 */
#include "ui/skin_page_painter.h"

#include "core/settings/dpi_step_table.h"
#include "core/settings/settings_profile.h"
#include "core/skin/skin_drawing_rules.h"
#include "ui/skin_image.h"
#include "ui/skin_picture_cache.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace vel {
namespace {

// The skin's colour triple as an opaque QColor.
QColor toQColor(Rgb c) {
    return {c.red, c.green, c.blue};
}

// Built once at start-up from the colours of the shared drawing rules.
const QColor kCaption = toQColor(kCaptionColour);
const QColor kCaptionHover = toQColor(kCaptionHoverColour);
const QColor kCaptionSelected = toQColor(kCaptionSelectedColour);
// One swatch colour per DPI level, indexed by the level number.
const std::array<QColor, 4> kDpiLevelColours{QColor(0, 0, 255), QColor(255, 0, 255),
                                             QColor(255, 0, 0), QColor(128, 0, 255)};

// The three pictures of a page: `normal` is the background, `over` gives hovered controls and
// `down` gives pressed or selected ones.
struct PagePictures {
    const char* normal;
    const char* over;
    const char* down;
};
// Indexed by page: 0 main, 1 advanced, 2 macro, 3 lighting.
constexpr std::array<PagePictures, 4> kPictures{{
    {"main_normal.jpg", "main_over.jpg", "main_down.jpg"},
    {"advanced_normal.jpg", "advanced_over.jpg", "advanced_down.jpg"},
    {"mac_normal.jpg", "mac_over.jpg", "mac_down.jpg"},
    {"color_normal_pink.jpg", "color_over_red.jpg", "color_down_purple.jpg"},
}};

// Macro page entries whose captions are followed by the step list's press and release counts.
constexpr int kPressCountEntry = 10;
constexpr int kReleaseCountEntry = 11;
// Entries of the advanced page.
constexpr int kPointerBar = 1;
// Entries of the advanced layout; the bars and the DPI slider are filled from the left in
// proportion to their value.
constexpr int kWheelBar = 4;
constexpr int kFireBar = 7;
constexpr int kFirstDpiSwitch = 10;
constexpr int kFirstDpiSelect = 15;
constexpr int kFirstDpiSwatch = 20;
constexpr int kFirstDpiValue = 25;
constexpr int kDpiSlider = 30;
// The knob's left edge is drawn this many pixels before the end of the slider's fill.
constexpr int kKnobOffset = 16;
// The scales of the bars: a pointer speed of 5 fills half of its bar.
constexpr int kMaxPointerSpeed = 10;
constexpr int kMaxWheelSpeed = 10;
constexpr int kMaxFireTime = 300;
// Entry of the macro page whose caption says whether a recording runs.
constexpr int kRecordEntry = 2;

// The entries whose down piece is drawn partly, as a fill, by composeAdvanced.
bool isBar(int entry) {
    return entry == kPointerBar || entry == kWheelBar || entry == kFireBar || entry == kDpiSlider;
}

// Loaded through the cache and premultiplied once per loaded picture by knob().
const QString kKnobPicture = QStringLiteral("moveRect.png");
// The lighting preview when it is off, and in its blue colour.
const QString kPreviewOffPicture = QStringLiteral("color_normal_gray.jpg");
const QString kPreviewBluePicture = QStringLiteral("color_over_blue.jpg");

// A piece source drawn at its own rectangle; a rectangle with no area draws nothing.
void copyPieces(QPainter& target, const PicturePieces& source, const SkinRect& rect) {
    if (rect.width > 0 && rect.height > 0) {
        source.draw(target, toQRect(rect));
    }
}

// The common controls shown selected: the current profile, the page's tab, the language.
bool commonSelected(const PagePaintState& s, int e) {
    // Entries 4 to 7 follow the profile: profile 2 selects entry 5.
    if (e >= 4 && e <= 7) {
        return e == s.currentProfile + 3;
    }
    // Entries 9 to 12 are the page tabs: page 0 selects entry 9, page 3 entry 12.
    if (e >= 9 && e <= 12) {
        return e == s.page + 9;
    }
    // Entries 18 and 19 select the language 0 and 1.
    if (e == 18) {
        return s.language == 0;
    }
    return e == 19 && s.language == 1;
}

QString qs(const std::u16string& s) {
    return QString::fromStdU16String(s);
}

// The most widths remembered for one font before its table is cleared and filled again.
constexpr qsizetype kMaxRememberedWidths = 1024;

QString macroCaption(const SkinLayout& macro, const PagePaintState& s, int e) {
    // The record entry's text comes from the language and the recording state, not from the
    // layout.
    if (e == kRecordEntry) {
        return s.language == 1 ? (s.recording ? QStringLiteral("Stop") : QStringLiteral("Record"))
                               : (s.recording ? QStringLiteral("DUR") : QStringLiteral("KAYIT"));
    }
    QString text = qs(macro.caption(static_cast<std::size_t>(e)));
    // The count follows the caption directly: a press count of 3 appends "3".
    if (e == kPressCountEntry) {
        text += QString::number(s.pressCount);
    } else if (e == kReleaseCountEntry) {
        text += QString::number(s.releaseCount);
    }
    return text;
}

// Button names are numbered from kFirstButtonRow; a row with no name gives empty text, which
// drawCaption skips.
QString buttonName(const PagePaintState& s, int row) {
    const int k = row - kFirstButtonRow;
    return k >= 0 && k < static_cast<int>(s.buttonNames.size())
               ? s.buttonNames[static_cast<std::size_t>(k)]
               : QString();
}

} // namespace

SkinPagePainter::SkinPagePainter(const MainWindowLayouts& layouts, const SkinFonts& fonts,
                                 SkinPictureCache& pictures)
    : m_layouts(layouts), m_fonts(fonts), m_pictures(pictures) {}

// Pages above 3 use the lighting pictures, as paint's default branch draws the lighting page.
std::array<QString, 3> SkinPagePainter::pagePictureNames(std::uint8_t page) {
    const PagePictures& names = kPictures[std::min<std::size_t>(page, 3)];
    return {QString::fromLatin1(names.normal), QString::fromLatin1(names.over),
            QString::fromLatin1(names.down)};
}

// How many caption positions drawCaptions walks for the page; on pages 1 to 3 the first
// kCommonControlCount are the common controls and the rest the page's own entries.
int SkinPagePainter::captionCount(std::uint8_t page, int keyCount) {
    switch (page) {
    case 0:
        // Every button row gets its name, also the ninth (row entry 33).
        return std::max(33, kFirstButtonRow + keyCount);
    case 1:
        return 51;
    case 2:
        return 33;
    default:
        return 26;
    }
}

// The rectangles the over and down pictures are cut into: the common entries of the main layout
// first, then the page's own layout; the main page takes its whole layout.
std::vector<QRect> SkinPagePainter::pieceRects(std::uint8_t page) const {
    std::vector<QRect> rects;
    const SkinLayout* own = page == 1   ? &m_layouts.advanced
                            : page == 2 ? &m_layouts.macro
                            : page == 3 ? &m_layouts.lighting
                                        : nullptr;
    // The main page's own controls are in the main layout after the common ones.
    const std::size_t mainCount =
        own == nullptr ? m_layouts.main.entries.size()
                       : std::min<std::size_t>(kCommonControlCount, m_layouts.main.entries.size());
    rects.reserve(mainCount + (own != nullptr ? own->entries.size() : 0));
    for (std::size_t e = 0; e < mainCount; ++e) {
        rects.push_back(toQRect(m_layouts.main.rect(e)));
    }
    for (std::size_t e = 0; own != nullptr && e < own->entries.size(); ++e) {
        rects.push_back(toQRect(own->rect(e)));
    }
    return rects;
}

// `which` indexes the current picture names: 0 normal, 1 over, 2 down. Only valid inside paint,
// which sets m_folder.
void SkinPagePainter::copyPagePiece(QPainter& p, int which, const SkinRect& rect,
                                    std::optional<int> width) const {
    SkinRect cut = rect;
    // A given width keeps the left part of the rectangle: 250 on a 200-wide rectangle draws all
    // 200, a negative width draws nothing.
    if (width) {
        // A value above its scale from a hand-edited file fills the bar, never past it.
        cut.width = std::clamp(*width, 0, std::max(rect.width, 0));
    }
    if (cut.width <= 0 || cut.height <= 0) {
        return;
    }
    const QRect area = toQRect(cut);
    // The pieces are cut from the picture by the page's piece rectangles; only those meeting
    // `area` need to be ready.
    m_pictures.pieces(*m_folder, m_names[static_cast<std::size_t>(which)], m_pieceRects, area)
        .draw(p, area);
}

// The down-picture rectangles shown on a page with state `s`, so that its first pieces can be
// decoded before the first paint; the pointer's hover is not in it.
std::vector<QRect> SkinPagePainter::selectedRects(const PagePaintState& s) const {
    std::vector<QRect> rects;
    const auto add = [&rects](const SkinRect& r) {
        if (r.width > 0 && r.height > 0) {
            rects.push_back(toQRect(r));
        }
    };
    // The same selection as composeCommon, without the pressed control.
    for (int e = 0; e < kCommonControlCount; ++e) {
        if (commonSelected(s, e)) {
            add(m_layouts.main.rect(static_cast<std::size_t>(e)));
        }
    }
    // What composeAdvanced, composeMacro and composeLighting draw from the down picture.
    if (s.page == 1) {
        const SkinLayout& a = m_layouts.advanced;
        const int level = std::clamp(s.profile.dpiLevel, 0, kDpiLevelCount - 1);
        add(a.rect(static_cast<std::size_t>(kFirstDpiSelect + level)));
        for (int l = 0; l < kDpiLevelCount; ++l) {
            if (s.profile.dpiEnabled[static_cast<std::size_t>(l)] == 1) {
                add(a.rect(static_cast<std::size_t>(kFirstDpiSwitch + l)));
            }
        }
        // Whole bars, since the fill drawn depends on the values.
        for (const int bar : {kDpiSlider, kPointerBar, kWheelBar, kFireBar}) {
            add(a.rect(static_cast<std::size_t>(bar)));
        }
    } else if (s.page == 2) {
        const SkinLayout& m = m_layouts.macro;
        if (s.recording) {
            add(m.rect(2));
        }
        if (s.macroMode == 2) {
            add(m.rect(5));
        }
        if ((s.macroMode & 1) != 0) {
            add(m.rect(6));
        }
    } else if (s.page == 3) {
        const SkinLayout& l = m_layouts.lighting;
        // A hand-edited mode above the last one shows as the last; modes light entries 1 and up.
        const int mode = std::min<int>(s.profile.lightingMode, kLightingModeCount - 1);
        add(l.rect(static_cast<std::size_t>(mode + 1)));
        if (s.previewOn && s.previewColour == 3) {
            add(l.rect(5));
        }
    }
    return rects;
}

// The normal picture is fetched whole; the down picture's pieces start with those the first paint
// shows selected. The over picture waits for prefetchAfterFirstPaint.
void SkinPagePainter::prefetchPage(const std::filesystem::path& skinFolder,
                                   const PagePaintState& firstPaint) {
    const std::array<QString, 3> names = pagePictureNames(firstPaint.page);
    m_pictures.prefetch(skinFolder, {names[0]});
    m_pictures.prefetchFirstPieces(skinFolder, names[2], pieceRects(firstPaint.page),
                                   selectedRects(firstPaint));
}

// The over and down pictures in all of the page's pieces, for the hovers and clicks after the
// first paint.
void SkinPagePainter::prefetchAfterFirstPaint(const std::filesystem::path& skinFolder,
                                              std::uint8_t page) {
    const std::array<QString, 3> names = pagePictureNames(page);
    const std::vector<QRect> rects = pieceRects(page);
    m_pictures.prefetchPieces(skinFolder, names[1], rects);
    m_pictures.prefetchPieces(skinFolder, names[2], rects);
}

// Frees the page's three pictures and the extra ones only its compose function uses.
void SkinPagePainter::releasePage(const std::filesystem::path& skinFolder, std::uint8_t page) {
    const std::array<QString, 3> names = pagePictureNames(page);
    m_pictures.release(skinFolder, {names[0], names[1], names[2]});
    if (page == 1) {
        m_pictures.release(skinFolder, {kKnobPicture});
        // The premultiplied copy goes with its source, so knob() builds it again on the next load.
        m_knob = QImage();
        m_knobSource = 0;
    } else if (page == 3) {
        m_pictures.release(skinFolder, {kPreviewOffPicture, kPreviewBluePicture});
    }
}

// The whole page into a new image of `size`.
QImage SkinPagePainter::render(const std::filesystem::path& skinFolder, const PagePaintState& s,
                               QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    paint(p, skinFolder, s, size);
    return image;
}

// The order of the steps below is the layering: each one draws over what came before.
void SkinPagePainter::paint(QPainter& p, const std::filesystem::path& skinFolder,
                            const PagePaintState& s, QSize size, const QRegion& area) {
    m_folder = &skinFolder;
    m_names = pagePictureNames(s.page);
    m_pieceRects = pieceRects(s.page);
    const QImage normal = m_pictures.picture(skinFolder, m_names[0]);

    p.save();
    // An empty area paints the whole page; otherwise drawing is limited to it.
    if (!area.isEmpty()) {
        p.setClipRegion(area, Qt::IntersectClip);
    }
    // What the normal picture does not cover stays black.
    if (normal.isNull() || normal.width() < size.width() || normal.height() < size.height()) {
        p.fillRect(QRect(QPoint(0, 0), size), Qt::black);
    }
    if (!normal.isNull()) {
        p.drawImage(0, 0, normal);
    }

    // The page's own hover.
    const std::array<std::pair<std::int32_t, const SkinLayout*>, 4> own{{
        {s.hover.main, &m_layouts.main},
        {s.hover.advanced, &m_layouts.advanced},
        {s.hover.macro, &m_layouts.macro},
        {s.hover.lighting, &m_layouts.lighting},
    }};
    // The hover of the page shown and the layout its entry belongs to.
    const auto& [hover, layout] = own[std::min<std::size_t>(s.page, 3)];
    // Pressed controls use the down picture, hovered ones the over picture; a pressed bar on the
    // advanced page is left out, since its whole down piece would show the bar full whatever its
    // value.
    if (hover != kNoHit && !(s.page == 1 && s.pressed && isBar(hover))) {
        copyPagePiece(p, s.pressed ? 2 : 1, layout->rect(static_cast<std::size_t>(hover)));
    }

    switch (s.page) {
    case 0:
        composeMain(p, s);
        break;
    case 1:
        composeAdvanced(p, s, skinFolder);
        break;
    case 2:
        composeMacro(p, s);
        break;
    default:
        composeLighting(p, s, skinFolder);
        break;
    }
    // Common controls come after the page's own drawing, so their states show over it.
    composeCommon(p, s);
    // Set just before the captions, whose reaches() check compares against it; it stays set after
    // paint returns.
    m_area = area;
    drawCaptions(p, s);
    p.restore();
    m_folder = nullptr;
}

// The region to repaint when the hover moves from `before` to the hover in `s`; the main hover is
// compared on every page, since the common controls are entries of the main layout.
QRegion SkinPagePainter::hoverChangeRegion(const PagePaintState& s, const PageHover& before) const {
    // One rectangle per control left or entered, around everything that changes with it: a
    // few large rectangles reach the display faster than many small ones.
    QRegion changed;
    const auto rectOf = [](const SkinLayout& layout, std::int32_t entry) {
        return toQRect(layout.rect(static_cast<std::size_t>(entry)));
    };
    if (before.main != s.hover.main) {
        for (const std::int32_t h : {before.main, s.hover.main}) {
            if (h == kNoHit) {
                continue;
            }
            QRect area = rectOf(m_layouts.main, h);
            // A row and its mark light up together, and the row's name turns red.
            if (s.page == 0 && h >= kFirstButtonRow && h < kFirstButtonRow + s.keyCount) {
                // Rows and marks are ten entries apart: a row lights the entry ten above it, a
                // mark the entry ten below it.
                area |= rectOf(m_layouts.main, h + 10) | captionArea(s, h);
            } else if (s.page == 0 && h >= kFirstButtonMark && h < kFirstButtonMark + s.keyCount) {
                area |= rectOf(m_layouts.main, h - 10);
            }
            changed += area;
        }
    }
    // On the macro page the caption's colour follows the hover, so its area is repainted too;
    // captions are numbered after the common controls.
    const auto addPageEntry = [&](const SkinLayout& layout, std::int32_t h, bool caption) {
        if (h != kNoHit) {
            changed += caption ? rectOf(layout, h) | captionArea(s, kCommonControlCount + h)
                               : rectOf(layout, h);
        }
    };
    if (s.page == 1 && before.advanced != s.hover.advanced) {
        addPageEntry(m_layouts.advanced, before.advanced, false);
        addPageEntry(m_layouts.advanced, s.hover.advanced, false);
    }
    if (s.page == 2 && before.macro != s.hover.macro) {
        addPageEntry(m_layouts.macro, before.macro, true);
        addPageEntry(m_layouts.macro, s.hover.macro, true);
    }
    if (s.page == 3 && before.lighting != s.hover.lighting) {
        addPageEntry(m_layouts.lighting, before.lighting, false);
        addPageEntry(m_layouts.lighting, s.hover.lighting, false);
    }
    return changed;
}

// The box around the caption whose colour depends on the hover: a named button row of the main
// page or an entry of the macro page; other positions and empty text give an empty rectangle.
QRect SkinPagePainter::captionArea(const PagePaintState& s, int position) const {
    QString text;
    SkinRect r;
    int dx = 0;
    if (s.page == 0 && position >= kFirstButtonRow && position < kFirstButtonRow + s.keyCount) {
        text = buttonName(s, position);
        r = m_layouts.main.rect(static_cast<std::size_t>(position));
        dx = 15;
    } else if (s.page == 2 && position >= kCommonControlCount) {
        const int e = position - kCommonControlCount;
        text = macroCaption(m_layouts.macro, s, e);
        r = m_layouts.macro.rect(static_cast<std::size_t>(e));
    }
    if (text.isEmpty()) {
        return {};
    }
    FontWidths& known = widthsOf(m_fonts.languageFont(s.language));
    const int width = widthOf(known, text);
    // A row's name is moved 15 pixels right: a 40-pixel name in a 100-wide rectangle at x 100
    // starts at 100 + 30 + 15 = 145.
    const int x = r.x + (r.width - width) / 2 + dx;
    const int y = r.y + (r.height - known.height) / 2;
    // Glyphs may reach a little past their advance: a font height of room on every side.
    return QRect(x, y, width, known.height)
        .adjusted(-known.height, -known.height, known.height, known.height);
}

// Fonts are matched by address and value; the returned reference holds until a later call adds a
// font to the list.
SkinPagePainter::FontWidths& SkinPagePainter::widthsOf(const QFont& font) const {
    for (FontWidths& known : m_textWidths) {
        if (known.source == &font && known.font == font) {
            return known;
        }
    }
    // A font changed in place is measured afresh.
    std::erase_if(m_textWidths, [&font](const FontWidths& known) { return known.source == &font; });
    const QFontMetrics metrics(font);
    return m_textWidths.emplace_back(
        FontWidths{&font, font, metrics.height(), metrics.ascent(), {}});
}

// Measures each text once per font and then answers from the table.
int SkinPagePainter::widthOf(FontWidths& known, const QString& text) const {
    auto width = known.widths.constFind(text);
    if (width == known.widths.cend()) {
        // Captions, names and numbers are few; a hand-edited skin cannot make this grow long.
        if (known.widths.size() > kMaxRememberedWidths) {
            known.widths.clear();
        }
        width = known.widths.insert(text, QFontMetrics(known.font).horizontalAdvance(text));
    }
    return *width;
}

// Whether the caption's box meets the area being repainted; with no area every caption is drawn.
// `below` extends the box downward for captions drawn lower than their rectangle.
bool SkinPagePainter::reaches(const SkinRect& r, const QString& text, const QFont& font, int dx,
                              int below) const {
    if (m_area.isEmpty()) {
        return true;
    }
    FontWidths& known = widthsOf(font);
    const int width = widthOf(known, text);
    // Generous around the measured box: it only has to leave out captions far from the area.
    const int margin = known.height;
    // Centred on the measured width, a font height wider on every side, so a small difference from
    // the exact placement still counts.
    const QRect box(r.x + (r.width - width) / 2 + dx - margin, r.y - margin, width + 2 * margin,
                    r.height + below + 2 * margin);
    return m_area.intersects(box);
}

void SkinPagePainter::drawCaption(QPainter& p, const SkinRect& r, const QString& text,
                                  const QColor& colour, const QFont& skinFont, int dx) const {
    // drawCentredText's placement, with the measures remembered.
    if (text.isEmpty() || !reaches(r, text, skinFont, dx, 0)) {
        return;
    }
    // The font may be replaced for this text, so the placement is measured with the font actually
    // drawn.
    const QFont& font = m_fonts.forText(skinFont, text);
    FontWidths& known = widthsOf(font);
    const int x = centredTextOrigin(r.x, r.width, widthOf(known, text)) + dx;
    const int y = centredTextOrigin(r.y, r.height, known.height);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(x, y + known.ascent, text);
}

// The premultiplied knob is rebuilt only when the cache hands back a different image than the one
// it was built from.
const QImage& SkinPagePainter::knob(const std::filesystem::path& skinFolder) {
    const QImage source = m_pictures.picture(skinFolder, kKnobPicture);
    if (source.cacheKey() != m_knobSource) {
        m_knob = premultiplyKnob(source);
        m_knobSource = source.cacheKey();
    }
    return m_knob;
}

// A hovered button row lights its mark from the down picture and a hovered mark lights its row,
// ten entries apart.
void SkinPagePainter::composeMain(QPainter& p, const PagePaintState& s) const {
    const int h = s.hover.main;
    if (h >= kFirstButtonRow && h < kFirstButtonRow + s.keyCount) {
        copyDown(p, m_layouts.main.rect(static_cast<std::size_t>(h + 10)));
    } else if (h >= kFirstButtonMark && h < kFirstButtonMark + s.keyCount) {
        copyDown(p, m_layouts.main.rect(static_cast<std::size_t>(h - 10)));
    }
}

void SkinPagePainter::composeAdvanced(QPainter& p, const PagePaintState& s,
                                      const std::filesystem::path& skinFolder) {
    const SettingsProfile& prof = s.profile;
    const SkinLayout& a = m_layouts.advanced;
    // A hand-edited level outside the range shows as the nearest one.
    const int level = std::clamp(prof.dpiLevel, 0, kDpiLevelCount - 1);
    copyDown(p, a.rect(static_cast<std::size_t>(kFirstDpiSelect + level)));
    for (int l = 0; l < kDpiLevelCount; ++l) {
        const SkinRect sw = a.rect(static_cast<std::size_t>(kFirstDpiSwatch + l));
        // Inset 2 pixels at the top and left and 3 at the bottom and right: a 20-wide swatch is
        // filled 15 pixels wide from x + 2.
        p.fillRect(QRect(sw.x + 2, sw.y + 2, sw.width - 5, sw.height - 5),
                   kDpiLevelColours[static_cast<std::size_t>(l)]);
        if (prof.dpiEnabled[static_cast<std::size_t>(l)] == 1) {
            copyDown(p, a.rect(static_cast<std::size_t>(kFirstDpiSwitch + l)));
        }
    }
    const SkinRect slider = a.rect(kDpiSlider);
    // A step above the table from a hand-edited file shows as the last step.
    const int step = std::min<int>(prof.dpiStep[static_cast<std::size_t>(level)], kMaxDpiStep);
    // Step 0 already fills one step's share: with a 300-wide slider and 10 steps, step 4 fills 150
    // pixels.
    const int fill = (step + 1) * slider.width / kDpiStepCount;
    copyDown(p, slider, fill);
    const QImage& knobPicture = knob(skinFolder);
    if (!knobPicture.isNull()) {
        p.drawImage(slider.x + fill - kKnobOffset, slider.y, knobPicture);
    }
    const SkinRect pointer = a.rect(kPointerBar);
    // A pointer speed of 5 on a 120-wide bar fills 60 pixels.
    copyDown(p, pointer, prof.pointerSpeed * pointer.width / kMaxPointerSpeed);
    const SkinRect wheel = a.rect(kWheelBar);
    copyDown(p, wheel, prof.wheelSpeed * wheel.width / kMaxWheelSpeed);
    const SkinRect fire = a.rect(kFireBar);
    // Multiplied in 64 bits so a large hand-edited fire time cannot overflow: 150 of 300 on a
    // 90-wide bar fills 45.
    copyDown(
        p, fire,
        static_cast<int>(static_cast<std::int64_t>(prof.fireTime) * fire.width / kMaxFireTime));
}

// Recording lights entry 2; mode 2 lights entry 5 and any odd mode lights entry 6, so mode 3
// lights only entry 6.
void SkinPagePainter::composeMacro(QPainter& p, const PagePaintState& s) const {
    const SkinLayout& m = m_layouts.macro;
    if (s.recording) {
        copyDown(p, m.rect(2));
    }
    if (s.macroMode == 2) {
        copyDown(p, m.rect(5));
    }
    if ((s.macroMode & 1) != 0) {
        copyDown(p, m.rect(6));
    }
}

// Lights the selected mode and fills the preview entry (5) according to whether it is on and its
// colour.
void SkinPagePainter::composeLighting(QPainter& p, const PagePaintState& s,
                                      const std::filesystem::path& skinFolder) const {
    const SkinLayout& l = m_layouts.lighting;
    const int mode = std::min<int>(s.profile.lightingMode, kLightingModeCount - 1);
    copyDown(p, l.rect(static_cast<std::size_t>(mode + 1)));
    const SkinRect preview = l.rect(5);
    // The preview's own pictures are drawn only inside it.
    const auto previewPicture = [&](const QString& name) -> const PicturePieces& {
        // Cut to the preview rectangle only, as nothing else of these pictures is drawn.
        return m_pictures.pieces(skinFolder, name, {toQRect(preview)});
    };
    if (!s.previewOn) {
        copyPieces(p, previewPicture(kPreviewOffPicture), preview);
        return;
    }
    switch (s.previewColour) {
    case 0:
        copyPieces(p, previewPicture(kPreviewBluePicture), preview);
        break;
    case 2:
        copyOver(p, preview);
        break;
    case 3:
        copyDown(p, preview);
        break;
    default:
        break; // colour 1 is the normal picture
    }
}

// Selected or pressed controls take the down picture, a hovered one the over picture, and the rest
// keep the normal background.
void SkinPagePainter::composeCommon(QPainter& p, const PagePaintState& s) const {
    for (int e = 0; e < kCommonControlCount; ++e) {
        const bool selected = commonSelected(s, e);
        const bool underPointer = s.hover.main == e;
        const SkinRect r = m_layouts.main.rect(static_cast<std::size_t>(e));
        if (selected || (underPointer && s.pressed)) {
            copyDown(p, r);
        } else if (underPointer) {
            copyOver(p, r);
        }
    }
}

// Draws the caption of a common control; controls with no caption text draw nothing.
void SkinPagePainter::drawCommonCaption(QPainter& p, const PagePaintState& s, int e) const {
    const SkinLayout& m = m_layouts.main;
    const QString text = qs(m.caption(static_cast<std::size_t>(e)));
    if (text.isEmpty()) {
        return;
    }
    const SkinRect r = m.rect(static_cast<std::size_t>(e));
    // Entries 4 to 7 and 15 to 17 are the profile and file controls.
    if ((e >= 4 && e <= 7) || (e >= 15 && e <= 17)) {
        // Profile and file captions sit below their controls in the small font.
        const int lift = e <= 7 ? 100 : 75;
        if (!reaches(r, text, m_fonts.smallFont, 0, lift / 2)) {
            return;
        }
        const QFontMetrics fm(m_fonts.smallFont);
        const int x = r.x + (r.width - fm.horizontalAdvance(text)) / 2;
        // The lift moves the text half of it below the centre: a 20-high rectangle at y 10 with a
        // 14-high font and a lift of 100 places the text box at 10 + (20 - 14 + 100) / 2 = 63.
        const int y = r.y + (r.height - fm.height() + lift) / 2;
        p.setFont(m_fonts.smallFont);
        p.setPen(kCaption);
        p.drawText(x, y + fm.ascent(), text);
        return;
    }
    // Entry 31's caption is moved 15 pixels right.
    drawCaption(p, r, text, kCaption, m_fonts.languageFont(s.language), e == 31 ? 15 : 0);
}

// Walks every caption position of the page; each one passes through drawCaption or
// drawCommonCaption, which skip captions outside the repainted area.
void SkinPagePainter::drawCaptions(QPainter& p, const PagePaintState& s) const {
    const QFont& font = m_fonts.languageFont(s.language);
    const int count = captionCount(s.page, s.keyCount);
    for (int pos = 0; pos < count; ++pos) {
        if (s.page == 0) {
            // Button rows show their names, red while hovered; the other main entries are common
            // captions.
            if (pos >= kFirstButtonRow && pos < kFirstButtonRow + s.keyCount) {
                drawCaption(p, m_layouts.main.rect(static_cast<std::size_t>(pos)),
                            buttonName(s, pos), s.hover.main == pos ? kCaptionHover : kCaption,
                            font, 15);
            } else {
                drawCommonCaption(p, s, pos);
            }
            continue;
        }
        if (pos < kCommonControlCount) {
            drawCommonCaption(p, s, pos);
            continue;
        }
        // Positions after the common controls are the page's own entries.
        const int e = pos - kCommonControlCount;
        const auto ue = static_cast<std::size_t>(e);
        if (s.page == 1) {
            const SkinLayout& a = m_layouts.advanced;
            // Labels of the three bars at entries 0, 3 and 6, their values at 2, 5 and 8.
            if (e == 0 || e == 3 || e == 6) {
                drawCaption(p, a.rect(ue), qs(a.caption(ue)), kCaption, font);
            } else if ((e == 2 || e == 5 || e == 8)) {
                const int value = e == 2   ? s.profile.pointerSpeed
                                  : e == 5 ? s.profile.wheelSpeed
                                           : s.profile.fireTime;
                drawCaption(p, a.rect(ue), QString::number(value), kCaption, font);
            } else if (e >= kFirstDpiValue && e < kFirstDpiValue + kDpiLevelCount) {
                const int level = e - kFirstDpiValue;
                // The stored step is turned into its DPI through the step table; the current
                // level's value has the selected colour.
                const auto dpi = dpiStepAt(s.profile.dpiStep[static_cast<std::size_t>(level)]).dpi;
                drawCaption(p, a.rect(ue), QString::number(dpi),
                            level == s.profile.dpiLevel ? kCaptionSelected : kCaption,
                            m_fonts.dpiFont);
            }
        } else if (s.page == 2) {
            const SkinLayout& m = m_layouts.macro;
            drawCaption(p, m.rect(ue), macroCaption(m, s, e),
                        s.hover.macro == e ? kCaptionHover : kCaption, font);
        } else {
            const SkinLayout& l = m_layouts.lighting;
            // Entries 1 to 4 are the lighting modes, in the small font, with the current one
            // coloured as selected.
            const bool mode = e >= 1 && e <= 4;
            const bool selected = mode && e == s.profile.lightingMode + 1;
            drawCaption(p, l.rect(ue), qs(l.caption(ue)), selected ? kCaptionSelected : kCaption,
                        mode ? m_fonts.smallFont : font);
        }
    }
}

} // namespace vel
