/*
 * Derives every path of a run from the app folder and picks the title of the language in force.
 * setAppFolder sets skinFolder before it calls updateLanguageFolders, which builds the macro
 * folders on it.
 */
#include "core/driver/app_state.h"

namespace vel {

namespace {
constexpr char kConfigFileName[] = "config.ini";
constexpr char kSkinFolderName[] = "skins";
constexpr char kMaskFileName[] = "main_mask.jpg";
constexpr char kConstMacroFileName[] = "constMacro.dat";
constexpr char kEnglishFolder[] = "INI_EN";
constexpr char kOtherFolder[] = "INI_CN";
constexpr char kMacroFolderName[] = "macro";
constexpr char kMacroResetFolderName[] = "macroReset";
} // namespace

void AppState::setAppFolder(const std::filesystem::path& folder) {
    appFolder = folder;
    configPath = appFolder / kConfigFileName;
    skinFolder = appFolder / kSkinFolderName;
    maskPath = skinFolder / kMaskFileName;
    constMacroPath = appFolder / kConstMacroFileName;
    updateLanguageFolders();
}

void AppState::updateLanguageFolders() {
    // Only language 1 picks the INI_EN folder; 0, 2 or any other value picks INI_CN.
    const auto* languageFolder = language == 1 ? kEnglishFolder : kOtherFolder;
    macroFolder = skinFolder / languageFolder / kMacroFolderName;
    macroResetFolder = skinFolder / languageFolder / kMacroResetFolderName;
}

const std::u16string& AppState::title() const noexcept {
    // Any nonzero language picks the English title, so language 2 pairs the English title with
    // INI_CN folders.
    return language != 0 ? titleEnglish : titleOther;
}

} // namespace vel
