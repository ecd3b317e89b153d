/*
 * Runs the skin loaders against fixture INI files under VEL_FIXTURES_DIR. It checks how
 * skinFilePath picks a folder and file name from a language index, and the rectangles, captions
 * and function names loadMainLayout reads. It also checks the DPI slider constants and macro list
 * bounds of the advanced and macro layouts, and the empty optional given for an absent file. The
 * loaders take a callback, which the tests count to see how many malformed entries were reported.
 */
#include "core/skin/skin_loader.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vel {
namespace {

const std::filesystem::path kSkins = std::filesystem::path(VEL_FIXTURES_DIR) / "skin" / "skins";

TEST(SkinLoader, FilePathsFollowTheLanguage) {
    const std::filesystem::path base = "/d/skins";
    // Language 1 and language 7 both pick INI_EN with an _en suffix. Language 0 picks INI_CN with
    // the plain name.
    EXPECT_EQ(skinFilePath(base, 1, SkinFile::Main), base / "INI_EN" / "skin_main_en.ini");
    EXPECT_EQ(skinFilePath(base, 0, SkinFile::Main), base / "INI_CN" / "skin_main.ini");
    EXPECT_EQ(skinFilePath(base, 7, SkinFile::Warning), base / "INI_EN" / "LBWarning_en.ini");
    EXPECT_EQ(skinFilePath(base, 0, SkinFile::KeyCapture), base / "INI_CN" / "skin_keyset.ini");
    EXPECT_EQ(skinFilePath(base, 0, SkinFile::Lighting), base / "INI_CN" / "skin_color.ini");
    EXPECT_EQ(skinFilePath(base, 1, SkinFile::Advanced), base / "INI_EN" / "skin_advance_en.ini");
    EXPECT_EQ(skinFilePath(base, 1, SkinFile::Macro), base / "INI_EN" / "skin_mac_en.ini");
}

TEST(SkinLoader, MainLayoutEntriesCaptionsAndFunctionNames) {
    int malformed = 0;
    // The callback counts malformed-entry reports for the whole load.
    const auto layout = loadMainLayout(kSkins, 1, [&] { ++malformed; });
    ASSERT_TRUE(layout.has_value());
    ASSERT_EQ(layout->entries.size(), kMainEntryCount);
    EXPECT_EQ(layout->rect(3), (SkinRect{20, 30, 100, 40}));
    EXPECT_EQ(layout->caption(3), u"Caption");
    // The surplus commas of entry 4 are reported once and the entry is still used.
    EXPECT_EQ(layout->rect(4), (SkinRect{20, 30, 100, 40}));
    EXPECT_EQ(layout->caption(4), u"Caption");
    EXPECT_EQ(malformed, 1);
    EXPECT_EQ(layout->rect(5), (SkinRect{7, 8, 0, 0}));
    EXPECT_EQ(layout->rect(6), (SkinRect{1, 0, -5, 9}));
    // A missing key: an empty rectangle that nothing hits and no caption.
    EXPECT_EQ(layout->rect(0), SkinRect{});
    EXPECT_FALSE(layout->rect(0).contains(0, 0));
    EXPECT_TRUE(layout->caption(0).empty());
    EXPECT_EQ(layout->functionNames[21], u"Some name");
    EXPECT_EQ(layout->functionNames[22], u"Padded");
    EXPECT_TRUE(layout->functionNames[1].empty());
}

TEST(SkinLoader, SliderConstantsAndMacroPlaces) {
    // An empty callback is passed where reports are not counted.
    const auto wide = loadAdvancedLayout(kSkins, 1, {});
    ASSERT_TRUE(wide.has_value());
    EXPECT_EQ(wide->dpiSliderOrigin, 400);
    EXPECT_EQ(wide->dpiSliderStep, 10);
    const auto narrow = loadAdvancedLayout(kSkins, 0, {});
    ASSERT_TRUE(narrow.has_value());
    // The language-0 fixture is expected to give a slider step of 0.
    EXPECT_EQ(narrow->dpiSliderStep, 0);

    const auto macro = loadMacroLayout(kSkins, 1, {});
    ASSERT_TRUE(macro.has_value());
    EXPECT_EQ(macro->entries.size(), kMacroEntryCount);
    EXPECT_EQ(macro->editBounds, (SkinBounds{10, 20, 40, 60}));
    EXPECT_EQ(macro->groupListBounds, (SkinBounds{1, 2, 4, 6}));
    EXPECT_EQ(macro->stepListBounds, (SkinBounds{5, 6, 12, 14}));
}

TEST(SkinLoader, MissingFilesGiveNothing) {
    EXPECT_FALSE(loadLightingLayout(kSkins, 1, {}).has_value());
    EXPECT_FALSE(loadWarningLayout(kSkins, 0, {}).has_value());
    // A base folder that does not exist gives no layout either.
    EXPECT_FALSE(loadMainLayout(kSkins / "nowhere", 1, {}).has_value());
    int malformed = 0;
    const auto keys = loadKeyCaptureLayout(kSkins, 0, [&] { ++malformed; });
    ASSERT_TRUE(keys.has_value());
    EXPECT_EQ(keys->entries.size(), kKeyCaptureEntryCount);
    EXPECT_EQ(keys->caption(0), u"A");
    // A file with one malformed entry still loads, and its other entries stay readable.
    EXPECT_EQ(malformed, 1);
}

} // namespace
} // namespace vel
