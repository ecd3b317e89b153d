/*
 * Draws the main window's skin pictures from the loaded skin layouts: one full-window image per
 * page and look, plus the window mask and the slider knob. page() fills the background and draws
 * the frame shared by all pages, then that page's own controls, then the caption wells last. Every
 * control is placed at a rectangle looked up by entry number in the SkinSet, so the pictures
 * follow the skin files' rectangles. SkinStyle does the drawing of each control, while this file
 * decides which controls go where and in what look.
 */
#include "main_window_pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QRadialGradient>

#include <algorithm>
#include <array>

namespace vel {

namespace {

// One radius for shape(), so the mask and the painted body have the same corners.
constexpr qreal kCornerRadius = 22;
// Height of the title band; the two accent lines lie on it and 3 pixels below it.
constexpr qreal kTitleHeight = 62;

// Main layout entries.
constexpr int kSave = 0;
constexpr int kProfilesLabel = 1;
constexpr int kRevert = 2;
constexpr int kApply = 3;
// Four profiles take entries 4 to 7; the frame uses kFirstProfile + 3 as the last of them.
constexpr int kFirstProfile = 4;
constexpr int kSettingsLabel = 8;
// Four tabs take entries 9 to 12.
constexpr int kFirstTab = 9;
constexpr int kMinimise = 13;
constexpr int kClose = 14;
constexpr int kImport = 15;
constexpr int kExport = 16;
constexpr int kFactory = 17;
constexpr int kTurkish = 18;
constexpr int kEnglish = 19;
constexpr int kLogo = 20;
constexpr int kMouseHeading = 21;
constexpr int kMouse = 22;
constexpr int kHint = 23;
constexpr int kRowsHeading = 24;
// Rows start at 25 and their number marks at 35; with 9 buttons the rows use 25 to 33 and the
// marks 35 to 43.
constexpr int kFirstRow = 25;
constexpr int kFirstMark = 35;
// Caps the rows and callouts drawn whatever KeyNum says, and sets the size of kCallouts.
constexpr int kMaxButtons = 9;

// Advanced layout entries.
constexpr std::array kBarLabels{0, 3, 6};
// Indexed together with kBarLabels, kBarValues and kBarTicks: bar b uses entries 3b, 3b+1 and
// 3b+2.
constexpr std::array kBars{1, 4, 7};
constexpr std::array kBarValues{2, 5, 8};
// Tick count passed to style.track for each bar.
constexpr std::array kBarTicks{10, 10, 6};
// Four switches use 10 to 13, selects 15 to 18, swatches 20 to 23 and DPI values 25 to 28; the
// slider is 30.
constexpr int kFirstSwitch = 10;
constexpr int kFirstSelect = 15;
constexpr int kFirstSwatch = 20;
constexpr int kFirstDpiValue = 25;
constexpr int kSlider = 30;
// Tick count of the DPI slider's track.
constexpr int kDpiSteps = 18;

// Macro layout entries.
constexpr std::array kMacroHeadings{0, 1, 4, 7};
constexpr int kRecord = 2;
constexpr int kInsert = 3;
constexpr int kWhileHeld = 5;
constexpr int kRepeat = 6;
constexpr int kEditFrame = 8;
// The two counters get value boxes and caption wells.
constexpr std::array kCounters{10, 11};

// Lighting layout entries.
constexpr int kLightingHeading = 0;
constexpr int kFirstMode = 1;
// The preview panel, with the lit mouse drawn inside it.
constexpr int kPreview = 5;

// Where each numbered button of the mouse drawing sits, as fractions of the drawing's
// rectangle (anchor on the mouse), and on which side its callout stands.
struct Callout {
    // anchorX is a fraction of the width, anchorY and badgeY of the height; e.g. anchorX 0.36 in a
    // 200-wide rectangle puts the anchor 72 px from its left.
    qreal anchorX;
    qreal anchorY;
    qreal badgeY;
    // True puts the badge at the rectangle's left edge, false at its right.
    bool left;
};
// Entry i is button i+1; only the first buttonCount entries, capped at kMaxButtons, are drawn.
constexpr std::array<Callout, kMaxButtons> kCallouts{{
    {0.36, 0.16, 0.10, true},  // left button
    {0.64, 0.16, 0.19, false}, // right button
    {0.52, 0.12, 0.09, false}, // wheel
    {0.22, 0.53, 0.55, true},  // back
    {0.22, 0.44, 0.43, true},  // forward
    {0.53, 0.26, 0.29, false}, // DPI up
    {0.53, 0.32, 0.39, false}, // DPI down
    {0.28, 0.28, 0.27, true},  // fire
    {0.80, 0.50, 0.52, false}, // extra
}};

QRectF rectF(const QRect& r) {
    return QRectF(r);
}

// Bounding rectangle of the listed entries, skipping empty ones; e.g. (10,10,20,20) and
// (50,40,10,10) give (10,10,50,40). If all are empty the result is an empty rectangle.
QRectF unite(const SkinDefinition& layout, std::initializer_list<int> entries) {
    QRect out;
    for (const int n : entries) {
        const QRect r = layout.entry(n);
        if (!r.isEmpty()) {
            out = out.isNull() ? r : out.united(r);
        }
    }
    return QRectF(out);
}

} // namespace

MainWindowPictures::MainWindowPictures(const SkinSet& skins) : m_skins(skins) {}

// Rounded outline of the whole window; used for the body, the title clip and the mask.
QPainterPath MainWindowPictures::shape() const {
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, kSize.width(), kSize.height()), kCornerRadius, kCornerRadius);
    return path;
}

