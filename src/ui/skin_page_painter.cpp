#include "ui/skin_page_painter.h"

#include "core/settings/dpi_step_table.h"
#include "core/settings/settings_profile.h"
#include "ui/skin_image.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace vel {
namespace {

const QColor kCaption(255, 255, 255);
const QColor kCaptionHover(255, 0, 0);
const QColor kCaptionSelected(0, 216, 255);
const std::array<QColor, 4> kDpiLevelColours{QColor(0, 0, 255), QColor(255, 0, 255),
                                             QColor(255, 0, 0), QColor(128, 0, 255)};

struct PagePictures {
    const char* normal;
    const char* over;
    const char* down;
};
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
constexpr int kWheelBar = 4;
constexpr int kFireBar = 7;
constexpr int kFirstDpiSwitch = 10;
constexpr int kFirstDpiSelect = 15;
constexpr int kFirstDpiSwatch = 20;
constexpr int kFirstDpiValue = 25;
constexpr int kDpiSlider = 30;
constexpr int kKnobOffset = 16;
constexpr int kMaxPointerSpeed = 10;
constexpr int kMaxWheelSpeed = 10;
constexpr int kMaxFireTime = 300;

bool isBar(int entry) {
    return entry == kPointerBar || entry == kWheelBar || entry == kFireBar || entry == kDpiSlider;
}

QString qs(const std::u16string& s) {
    return QString::fromStdU16String(s);
}

} // namespace

SkinPagePainter::SkinPagePainter(const MainWindowLayouts& layouts, const SkinFonts& fonts)
    : m_layouts(layouts), m_fonts(fonts) {}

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

QImage SkinPagePainter::paint(const std::filesystem::path& skinFolder, const PagePaintState& s,
                              QSize size) const {
    const PagePictures& names = kPictures[std::min<std::size_t>(s.page, 3)];
    const QImage normal = loadSkinImage(skinFolder, QString::fromLatin1(names.normal));
    const QImage over = loadSkinImage(skinFolder, QString::fromLatin1(names.over));
    const QImage down = loadSkinImage(skinFolder, QString::fromLatin1(names.down));

    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter p(&canvas);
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
    const auto& [hover, layout] = own[std::min<std::size_t>(s.page, 3)];
    if (hover != kNoHit && !(s.page == 1 && s.pressed && isBar(hover))) {
        copyControlRect(p, s.pressed ? down : over, layout->rect(static_cast<std::size_t>(hover)));
    }

    switch (s.page) {
    case 0:
        composeMain(p, s, down);
        break;
    case 1:
        composeAdvanced(p, s, down, skinFolder);
        break;
    case 2:
        composeMacro(p, s, down);
        break;
    default:
        composeLighting(p, s, over, down, skinFolder);
        break;
    }
    composeCommon(p, s, over, down);
    drawCaptions(p, s);
    return canvas;
}

void SkinPagePainter::composeMain(QPainter& p, const PagePaintState& s, const QImage& down) const {
    const int h = s.hover.main;
    if (h >= kFirstButtonRow && h < kFirstButtonRow + s.keyCount) {
        copyControlRect(p, down, m_layouts.main.rect(static_cast<std::size_t>(h + 10)));
    } else if (h >= kFirstButtonMark && h < kFirstButtonMark + s.keyCount) {
        copyControlRect(p, down, m_layouts.main.rect(static_cast<std::size_t>(h - 10)));
    }
}

