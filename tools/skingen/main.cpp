// vel-tamsel-skingen: draws every skin picture from the skin definition files, so the pictures
// always match the rectangles the program hit-tests.
//
//   vel-tamsel-skingen --skins DIR --config FILE --out DIR
//
// DIR of --skins holds INI_EN/ with the English skin files; FILE is the settings file whose
// "KeyNum" says how many button rows and numbered mouse buttons to draw.
#include "main_window_pictures.h"
#include "popup_pictures.h"
#include "skin_set.h"

#include "core/settings/ini_file.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QString>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using vel::Look;
using vel::MainWindowPictures;
using vel::Page;
using vel::PopupPictures;

// Quality for the JPEG pictures; masks are saved at 100 instead.
constexpr int kJpegQuality = 94;
constexpr int kMaskQuality = 100;
// Value used when the settings file gives no KeyNum.
constexpr std::size_t kKeyCountUnits = 14;

struct Options {
    fs::path skins;
    fs::path config;
    fs::path out;
};

// Reads the arguments strictly as name/value pairs from argv[1]; a repeated name keeps its last
// value, and an unknown name gives nullopt at once.
std::optional<Options> parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const fs::path value = argv[i + 1];
        if (name == "--skins") {
            o.skins = value;
        } else if (name == "--config") {
            o.config = value;
        } else if (name == "--out") {
            o.out = value;
        } else {
            return std::nullopt;
        }
    }
    // With the program name, a complete command line has an odd argc; e.g. "--skins a --config"
    // gives argc 4, so the name left without a value is refused, as is any of the three options
    // left out.
    if (argc % 2 == 0 || o.skins.empty() || o.config.empty() || o.out.empty()) {
        return std::nullopt;
    }
    return o;
}

// On failure target is left as it was, and the message names the missing file.
bool load(vel::SkinDefinition& target, const fs::path& file, int count) {
    auto definition = vel::SkinDefinition::load(file, count);
    if (!definition) {
        std::fprintf(stderr, "vel-tamsel-skingen: missing skin file %s\n", file.c_str());
        return false;
    }
    target = std::move(*definition);
    return true;
}

