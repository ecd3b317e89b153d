/*
 * Checks that AppState derives its file paths from the app folder and the language, and picks its
 * title by language.
 */
#include "core/driver/app_state.h"

#include <gtest/gtest.h>

namespace vel {
namespace {

TEST(AppState, PathsFollowTheAppFolderAndTheLanguage) {
    AppState state;
    state.language = 1;
    // setAppFolder fills every path from the folder; with language 1 the macro folders lie under
    // skins/INI_EN.
    state.setAppFolder("/opt/vel");
    EXPECT_EQ(state.configPath, std::filesystem::path("/opt/vel/config.ini"));
    EXPECT_EQ(state.skinFolder, std::filesystem::path("/opt/vel/skins"));
    EXPECT_EQ(state.maskPath, std::filesystem::path("/opt/vel/skins/main_mask.jpg"));
    EXPECT_EQ(state.constMacroPath, std::filesystem::path("/opt/vel/constMacro.dat"));
    EXPECT_EQ(state.macroFolder, std::filesystem::path("/opt/vel/skins/INI_EN/macro"));
    EXPECT_EQ(state.macroResetFolder, std::filesystem::path("/opt/vel/skins/INI_EN/macroReset"));

    // Only exactly 1 selects the English folders.
    for (const int language : {0, 2}) {
        SCOPED_TRACE(language);
        state.language = language;
        // Setting language alone does not move the folders; updateLanguageFolders recomputes them,
        // and any value but 1 gives INI_CN.
        state.updateLanguageFolders();
        EXPECT_EQ(state.macroFolder, std::filesystem::path("/opt/vel/skins/INI_CN/macro"));
        EXPECT_EQ(state.macroResetFolder,
                  std::filesystem::path("/opt/vel/skins/INI_CN/macroReset"));
    }
}

TEST(AppState, TitleOfTheLanguageInForce) {
    AppState state;
    state.titleOther = u"Oyun Faresi";
    state.titleEnglish = u"Gaming Mouse";
    state.language = 0;
    EXPECT_EQ(state.title(), u"Oyun Faresi");
    // Language 2 gives the English title, though it gets the INI_CN folders above; only language 0
    // selects titleOther here.
    state.language = 2;
    EXPECT_EQ(state.title(), u"Gaming Mouse");
}

} // namespace
} // namespace vel
