// Checks of the skin pictures the build draws: sizes agree with the masks, every control lies
// inside its picture, the masks have their shapes, and each control's looks differ.
#include "core/settings/ini_file.h"
#include "core/skin/mask_runs.h"
#include "core/skin/skin_loader.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace vel {
namespace {

namespace fs = std::filesystem;

// Checks the built skin pictures against their masks and against the layouts loaded from the
// source skin INI files. Pictures come from the built tree through picture(), which turns every
// image into ARGB32 so pixels are compared in one format; layouts are loaded in English only.
// Masks are read through cut(), which leaves the cut decision to isMaskPixelCut on a pixel's
// colour. Two looks are compared through changedShare, the share of a rectangle's pixels whose
// largest channel difference passes 32. Each test loads what it needs itself, so no state passes
// between tests.
const fs::path kSkinSource = fs::path(VEL_DATA_DIR) / "skins";
const fs::path kPictures = fs::path(VEL_BUILT_DATA_DIR) / "skins";

constexpr int kEnglish = 1;
constexpr int kPopupSide = 300;
constexpr int kSubMenuHeight = 721;
constexpr int kMaxGroupRows = 30;

QImage picture(const std::string& name) {
    const QImage image(QString::fromStdString((kPictures / name).string()));
    // A missing picture is recorded as a failure, and the test goes on with the null image.
    EXPECT_FALSE(image.isNull()) << name;
    return image.convertToFormat(QImage::Format_ARGB32);
}

bool cut(const QImage& mask, int x, int y) {
    // The mask pixel's red, green and blue channels alone decide whether the point is cut away.
    const QRgb p = mask.pixel(x, y);
    return isMaskPixelCut(static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)),
                          static_cast<std::uint8_t>(qBlue(p)));
}

QRect toQRect(const SkinRect& r) {
    // A width or height of 0 gives an empty QRect, which the callers skip.
    return {r.x, r.y, r.width, r.height};
}

// Share of the rectangle's pixels whose colour differs clearly between two looks.
double changedShare(const QImage& a, const QImage& b, const QRect& r) {
    int changed = 0;
    // QRect's bottom() and right() are inclusive, so the loops visit exactly width × height
    // pixels.
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            // The largest channel difference must pass 32; (100,100,100) against (120,140,100)
            // gives 40 and counts as changed.
            changed += d > 32 ? 1 : 0;
        }
    }
    return static_cast<double>(changed) / (r.width() * r.height());
}

TEST(SkinPictures, EveryPictureHasTheSizeOfItsMask) {
    // Each mask is paired with every picture that must have the same size.
    const std::vector<std::pair<std::string, std::vector<std::string>>> sets{
        {"main_mask.jpg",
         {"main_normal.jpg", "main_over.jpg", "main_down.jpg", "advanced_normal.jpg",
          "advanced_over.jpg", "advanced_down.jpg", "mac_normal.jpg", "mac_over.jpg",
          "mac_down.jpg", "color_normal_pink.jpg", "color_over_red.jpg", "color_down_purple.jpg",
          "color_normal_gray.jpg", "color_over_blue.jpg"}},
        {"keyset_mask.jpg", {"keyset_normal.jpg", "keyset_down.jpg"}},
        {"menu_mask.jpg", {"menu_normal.jpg", "menu_over.jpg", "menu_down.jpg"}},
        {"advanced menu_mask.jpg",
         {"advanced menu_normal.jpg", "advanced menu_over.jpg", "advanced menu_down.jpg"}},
        {"warning_mask.jpg", {"warning_normal.jpg", "warning_over.jpg"}},
    };
    for (const auto& [mask, pictures] : sets) {
        const QSize size = picture(mask).size();
        for (const auto& name : pictures) {
            EXPECT_EQ(picture(name).size(), size) << name;
        }
    }
}

// Row height is the mask height over 10 (function menu) or 12 (sub-menus); the popups are
// 300 wide and the function menu 300 high, the sub-menus 721 high for up to 30 groups.
TEST(SkinPictures, MenuRowsDivideTheMaskAndFitThePopups) {
    const QImage menu = picture("menu_mask.jpg");
    const QImage sub = picture("advanced menu_mask.jpg");
    EXPECT_EQ(menu.height() % 10, 0);
    EXPECT_EQ(sub.height() % 12, 0);
    EXPECT_LE(menu.width(), kPopupSide);
    EXPECT_LE(menu.height() + 1, kPopupSide);
    EXPECT_LE(sub.width(), kPopupSide);
    // For example, a sub-menu mask 288 high gives rows of 24, and 30 × 24 + 1 = 721 meets the
    // limit exactly.
    EXPECT_LE(kMaxGroupRows * (sub.height() / 12) + 1, kSubMenuHeight);
}