void SkinPagePainter::composeAdvanced(QPainter& p, const PagePaintState& s, const QImage& down,
                                      const std::filesystem::path& skinFolder) const {
    const SettingsProfile& prof = s.profile;
    const SkinLayout& a = m_layouts.advanced;
    const int level = std::clamp(prof.dpiLevel, 0, kDpiLevelCount - 1);
    copyControlRect(p, down, a.rect(static_cast<std::size_t>(kFirstDpiSelect + level)));
    for (int l = 0; l < kDpiLevelCount; ++l) {
        const SkinRect sw = a.rect(static_cast<std::size_t>(kFirstDpiSwatch + l));
        p.fillRect(QRect(sw.x + 2, sw.y + 2, sw.width - 5, sw.height - 5),
                   kDpiLevelColours[static_cast<std::size_t>(l)]);
        if (prof.dpiEnabled[static_cast<std::size_t>(l)] == 1) {
            copyControlRect(p, down, a.rect(static_cast<std::size_t>(kFirstDpiSwitch + l)));
        }
    }
    const SkinRect slider = a.rect(kDpiSlider);
    // A step above the table from a hand-edited file shows as the last step.
    const int step = std::min<int>(prof.dpiStep[static_cast<std::size_t>(level)], kMaxDpiStep);
    const int fill = (step + 1) * slider.width / kDpiStepCount;
    copyControlRectLeft(p, down, slider, fill);
    const QImage knob = premultiplyKnob(loadSkinImage(skinFolder, QStringLiteral("moveRect.png")));
    if (!knob.isNull()) {
        p.drawImage(slider.x + fill - kKnobOffset, slider.y, knob);
    }
    const SkinRect pointer = a.rect(kPointerBar);
    copyControlRectLeft(p, down, pointer, prof.pointerSpeed * pointer.width / kMaxPointerSpeed);
    const SkinRect wheel = a.rect(kWheelBar);
    copyControlRectLeft(p, down, wheel, prof.wheelSpeed * wheel.width / kMaxWheelSpeed);
    const SkinRect fire = a.rect(kFireBar);
    copyControlRectLeft(
        p, down, fire,
        static_cast<int>(static_cast<std::int64_t>(prof.fireTime) * fire.width / kMaxFireTime));
}

void SkinPagePainter::composeMacro(QPainter& p, const PagePaintState& s, const QImage& down) const {
    const SkinLayout& m = m_layouts.macro;
    if (s.recording) {
        copyControlRect(p, down, m.rect(2));
    }
    if (s.macroMode == 2) {
        copyControlRect(p, down, m.rect(5));
    }
    if ((s.macroMode & 1) != 0) {
        copyControlRect(p, down, m.rect(6));
    }
}

void SkinPagePainter::composeLighting(QPainter& p, const PagePaintState& s, const QImage& over,
                                      const QImage& down,
                                      const std::filesystem::path& skinFolder) const {
    const SkinLayout& l = m_layouts.lighting;
    const int mode = std::min<int>(s.profile.lightingMode, kLightingModeCount - 1);
    copyControlRect(p, down, l.rect(static_cast<std::size_t>(mode + 1)));
    const SkinRect preview = l.rect(5);
    if (!s.previewOn) {
        copyControlRect(p, loadSkinImage(skinFolder, QStringLiteral("color_normal_gray.jpg")),
                        preview);
        return;
    }
    switch (s.previewColour) {
    case 0:
        copyControlRect(p, loadSkinImage(skinFolder, QStringLiteral("color_over_blue.jpg")),
                        preview);
        break;
    case 2:
        copyControlRect(p, over, preview);
        break;
    case 3:
        copyControlRect(p, down, preview);
        break;
    default:
        break; // colour 1 is the normal picture
    }
}

void SkinPagePainter::composeCommon(QPainter& p, const PagePaintState& s, const QImage& over,
                                    const QImage& down) const {
    for (int e = 0; e < kCommonControlCount; ++e) {
        bool selected = false;
        if (e >= 4 && e <= 7) {
            selected = e == s.currentProfile + 3;
        } else if (e >= 9 && e <= 12) {
            selected = e == s.page + 9;
        } else if (e == 18) {
            selected = s.language == 0;
        } else if (e == 19) {
            selected = s.language == 1;
        }
        const bool underPointer = s.hover.main == e;
        const SkinRect r = m_layouts.main.rect(static_cast<std::size_t>(e));
        if (selected || (underPointer && s.pressed)) {
            copyControlRect(p, down, r);
        } else if (underPointer) {
            copyControlRect(p, over, r);
        }
    }
}