bool save(const QImage& image, const fs::path& folder, const char* name, int quality) {
    const fs::path path = folder / name;
    // The format follows the extension: ".png" gives PNG, anything else JPEG; a quality of -1 lets
    // Qt use its default.
    const bool png = path.extension() == ".png";
    if (!image.save(QString::fromStdString(path.string()), png ? "PNG" : "JPEG", quality)) {
        std::fprintf(stderr, "vel-tamsel-skingen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Uses the offscreen platform unless the caller chose one, so it runs without a display; this
    // must happen before QGuiApplication is created.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);

    const auto options = parse(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: vel-tamsel-skingen --skins DIR --config FILE --out DIR\n");
        // 2 means bad usage; 1 means a missing skin file or a failed write.
        return 2;
    }
    const fs::path ini = options->skins / "INI_EN";
    vel::SkinSet skins;
    // && stops at the first missing file, which load has already reported.
    const bool loaded = load(skins.main, ini / "skin_main_en.ini", 45) &&
                        load(skins.lighting, ini / "skin_color_en.ini", 6) &&
                        load(skins.advanced, ini / "skin_advance_en.ini", 31) &&
                        load(skins.macro, ini / "skin_mac_en.ini", 13) &&
                        load(skins.warning, ini / "LBWarning_en.ini", 3) &&
                        load(skins.keyset, ini / "skin_keyset_en.ini", 4);
    if (!loaded) {
        return 1;
    }
    // Extra rectangles read straight from the macro skin file; groupList and stepList frame the
    // macro page's two list panels.
    skins.repeatEdit = vel::SkinDefinition::readRect(ini / "skin_mac_en.ini", u"EDIT", 1);
    skins.groupList = vel::SkinDefinition::readRect(ini / "skin_mac_en.ini", u"MACRODISPLAY", 1);
    skins.stepList = vel::SkinDefinition::readRect(ini / "skin_mac_en.ini", u"MACRODISPLAY", 2);
    // KeyNum sets how many rows and callouts are drawn; the drawing code caps it at 9.
    skins.buttonCount = vel::IniFile(options->config).readInt(u"KEYNUM", u"KeyNum", kKeyCountUnits);

    std::error_code ec;
    // Any error here is not checked; a folder that cannot be made shows up as failed saves below.
    fs::create_directories(options->out, ec);
    const fs::path& out = options->out;

    // Lighting preview colours of the four DPI levels.
    const QColor blue(0, 0, 255);
    // The preview file names pair a look with one of these colours, e.g. color_over_red.jpg is the
    // Over look lit red, and color_normal_gray.jpg is drawn with no light.
    const QColor pink(255, 0, 255);
    const QColor red(255, 0, 0);
    const QColor purple(128, 0, 255);

    const MainWindowPictures window(skins);
    const PopupPictures popups(skins);
    bool ok = true;
    // save runs before the && with ok, so every picture is attempted even after a failure, and the
    // exit code still reports it.
    auto put = [&](const QImage& image, const char* name, int quality = kJpegQuality) {
        ok = save(image, out, name, quality) && ok;
    };
    put(window.page(Page::Main, Look::Normal), "main_normal.jpg");
    put(window.page(Page::Main, Look::Over), "main_over.jpg");
    put(window.page(Page::Main, Look::Down), "main_down.jpg");
    put(window.mask(), "main_mask.jpg", kMaskQuality);
    put(window.page(Page::Advanced, Look::Normal), "advanced_normal.jpg");
    put(window.page(Page::Advanced, Look::Over), "advanced_over.jpg");
    put(window.page(Page::Advanced, Look::Down), "advanced_down.jpg");
    put(window.page(Page::Macro, Look::Normal), "mac_normal.jpg");
    put(window.page(Page::Macro, Look::Over), "mac_over.jpg");
    put(window.page(Page::Macro, Look::Down), "mac_down.jpg");
    put(window.page(Page::Lighting, Look::Normal, pink), "color_normal_pink.jpg");
    put(window.page(Page::Lighting, Look::Over, red), "color_over_red.jpg");
    put(window.page(Page::Lighting, Look::Down, purple), "color_down_purple.jpg");
    put(window.page(Page::Lighting, Look::Normal), "color_normal_gray.jpg");
    put(window.page(Page::Lighting, Look::Over, blue), "color_over_blue.jpg");
    // The knob is saved as PNG so its transparency survives; -1 keeps Qt's default quality.
    put(window.knob(), "moveRect.png", -1);
    put(popups.keyset(Look::Normal), "keyset_normal.jpg");
    put(popups.keyset(Look::Down), "keyset_down.jpg");
    // Static functions: these masks and menus are drawn without the skin layouts.
    put(PopupPictures::keysetMask(), "keyset_mask.jpg", kMaskQuality);
    put(PopupPictures::menu(PopupPictures::kMenuSize, PopupPictures::kMenuRows, Look::Normal),
        "menu_normal.jpg");
    put(PopupPictures::menu(PopupPictures::kMenuSize, PopupPictures::kMenuRows, Look::Over),
        "menu_over.jpg");
    put(PopupPictures::menu(PopupPictures::kMenuSize, PopupPictures::kMenuRows, Look::Down),
        "menu_down.jpg");
    put(PopupPictures::menuMask(PopupPictures::kMenuSize), "menu_mask.jpg", kMaskQuality);
    // The space in these file names is kept as given.
    put(PopupPictures::menu(PopupPictures::kSubMenuSize, PopupPictures::kSubMenuRows, Look::Normal),
        "advanced menu_normal.jpg");
    put(PopupPictures::menu(PopupPictures::kSubMenuSize, PopupPictures::kSubMenuRows, Look::Over),
        "advanced menu_over.jpg");
    put(PopupPictures::menu(PopupPictures::kSubMenuSize, PopupPictures::kSubMenuRows, Look::Down),
        "advanced menu_down.jpg");
    put(PopupPictures::menuMask(PopupPictures::kSubMenuSize), "advanced menu_mask.jpg",
        kMaskQuality);
    put(popups.warning(Look::Normal), "warning_normal.jpg");
    put(popups.warning(Look::Over), "warning_over.jpg");
    put(PopupPictures::warningMask(), "warning_mask.jpg", kMaskQuality);
    return ok ? 0 : 1;
}