TEST(SkinPictures, MenuRowBandsAreEqual) {
    for (const auto& [name, rows] :
         {std::pair{"menu_normal.jpg", 10}, std::pair{"menu_over.jpg", 10},
          std::pair{"menu_down.jpg", 10}, std::pair{"advanced menu_normal.jpg", 12},
          std::pair{"advanced menu_over.jpg", 12}, std::pair{"advanced menu_down.jpg", 12}}) {
        SCOPED_TRACE(name);
        const QImage image = picture(name);
        // Integer division gives the band height; any rows left over at the bottom are not
        // compared.
        const int band = image.height() / rows;
        const QImage first = image.copy(0, 0, image.width(), band);
        for (int i = 1; i < rows; ++i) {
            const QImage row = image.copy(0, i * band, image.width(), band);
            // Each row band is compared with the first one, and fewer than 1% of its pixels may
            // differ.
            EXPECT_LT(changedShare(first, row, first.rect()), 0.01) << "row " << i + 1;
        }
    }
}

TEST(SkinPictures, MasksHaveTheirShapes) {
    const QImage main = picture("main_mask.jpg");
    const int w = main.width();
    const int h = main.height();
    // All four corners of the main mask must be cut away, while its centre and the middle of its
    // top edge stay.
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)}) {
        EXPECT_TRUE(cut(main, corner.x(), corner.y())) << "main corner cut away";
    }
    EXPECT_FALSE(cut(main, w / 2, h / 2));
    EXPECT_FALSE(cut(main, w / 2, 0));

    const QImage keyset = picture("keyset_mask.jpg");
    EXPECT_TRUE(cut(keyset, 2, 2));
    EXPECT_TRUE(cut(keyset, keyset.width() - 3, keyset.height() - 3));
    EXPECT_FALSE(cut(keyset, keyset.width() / 2, keyset.height() / 2));

    // The warning points up at the row it belongs to from its top-left part.
    const QImage warning = picture("warning_mask.jpg");
    EXPECT_TRUE(cut(warning, 2, 2));
    EXPECT_TRUE(cut(warning, warning.width() - 3, 2));
    int pointerRow = 0;
    // Scans row 4 across the left third of the warning mask; at least one pixel there must not be
    // cut.
    for (int x = 0; x < warning.width() / 3; ++x) {
        pointerRow += cut(warning, x, 4) ? 0 : 1;
    }
    EXPECT_GT(pointerRow, 0);
    EXPECT_FALSE(cut(warning, warning.width() / 2, warning.height() / 2));

    for (const auto* name : {"menu_mask.jpg", "advanced menu_mask.jpg"}) {
        const QImage menu = picture(name);
        // The menu masks keep their top-left pixel.
        EXPECT_FALSE(cut(menu, 0, 0)) << name;
        EXPECT_FALSE(cut(menu, menu.width() / 2, menu.height() / 2)) << name;
    }
}

struct Layouts {
    // englishLayouts dereferences each loader result directly, so every English loader is expected
    // to return a layout.
    SkinLayout main, lighting, advanced, macro, warning, keyCapture;
};

Layouts englishLayouts() {
    const auto ignore = [] {};
    return {*loadMainLayout(kSkinSource, kEnglish, ignore),
            *loadLightingLayout(kSkinSource, kEnglish, ignore),
            *loadAdvancedLayout(kSkinSource, kEnglish, ignore),
            *loadMacroLayout(kSkinSource, kEnglish, ignore),
            *loadWarningLayout(kSkinSource, kEnglish, ignore),
            *loadKeyCaptureLayout(kSkinSource, kEnglish, ignore)};
}

TEST(SkinPictures, EveryRectangleLiesInsideItsPicture) {
    const Layouts l = englishLayouts();
    const QRect window = picture("main_mask.jpg").rect();
    auto inside = [](const SkinLayout& layout, const QRect& area, const char* name) {
        for (std::size_t i = 0; i < layout.entries.size(); ++i) {
            const QRect r = toQRect(layout.rect(i));
            // Empty rectangles have no place in the picture and are skipped.
            if (!r.isEmpty()) {
                EXPECT_TRUE(area.contains(r)) << name << " entry " << i;
            }
        }
    };
    inside(l.main, window, "main");
    inside(l.lighting, window, "lighting");
    inside(l.advanced, window, "advanced");
    inside(l.macro, window, "macro");
    inside(l.warning, picture("warning_mask.jpg").rect(), "warning");
    inside(l.keyCapture, picture("keyset_mask.jpg").rect(), "key capture");
    for (const SkinBounds& b :
         {l.macro.editBounds, l.macro.groupListBounds, l.macro.stepListBounds}) {
        EXPECT_TRUE(
            window.contains(QRect(QPoint(b.left, b.top), QPoint(b.right - 1, b.bottom - 1))));
    }
    const QImage knob = picture("moveRect.png");
    EXPECT_LE(knob.height(), window.height());
}

struct LookSet {
    std::vector<std::string> pictures;
    std::vector<QRect> controls;
};