void SkinPagePainter::drawCommonCaption(QPainter& p, const PagePaintState& s, int e) const {
    const SkinLayout& m = m_layouts.main;
    const QString text = qs(m.caption(static_cast<std::size_t>(e)));
    if (text.isEmpty()) {
        return;
    }
    const SkinRect r = m.rect(static_cast<std::size_t>(e));
    if ((e >= 4 && e <= 7) || (e >= 15 && e <= 17)) {
        // Profile and file captions sit below their controls in the small font.
        const int lift = e <= 7 ? 100 : 75;
        const QFontMetrics fm(m_fonts.smallFont);
        const int x = r.x + (r.width - fm.horizontalAdvance(text)) / 2;
        const int y = r.y + (r.height - fm.height() + lift) / 2;
        p.setFont(m_fonts.smallFont);
        p.setPen(kCaption);
        p.drawText(x, y + fm.ascent(), text);
        return;
    }
    drawCentredText(p, r, text, kCaption, m_fonts.languageFont(s.language), e == 31 ? 15 : 0);
}

void SkinPagePainter::drawCaptions(QPainter& p, const PagePaintState& s) const {
    const QFont& font = m_fonts.languageFont(s.language);
    const int count = captionCount(s.page, s.keyCount);
    for (int pos = 0; pos < count; ++pos) {
        if (s.page == 0) {
            if (pos >= kFirstButtonRow && pos < kFirstButtonRow + s.keyCount) {
                const int k = pos - kFirstButtonRow;
                const QString name = k < static_cast<int>(s.buttonNames.size())
                                         ? s.buttonNames[static_cast<std::size_t>(k)]
                                         : QString();
                drawCentredText(p, m_layouts.main.rect(static_cast<std::size_t>(pos)), name,
                                s.hover.main == pos ? kCaptionHover : kCaption, font, 15);
            } else {
                drawCommonCaption(p, s, pos);
            }
            continue;
        }
        if (pos < kCommonControlCount) {
            drawCommonCaption(p, s, pos);
            continue;
        }
        const int e = pos - kCommonControlCount;
        const auto ue = static_cast<std::size_t>(e);
        if (s.page == 1) {
            const SkinLayout& a = m_layouts.advanced;
            if (e == 0 || e == 3 || e == 6) {
                drawCentredText(p, a.rect(ue), qs(a.caption(ue)), kCaption, font);
            } else if ((e == 2 || e == 5 || e == 8)) {
                const int value = e == 2   ? s.profile.pointerSpeed
                                  : e == 5 ? s.profile.wheelSpeed
                                           : s.profile.fireTime;
                drawCentredText(p, a.rect(ue), QString::number(value), kCaption, font);
            } else if (e >= kFirstDpiValue && e < kFirstDpiValue + kDpiLevelCount) {
                const int level = e - kFirstDpiValue;
                const auto dpi = dpiStepAt(s.profile.dpiStep[static_cast<std::size_t>(level)]).dpi;
                drawCentredText(p, a.rect(ue), QString::number(dpi),
                                level == s.profile.dpiLevel ? kCaptionSelected : kCaption,
                                m_fonts.dpiFont);
            }
        } else if (s.page == 2) {
            const SkinLayout& m = m_layouts.macro;
            QString text = qs(m.caption(ue));
            if (e == 2) {
                text = s.language == 1
                           ? (s.recording ? QStringLiteral("Stop") : QStringLiteral("Record"))
                           : (s.recording ? QStringLiteral("DUR") : QStringLiteral("KAYIT"));
            } else if (e == kPressCountEntry) {
                text += QString::number(s.pressCount);
            } else if (e == kReleaseCountEntry) {
                text += QString::number(s.releaseCount);
            }
            drawCentredText(p, m.rect(ue), text, s.hover.macro == e ? kCaptionHover : kCaption,
                            font);
        } else {
            const SkinLayout& l = m_layouts.lighting;
            const bool mode = e >= 1 && e <= 4;
            const bool selected = mode && e == s.profile.lightingMode + 1;
            drawCentredText(p, l.rect(ue), qs(l.caption(ue)),
                            selected ? kCaptionSelected : kCaption,
                            mode ? m_fonts.smallFont : font);
        }
    }
}

} // namespace vel