// Black inside the rounded outline and white outside; antialiasing makes corner pixels grey.
QImage MainWindowPictures::mask() const {
    QImage image(kSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape(), Qt::black);
    return image;
}

QImage MainWindowPictures::knob() const {
    // Drawn at the slider's height so the knob sits on the track; 16 wide because the program
    // places it 16 pixels left of the fill's end.
    const int height = std::max(8, m_skins.advanced.entry(kSlider).height());
    // The image is 16 wide and at least 8 high, even when the slider entry is empty.
    QImage image(16, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The body is 12 wide with 2 px free on each side and inset half a pixel vertically; a 20-high
    // slider gives a 12 by 19 body at (2, 0.5).
    const QRectF body(2, 0.5, 12, height - 1);
    QLinearGradient g(body.topLeft(), body.topRight());
    g.setColorAt(0, QColor(200, 240, 255));
    g.setColorAt(0.5, QColor(255, 255, 255));
    g.setColorAt(1, QColor(120, 190, 220));
    painter.setPen(QPen(SkinStyle::kAccent, 1.5));
    painter.setBrush(g);
    painter.drawRoundedRect(body, 4, 4);
    painter.setPen(QPen(QColor(0, 90, 130), 1));
    for (int i = -1; i <= 1; ++i) {
        const qreal y = height / 2.0 + i * 4;
        painter.drawLine(QPointF(5, y), QPointF(11, y));
    }
    return image;
}

QImage MainWindowPictures::page(Page page, Look look, std::optional<QColor> light) const {
    // An opaque image; the near-black fill shows only outside the rounded body.
    QImage image(kSize, QImage::Format_RGB32);
    image.fill(QColor(4, 5, 7));
    QPainter painter(&image);
    SkinStyle style(painter);
    // Frame first, then the page's controls on top, then the caption wells over everything drawn
    // before.
    frame(painter, style, page, look);
    switch (page) {
    case Page::Main:
        mainPage(painter, style, look);
        break;
    case Page::Advanced:
        advancedPage(style, look);
        break;
    case Page::Macro:
        macroPage(style, look);
        break;
    case Page::Lighting:
        // Only the Lighting page uses light; the other pages ignore it.
        lightingPage(painter, style, look, light);
        break;
    }
    captionWells(style, page);
    return image;
}

void MainWindowPictures::captionWells(SkinStyle& style, Page page) const {
    // Skips entries whose rectangle is empty, so a layout without an entry gets no well there.
    const auto wells = [&](const SkinDefinition& layout, std::initializer_list<int> entries) {
        for (const int n : entries) {
            const QRect r = layout.entry(n);
            if (!r.isEmpty()) {
                style.captionWell(QRectF(r));
            }
        }
    };
    // The common controls' captions that stand inside them (profile and file captions stand
    // below theirs, on the body).
    wells(m_skins.main, {kSave, kProfilesLabel, kRevert, kApply, kSettingsLabel, kFirstTab,
                         kFirstTab + 1, kFirstTab + 2, kFirstTab + 3, kTurkish, kEnglish});
    switch (page) {
    case Page::Main:
        wells(m_skins.main, {kMouseHeading, kHint, kRowsHeading});
        // Rows follow buttonCount capped at kMaxButtons; a count of zero or less gives no row
        // wells.
        for (int k = 0; k < std::min(m_skins.buttonCount, kMaxButtons); ++k) {
            wells(m_skins.main, {kFirstRow + k});
        }
        break;
    case Page::Advanced:
        // Bar labels 0, 3 and 6 and values 2, 5 and 8, then the four DPI value boxes.
        wells(m_skins.advanced, {0, 3, 6, 2, 5, 8});
        for (int j = 0; j < 4; ++j) {
            wells(m_skins.advanced, {kFirstDpiValue + j});
        }
        break;
    case Page::Macro:
        wells(m_skins.macro, {0, 1, 4, 7, 10, 11});
        // Record, insert and the two check buttons carry a glyph at their left edge.
        for (const int n : {kRecord, kInsert, kWhileHeld, kRepeat}) {
            // Unlike wells, these are not filtered by emptiness and pass 30 as captionWell's extra
            // argument.
            style.captionWell(QRectF(m_skins.macro.entry(n)), 30);
        }
        break;
    case Page::Lighting:
        wells(m_skins.lighting, {kLightingHeading});
        // Each mode tile carries its glyph at the left edge.
        for (int i = 0; i < 4; ++i) {
            const QRectF tile(m_skins.lighting.entry(kFirstMode + i));
            // The extra argument grows with the tile: 20 plus 56% of its height, e.g. 48 for a
            // 50-high tile.
            style.captionWell(tile, 20 + tile.height() * 0.56);
        }
        break;
    }
}

void MainWindowPictures::frame(QPainter& painter, SkinStyle& style, Page page, Look look) const {
    const SkinDefinition& m = m_skins.main;
    const QRectF bounds(0, 0, kSize.width(), kSize.height());
    // The body covers the whole window first, then the title band is clipped to the rounded shape
    // so its top corners stay round.
    style.windowBody(shape(), bounds);

    // save and restore end the clip before the accent lines and everything after.
    painter.save();
    painter.setClipPath(shape());
    QLinearGradient title(0, 0, 0, kTitleHeight);
    title.setColorAt(0, QColor(8, 10, 14));
    title.setColorAt(1, QColor(16, 19, 25));
    painter.fillRect(QRectF(0, 0, bounds.width(), kTitleHeight), title);
    painter.restore();
    // The accent line runs along the title's foot for 70% of the width; the hot line starts at 55%
    // and lies 3 px lower, so the two overlap between 55% and 70%.
    style.accentLine(QPointF(0, kTitleHeight), QPointF(bounds.width() * 0.7, kTitleHeight),
                     SkinStyle::kAccent, 2);
    style.accentLine(QPointF(bounds.width() * 0.55, kTitleHeight + 3),
                     QPointF(bounds.width(), kTitleHeight + 3), SkinStyle::kHot, 1);

    // The logo is a control of the main page only; elsewhere it is the same drawing at rest.
    logo(painter, style, rectF(m.entry(kLogo)), page == Page::Main ? look : Look::Normal);

    // The side panel spans the profile and settings labels, profiles 1 and 4 and the file buttons,
    // widened by 10 px each side, raised 12 px, and ends 16 px above the bottom; e.g. side top 100
    // in a 700-high window gives a panel from 88 to 684.
    const QRectF side = unite(m, {kProfilesLabel, kFirstProfile, kFirstProfile + 3, kSettingsLabel,
                                  kImport, kExport, kFactory});
    style.panel(QRectF(side.left() - 10, side.top() - 12, side.width() + 20,
                       bounds.height() - 16 - (side.top() - 12)));
    // The content panel starts 6 px below the tabs and 8 px left of them, reaches 16 px from the
    // right edge and stops 10 px above the Save, Revert and Apply row.
    const QRectF tabs = unite(m, {kFirstTab, kFirstTab + 3});
    const QRectF bottom = unite(m, {kSave, kRevert, kApply});
    style.panel(QRectF(tabs.left() - 8, tabs.bottom() + 6, bounds.width() - 16 - (tabs.left() - 8),
                       bottom.top() - 10 - (tabs.bottom() + 6)));

    style.heading(rectF(m.entry(kProfilesLabel)), look);
    style.heading(rectF(m.entry(kSettingsLabel)), look);
    for (int i = 0; i < 4; ++i) {
        // Profile badges are numbered 1 to 4.
        style.badge(rectF(m.entry(kFirstProfile + i)), look, QString::number(i + 1), true);
    }
    style.iconTile(rectF(m.entry(kImport)), look, Glyph::Import);
    style.iconTile(rectF(m.entry(kExport)), look, Glyph::Export);
    style.iconTile(rectF(m.entry(kFactory)), look, Glyph::Factory);
    for (int i = 0; i < 4; ++i) {
        style.tab(rectF(m.entry(kFirstTab + i)), look);
    }
    style.button(rectF(m.entry(kMinimise)), look, Glyph::Minimise);
    style.button(rectF(m.entry(kClose)), look, Glyph::Close, true);
    style.button(rectF(m.entry(kTurkish)), look);
    style.button(rectF(m.entry(kEnglish)), look);
    style.button(rectF(m.entry(kSave)), look);
    style.button(rectF(m.entry(kRevert)), look);
    style.button(rectF(m.entry(kApply)), look);

    // A faint emblem fills the free foot of the side panel.
    const QRectF foot(side.left(), side.bottom() + 80, side.width(),
                      bounds.height() - 40 - (side.bottom() + 80));
    // The foot starts 80 px below the side group and ends 40 px above the window's bottom; the
    // emblem is drawn only if that leaves more than 60 px, e.g. a side bottom of 500 in a 700-high
    // window leaves 80.
    if (foot.height() > 60) {
        painter.save();
        painter.setOpacity(0.18);
        // The emblem is a square of 80% of the foot's shorter side, centred, with an inner ring
        // inset by 18% of its size on each side and a hot stroke down from the top for 30% of it.
        const qreal s = std::min(foot.width(), foot.height()) * 0.8;
        const QRectF emblem(foot.center().x() - s / 2, foot.center().y() - s / 2, s, s);
        painter.setPen(QPen(SkinStyle::kAccent, 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(emblem);
        painter.drawEllipse(emblem.adjusted(s * 0.18, s * 0.18, -s * 0.18, -s * 0.18));
        painter.setPen(QPen(SkinStyle::kHot, 4));
        painter.drawLine(QPointF(emblem.center().x(), emblem.top()),
                         QPointF(emblem.center().x(), emblem.top() + s * 0.3));
        painter.restore();
    }
}

void MainWindowPictures::logo(QPainter& painter, SkinStyle& style, const QRectF& r,
                              Look look) const {
    // An empty logo entry draws nothing, words included.
    if (r.isEmpty()) {
        return;
    }
    painter.save();
    // At rest the outline uses kHot; hovered or pressed it uses kAccent and adds a glow, stronger
    // when pressed (alpha 90 against 50).
    const QColor edge = look == Look::Normal ? SkinStyle::kHot : SkinStyle::kAccent;
    if (look != Look::Normal) {
        QRadialGradient glow(r.center(), r.width() * 0.6);
        glow.setColorAt(0, QColor(0, 216, 255, look == Look::Down ? 90 : 50));
        glow.setColorAt(1, QColor(0, 216, 255, 0));
        painter.fillRect(r, glow);
    }
    const qreal h = r.height();
    // The points scale with the height only, so the mark keeps its shape whatever the width; it
    // reaches 1.36 heights and the words start at 1.45, e.g. with h 40 the mark ends 54.4 px in
    // and the words start at 58.
    QPainterPath mark;
    mark.moveTo(r.left() + 4, r.top() + h * 0.2);
    mark.lineTo(r.left() + h * 0.45, r.top() + h * 0.2);
    mark.lineTo(r.left() + h * 0.7, r.top() + h * 0.62);
    mark.lineTo(r.left() + h * 0.95, r.top() + h * 0.2);
    mark.lineTo(r.left() + h * 1.36, r.top() + h * 0.2);
    mark.lineTo(r.left() + h * 0.82, r.top() + h * 0.86);
    mark.lineTo(r.left() + h * 0.58, r.top() + h * 0.86);
    mark.closeSubpath();
    painter.setPen(QPen(edge, 1.5));
    painter.setBrush(look == Look::Down ? QColor(0, 120, 160) : QColor(30, 34, 44));
    painter.drawPath(mark);
    painter.restore();
    // The name fills the top 58% of the words box at 42% of the height, aligned to its bottom; the
    // line below starts at 58% in a size of 22% of the height.
    const QRectF words(r.left() + h * 1.45, r.top(), r.width() - h * 1.45, h);
    style.text(words.adjusted(0, 0, 0, -h * 0.42), QStringLiteral("VEL_TAMSEL"),
               look == Look::Normal ? SkinStyle::kText : SkinStyle::kAccent, h * 0.42, true,
               Qt::AlignLeft | Qt::AlignBottom);
    style.text(words.adjusted(0, h * 0.58, 0, 0), QStringLiteral("GAMING  GEAR"),
               look == Look::Down ? SkinStyle::kText : SkinStyle::kDimText, h * 0.22, false,
               Qt::AlignLeft | Qt::AlignTop);
}

void MainWindowPictures::mouse(QPainter& painter, SkinStyle& style, const QRectF& r, Look look,
                               std::optional<QColor> light, bool callouts) const {
    // 4% margins above and below; half is the smaller of 30% of the width and 27% of the body, so
    // the shell fits a narrow or a short rectangle; e.g. 200 by 300 gives body 276 and half 60.
    const qreal w = r.width();
    const qreal h = r.height();
    const qreal cx = r.center().x();
    const qreal top = r.top() + h * 0.04;
    const qreal bottom = r.bottom() - h * 0.04;
    const qreal body = bottom - top;
    const qreal half = std::min(w * 0.3, body * 0.27);
    // Maps fractions of the rectangle to points, for the callout anchors.
    auto at = [&](qreal fx, qreal fy) { return QPointF(r.left() + fx * w, r.top() + fy * h); };

    // Four cubic segments, mirrored about cx, widest near 45% of the body.
    QPainterPath shell;
    shell.moveTo(cx, top);
    shell.cubicTo(cx + half * 1.05, top, cx + half, top + body * 0.22, cx + half * 0.96,
                  top + body * 0.45);
    shell.cubicTo(cx + half * 0.92, top + body * 0.72, cx + half * 0.78, bottom, cx, bottom);
    shell.cubicTo(cx - half * 0.78, bottom, cx - half * 0.92, top + body * 0.72, cx - half * 0.96,
                  top + body * 0.45);
    shell.cubicTo(cx - half, top + body * 0.22, cx - half * 1.05, top, cx, top);

    painter.save();
    // With a light colour, a radial glow fades from alpha 210 at the centre through 130 at 70% to
    // clear at the edge, drawn before the shell so it lies behind it.
    if (light) {
        QRadialGradient glow(r.center(), std::min(w, h) / 2);
        QColor g = *light;
        g.setAlpha(210);
        glow.setColorAt(0, g);
        g.setAlpha(130);
        glow.setColorAt(0.7, g);
        g.setAlpha(0);
        glow.setColorAt(1, g);
        painter.fillRect(r, glow);
    }
    QLinearGradient shellFill(r.topLeft(), r.topRight());
    const bool lit = look != Look::Normal;
    shellFill.setColorAt(0, QColor(30, 34, 43));
    shellFill.setColorAt(0.5, lit ? QColor(62, 70, 88) : QColor(48, 54, 68));
    shellFill.setColorAt(1, QColor(24, 27, 35));
    painter.setBrush(shellFill);
    // The outline takes the light colour when given, else kAccent when pressed and grey otherwise;
    // it is 2.5 wide when lit or not at rest, 1.5 otherwise.
    painter.setPen(
        QPen(light ? *light : (look == Look::Down ? SkinStyle::kAccent : QColor(84, 94, 114)),
             light || look != Look::Normal ? 2.5 : 1.5));
    painter.drawPath(shell);

    // Button split, palm line, light strip.
    painter.setPen(QPen(QColor(12, 14, 18), 2));
    // A dark line splits the two buttons down to 36% of the body, and a curved palm line crosses
    // at about 40%.
    painter.drawLine(QPointF(cx, top + 2), QPointF(cx, top + body * 0.36));
    QPainterPath palm;
    palm.moveTo(cx - half * 0.95, top + body * 0.40);
    palm.quadTo(cx, top + body * 0.34, cx + half * 0.95, top + body * 0.40);
    painter.drawPath(palm);
    // The strip near the bottom takes the light colour first, then kAccent when hovered or
    // pressed; it is twice as thick with a light.
    const QColor strip = light ? *light : (lit ? SkinStyle::kAccent : QColor(60, 70, 88));
    QPainterPath stripe;
    stripe.moveTo(cx - half * 0.7, top + body * 0.86);
    stripe.quadTo(cx, top + body * 0.97, cx + half * 0.7, top + body * 0.86);
    painter.setPen(QPen(strip, light ? 6 : 3, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(stripe);
    painter.setPen(QPen(strip, 2));
    const QRectF emblem(cx - half * 0.22, top + body * 0.6, half * 0.44, half * 0.44);
    painter.drawEllipse(emblem);

    // Wheel, DPI buttons, side buttons, fire button.
    painter.setPen(QPen(QColor(12, 14, 18), 1.5));
    painter.setBrush(QColor(20, 22, 28));
    // The wheel is 16 px wide, centred on cx, with five ridge lines dividing it into sixths.
    const QRectF wheel(cx - 8, top + body * 0.07, 16, body * 0.12);
    painter.drawRoundedRect(wheel, 7, 7);
    painter.setPen(QPen(QColor(90, 100, 120), 1));
    for (int i = 1; i < 6; ++i) {
        const qreal y = wheel.top() + wheel.height() * i / 6;
        painter.drawLine(QPointF(wheel.left() + 3, y), QPointF(wheel.right() - 3, y));
    }
    painter.setPen(QPen(QColor(12, 14, 18), 1.5));
    painter.setBrush(QColor(36, 40, 50));
    // Two DPI buttons below the wheel, two side buttons at the left edge and a round fire button.
    painter.drawRoundedRect(QRectF(cx - 6, top + body * 0.225, 12, body * 0.05), 3, 3);
    painter.drawRoundedRect(QRectF(cx - 6, top + body * 0.285, 12, body * 0.05), 3, 3);
    painter.drawRoundedRect(QRectF(cx - half * 1.02 - 3, top + body * 0.41, 9, body * 0.075), 3, 3);
    painter.drawRoundedRect(QRectF(cx - half * 1.02 - 3, top + body * 0.5, 9, body * 0.075), 3, 3);
    painter.drawEllipse(QPointF(cx - half * 0.62, top + body * 0.27), 6, 6);
    painter.restore();

    // The lighting preview passes false, so only the main page carries numbered callouts.
    if (!callouts) {
        return;
    }
    // Clamped to 0 to kMaxButtons, so kCallouts is never read past its end.
    const int count = std::clamp(m_skins.buttonCount, 0, kMaxButtons);
    const qreal radius = 11;
    for (int i = 0; i < count; ++i) {
        const Callout& c = kCallouts[static_cast<std::size_t>(i)];
        const QPointF anchor = at(c.anchorX, c.anchorY);
        // The badge centre sits radius+2 inside the chosen edge at badgeY; the leader runs 14 px
        // outward from the badge's edge to an elbow, then to the anchor. On the left with r.left
        // 0, the badge is at x 13 and the elbow at 38.
        const QPointF badge(c.left ? r.left() + radius + 2 : r.right() - radius - 2,
                            r.top() + c.badgeY * h);
        painter.save();
        painter.setPen(QPen(look == Look::Normal ? QColor(80, 90, 110) : SkinStyle::kAccent, 1));
        const QPointF elbow(c.left ? badge.x() + radius + 14 : badge.x() - radius - 14, badge.y());
        painter.drawLine(badge + QPointF(c.left ? radius : -radius, 0), elbow);
        painter.drawLine(elbow, anchor);
        painter.setBrush(look == Look::Normal ? QColor(80, 90, 110) : SkinStyle::kAccent);
        painter.drawEllipse(anchor, 2.5, 2.5);
        painter.restore();
        style.badge(QRectF(badge.x() - radius, badge.y() - radius, 2 * radius, 2 * radius), look,
                    QString::number(i + 1), true);
    }
}

void MainWindowPictures::mainPage(QPainter& painter, SkinStyle& style, Look look) const {
    const SkinDefinition& m = m_skins.main;
    style.heading(rectF(m.entry(kMouseHeading)), look);
    style.heading(rectF(m.entry(kRowsHeading)), look);
    style.heading(rectF(m.entry(kHint)), look);
    // The main page's mouse uses the page's look, carries the callouts and has no light colour.
    mouse(painter, style, rectF(m.entry(kMouse)), look, std::nullopt, true);
    // Rows, their marks and the mouse's callouts all use this same clamped count.
    const int count = std::clamp(m_skins.buttonCount, 0, kMaxButtons);
    for (int k = 0; k < count; ++k) {
        style.row(rectF(m.entry(kFirstRow + k)), look);
        style.badge(rectF(m.entry(kFirstMark + k)), look, QString::number(k + 1), false);
    }
}

void MainWindowPictures::advancedPage(SkinStyle& style, Look look) const {
    const SkinDefinition& a = m_skins.advanced;
    // One panel around the three bars (entries 0 to 8), with 10 px margins each side, 8 above and
    // 12 below.
    style.panel(unite(a, {0, 8}).adjusted(-10, -8, 10, 12));
    // The DPI panel covers the first switch, the last DPI value and the slider, leaving 44 px
    // above for the "DPI" title and its rule.
    const QRectF dpi = unite(a, {kFirstSwitch, kFirstDpiValue + 3, kSlider});
    style.panel(dpi.adjusted(-10, -44, 10, 36));
    style.text(QRectF(dpi.left(), dpi.top() - 40, dpi.width(), 30), QStringLiteral("DPI"),
               SkinStyle::kAccent, 20, true, Qt::AlignLeft | Qt::AlignVCenter);
    // The rule starts 48 px right of the title's left edge, past the text.
    style.accentLine(QPointF(dpi.left() + 48, dpi.top() - 25), QPointF(dpi.right(), dpi.top() - 25),
                     SkinStyle::kHot, 1);

    for (std::size_t b = 0; b < kBars.size(); ++b) {
        style.heading(rectF(a.entry(kBarLabels[b])), look);
        style.track(rectF(a.entry(kBars[b])), look, kBarTicks[b]);
        style.valueBox(rectF(a.entry(kBarValues[b])), look);
    }
    for (int j = 0; j < 4; ++j) {
        style.toggle(rectF(a.entry(kFirstSwitch + j)), look);
        style.radio(rectF(a.entry(kFirstSelect + j)), look, QString::number(j + 1));
        style.swatchFrame(rectF(a.entry(kFirstSwatch + j)), look);
        style.valueBox(rectF(a.entry(kFirstDpiValue + j)), look);
    }
    const QRectF slider = rectF(a.entry(kSlider));
    style.track(slider, look, kDpiSteps);
    // The labels sit in the 16 px below the slider, one at each end.
    const QRectF scale(slider.left(), slider.bottom() + 4, slider.width(), 16);
    style.text(scale, QStringLiteral("200"), SkinStyle::kDimText, 11, false,
               Qt::AlignLeft | Qt::AlignTop);
    style.text(scale, QStringLiteral("8000"), SkinStyle::kDimText, 11, false,
               Qt::AlignRight | Qt::AlignTop);
}

void MainWindowPictures::macroPage(SkinStyle& style, Look look) const {
    const SkinDefinition& mac = m_skins.macro;
    // The list panels use the rectangles read separately from the macro skin file, grown by 3 px
    // and rounded by 6.
    style.panel(QRectF(m_skins.groupList).adjusted(-3, -3, 3, 3), 6);
    style.panel(QRectF(m_skins.stepList).adjusted(-3, -3, 3, 3), 6);
    for (const int n : kMacroHeadings) {
        style.heading(rectF(mac.entry(n)), look);
    }
    const QRectF record = rectF(mac.entry(kRecord));
    style.button(record, look);
    // The glyph box is 16 px square, 12 px in from the button's left and centred vertically.
    style.glyph(QRectF(record.left() + 12, record.center().y() - 8, 16, 16), Glyph::Record,
                look == Look::Normal ? SkinStyle::kHot : SkinStyle::kText);
    const QRectF insert = rectF(mac.entry(kInsert));
    style.button(insert, look);
    style.glyph(QRectF(insert.left() + 12, insert.center().y() - 8, 16, 16), Glyph::Insert,
                look == Look::Normal ? SkinStyle::kDimText : SkinStyle::kText);
    style.checkButton(rectF(mac.entry(kWhileHeld)), look);
    style.checkButton(rectF(mac.entry(kRepeat)), look);
    style.valueBox(rectF(mac.entry(kEditFrame)), look);
    for (const int n : kCounters) {
        style.valueBox(rectF(mac.entry(n)), look);
    }
}

void MainWindowPictures::lightingPage(QPainter& painter, SkinStyle& style, Look look,
                                      std::optional<QColor> light) const {
    const SkinDefinition& c = m_skins.lighting;
    style.heading(rectF(c.entry(kLightingHeading)), look);
    // Tile order sets the glyph: entries 1 to 4 get breathing, flashing, steady and off.
    constexpr std::array kModeGlyphs{Glyph::Breathing, Glyph::Flashing, Glyph::Steady, Glyph::Off};
    for (int i = 0; i < 4; ++i) {
        style.modeTile(rectF(c.entry(kFirstMode + i)), look,
                       kModeGlyphs[static_cast<std::size_t>(i)]);
    }
    const QRectF preview = rectF(c.entry(kPreview));
    style.panel(preview, 12);
    painter.save();
    // The preview border is dark grey at rest, lighter grey on hover and kAccent when pressed; it
    // is 2 px wide unless at rest.
    painter.setPen(QPen(look == Look::Normal
                            ? QColor(44, 50, 63)
                            : (look == Look::Over ? QColor(110, 126, 150) : SkinStyle::kAccent),
                        look == Look::Normal ? 1 : 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(preview.adjusted(1, 1, -1, -1), 12, 12);
    painter.restore();
    // The mouse is always drawn at rest inside the preview, inset 30 px sideways and 20 px
    // vertically, so only the light colour changes between preview pictures.
    mouse(painter, style, preview.adjusted(30, 20, -30, -20), Look::Normal, light, false);
}

} // namespace vel
