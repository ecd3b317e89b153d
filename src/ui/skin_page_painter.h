// Composes one page of the main window off-screen from its normal, over and down pictures,
// then draws the captions.
#pragma once

#include "core/settings/settings_profile.h"
#include "core/skin/skin_layout.h"
#include "core/skin/skin_rect.h"
#include "ui/skin_fonts.h"

#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <filesystem>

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

class SkinPagePainter {
public:
    SkinPagePainter(const MainWindowLayouts& layouts, const SkinFonts& fonts);

    QImage paint(const std::filesystem::path& skinFolder, const PagePaintState& state,
                 QSize size) const;

    // Caption positions drawn per page; the main page reaches every button row.
    static int captionCount(std::uint8_t page, int keyCount);

private:
    void composeMain(QPainter& p, const PagePaintState& s, const QImage& down) const;
    void composeAdvanced(QPainter& p, const PagePaintState& s, const QImage& down,
                         const std::filesystem::path& skinFolder) const;
    void composeMacro(QPainter& p, const PagePaintState& s, const QImage& down) const;
    void composeLighting(QPainter& p, const PagePaintState& s, const QImage& over,
                         const QImage& down, const std::filesystem::path& skinFolder) const;
    void composeCommon(QPainter& p, const PagePaintState& s, const QImage& over,
                       const QImage& down) const;
    void drawCaptions(QPainter& p, const PagePaintState& s) const;
    void drawCommonCaption(QPainter& p, const PagePaintState& s, int entry) const;

    const MainWindowLayouts& m_layouts;
    const SkinFonts& m_fonts;
};

} // namespace vel