TEST(SkinPictures, EachControlLooksDifferentInEachOfItsPictures) {
    const Layouts l = englishLayouts();
    // The first 20 main entries are the shared controls; the per-button rows start at entry 25 and
    // the marks at entry 35.
    constexpr int kCommon = 20;
    constexpr int kFirstRow = 25;
    constexpr int kFirstMark = 35;
    // Rows and marks are drawn for the product's buttons only.
    const std::size_t buttons = static_cast<std::size_t>(
        IniFile(fs::path(VEL_DATA_DIR) / "config.ini").readInt(u"KEYNUM", u"KeyNum", 14));
    auto rects = [](const SkinLayout& layout, std::size_t first, std::size_t last) {
        std::vector<QRect> out;
        // The upper end is clamped to the layout's size, and empty rectangles are dropped.
        for (std::size_t i = first; i <= last && i < layout.entries.size(); ++i) {
            if (!toQRect(layout.rect(i)).isEmpty()) {
                out.push_back(toQRect(layout.rect(i)));
            }
        }
        return out;
    };
    const std::vector<QRect> common = rects(l.main, 0, kCommon - 1);
    auto withCommon = [&](std::vector<QRect> own) {
        own.insert(own.end(), common.begin(), common.end());
        return own;
    };
    // The main window's own controls are entries 20 to 24, followed by the rows and marks.
    std::vector<QRect> mainOwn = rects(l.main, kCommon, kFirstRow - 1);
    for (const auto& r : rects(l.main, kFirstRow, kFirstRow + buttons - 1)) {
        mainOwn.push_back(r);
    }
    for (const auto& r : rects(l.main, kFirstMark, kFirstMark + buttons - 1)) {
        mainOwn.push_back(r);
    }
    // The key-capture and warning windows have their own pictures, so the shared controls are not
    // added to them.
    const std::vector<std::pair<std::string, LookSet>> sets{
        {"main", {{"main_normal.jpg", "main_over.jpg", "main_down.jpg"}, withCommon(mainOwn)}},
        {"advanced",
         {{"advanced_normal.jpg", "advanced_over.jpg", "advanced_down.jpg"},
          withCommon(rects(l.advanced, 0, 30))}},
        {"macro",
         {{"mac_normal.jpg", "mac_over.jpg", "mac_down.jpg"}, withCommon(rects(l.macro, 0, 12))}},
        {"lighting",
         {{"color_normal_pink.jpg", "color_over_red.jpg", "color_down_purple.jpg"},
          withCommon(rects(l.lighting, 0, 5))}},
        {"key capture", {{"keyset_normal.jpg", "keyset_down.jpg"}, rects(l.keyCapture, 0, 3)}},
        {"warning", {{"warning_normal.jpg", "warning_over.jpg"}, rects(l.warning, 0, 1)}},
    };
    for (const auto& [name, set] : sets) {
        SCOPED_TRACE(name);
        std::vector<QImage> looks;
        for (const auto& file : set.pictures) {
            looks.push_back(picture(file));
        }
        for (const QRect& r : set.controls) {
            for (std::size_t a = 0; a < looks.size(); ++a) {
                for (std::size_t b = a + 1; b < looks.size(); ++b) {
                    // Every control must change in more than 3% of its pixels between every pair
                    // of its looks.
                    EXPECT_GT(changedShare(looks[a], looks[b], r), 0.03)
                        << set.pictures[a] << " vs " << set.pictures[b] << " at " << r.x() << ","
                        << r.y() << " " << r.width() << "x" << r.height();
                }
            }
        }
    }
}

// The lighting preview shows a different colour in each of its five pictures.
TEST(SkinPictures, LightingPreviewHasFiveColours) {
    // Entry 5 of the lighting layout is the preview; each of the 10 pairs of pictures must differ
    // there in more than 5% of its pixels.
    const QRect preview = toQRect(englishLayouts().lighting.rect(5));
    const std::vector<std::string> names{"color_normal_pink.jpg", "color_over_red.jpg",
                                         "color_down_purple.jpg", "color_normal_gray.jpg",
                                         "color_over_blue.jpg"};
    std::vector<QImage> images;
    for (const auto& n : names) {
        images.push_back(picture(n));
    }
    for (std::size_t a = 0; a < images.size(); ++a) {
        for (std::size_t b = a + 1; b < images.size(); ++b) {
            EXPECT_GT(changedShare(images[a], images[b], preview), 0.05)
                << names[a] << " vs " << names[b];
        }
    }
}

TEST(SkinPictures, SliderKnobHasTransparency) {
    const QImage knob(QString::fromStdString((kPictures / "moveRect.png").string()));
    ASSERT_FALSE(knob.isNull());
    EXPECT_TRUE(knob.hasAlphaChannel());
    EXPECT_EQ(knob.width(), 16);
    const QImage argb = knob.convertToFormat(QImage::Format_ARGB32);
    // At mid height the knob's left edge is fully transparent and its column 8 fully opaque.
    EXPECT_EQ(qAlpha(argb.pixel(0, argb.height() / 2)), 0);
    EXPECT_EQ(qAlpha(argb.pixel(8, argb.height() / 2)), 255);
}

} // namespace
} // namespace vel
