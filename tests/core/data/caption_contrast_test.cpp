// Every caption the window writes over the skin pictures stays readable: in each look its
// control can be drawn in (normal, over, down) and in each colour the caption can take, the
// contrast to the ground under the text is at least 4.5:1 (the usual bar for body text).
#include "core/settings/product_key_map.h"
#include "core/skin/skin_drawing_rules.h"
#include "core/skin/skin_loader.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace vel {
namespace {

namespace fs = std::filesystem;

const fs::path kSkinSource = fs::path(VEL_DATA_DIR) / "skins";
const fs::path kPictures = fs::path(VEL_BUILT_DATA_DIR) / "skins";

constexpr double kMinimumContrast = 4.5;
// The caption fonts are about this many pixels high; text is centred in its rectangle.
constexpr int kTextHeight = 14;

double channel(int value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(int r, int g, int b) {
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}

double contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QImage picture(const std::string& name) {
    const QImage image(QString::fromStdString((kPictures / name).string()));
    EXPECT_FALSE(image.isNull()) << name;
    return image.convertToFormat(QImage::Format_RGB32);
}

// The ground of a caption: the lightest tenth of the pixels under the middle of its text band
// is what the light text has to stand out from (a few texture pixels do not count).
double groundLuminance(const QImage& image, const SkinRect& r, int centreY) {
    const int left = r.x + r.width / 4;
    const int right = r.x + r.width - r.width / 4;
    const int top = std::max(centreY - kTextHeight / 2, r.y);
    const int bottom = std::min(centreY + kTextHeight / 2, r.y + r.height);
    std::vector<double> values;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (image.valid(x, y)) {
                const QRgb p = image.pixel(x, y);
                values.push_back(luminance(qRed(p), qGreen(p), qBlue(p)));
            }
        }
    }
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() * 9 / 10];
}

struct Caption {
    std::string page;
    const SkinLayout* layout;
    int entry;
    std::vector<Rgb> colours;
};

struct PageLooks {
    std::string name;
    std::array<std::string, 3> pictures; // normal, over, down
};

void expectReadable(const PageLooks& page, const Caption& c) {
    const SkinRect r = c.layout->rect(static_cast<std::size_t>(c.entry));
    if (r.width <= 0 || r.height <= 0) {
        return;
    }
    for (const auto& name : page.pictures) {
        const QImage image = picture(name);
        const double ground = groundLuminance(image, r, r.y + r.height / 2);
        for (const Rgb colour : c.colours) {
            const double ratio = contrast(luminance(colour.red, colour.green, colour.blue), ground);
            EXPECT_GE(ratio, kMinimumContrast)
                << c.page << " entry " << c.entry << " on " << name << " in colour "
                << int(colour.red) << "," << int(colour.green) << "," << int(colour.blue);
        }
    }
}

class CaptionContrast : public ::testing::TestWithParam<int> {};

TEST_P(CaptionContrast, EveryCaptionIsReadableInEveryLook) {
    const int language = GetParam();
    const SkinMalformedHandler ignore = [] {};
    const auto main = loadMainLayout(kSkinSource, language, ignore);
    const auto advanced = loadAdvancedLayout(kSkinSource, language, ignore);
    const auto macro = loadMacroLayout(kSkinSource, language, ignore);
    const auto lighting = loadLightingLayout(kSkinSource, language, ignore);
    ASSERT_TRUE(main && advanced && macro && lighting);

    const std::vector<Rgb> plain{kCaptionColour};
    const std::vector<Rgb> hovered{kCaptionColour, kCaptionHoverColour};
    const std::vector<Rgb> chosen{kCaptionColour, kCaptionSelectedColour};
    const std::array<PageLooks, 4> pages{{
        {"main", {"main_normal.jpg", "main_over.jpg", "main_down.jpg"}},
        {"advanced", {"advanced_normal.jpg", "advanced_over.jpg", "advanced_down.jpg"}},
        {"macro", {"mac_normal.jpg", "mac_over.jpg", "mac_down.jpg"}},
        {"lighting", {"color_normal_pink.jpg", "color_over_red.jpg", "color_down_purple.jpg"}},
    }};

    // The common controls carry their caption inside on every page; the profile and file
    // controls carry theirs below, on the body, which no look changes.
    for (const auto& page : pages) {
        for (int e = 0; e < 20; ++e) {
            const bool below = (e >= 4 && e <= 7) || (e >= 15 && e <= 17);
            if (!below && !main->caption(static_cast<std::size_t>(e)).empty()) {
                expectReadable(page, {page.name, &*main, e, plain});
            }
        }
    }
    for (const int e : {21, 23, 24}) {
        expectReadable(pages[0], {"main", &*main, e, plain});
    }
    // A row gets a name only for the product's buttons.
    const int keyCount = loadProductKeyMap(fs::path(VEL_DATA_DIR) / "config.ini").keyCount;
    ASSERT_GT(keyCount, 0);
    for (int e = 25; e < 25 + keyCount; ++e) {
        expectReadable(pages[0], {"main", &*main, e, hovered});
    }
    for (const int e : {0, 3, 6, 2, 5, 8}) {
        expectReadable(pages[1], {"advanced", &*advanced, e, plain});
    }
    for (int e = 25; e < 29; ++e) {
        expectReadable(pages[1], {"advanced", &*advanced, e, chosen});
    }
    for (int e = 0; e < 13; ++e) {
        if (!macro->caption(static_cast<std::size_t>(e)).empty() || e == 2) {
            expectReadable(pages[2], {"macro", &*macro, e, hovered});
        }
    }
    for (int e = 0; e < 6; ++e) {
        if (!lighting->caption(static_cast<std::size_t>(e)).empty()) {
            expectReadable(pages[3],
                           {"lighting", &*lighting, e, e >= 1 && e <= 4 ? chosen : plain});
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, CaptionContrast, ::testing::Values(1, 0));

} // namespace
} // namespace vel
