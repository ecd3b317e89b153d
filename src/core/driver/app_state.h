// The process-wide state of one run: folders and paths, the language, the product titles,
// the current profile and the product key map. The Driver owns the one instance; the workers
// read it.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>

namespace vel {

// Buttons the model has room for; every per-button table has this many entries.
inline constexpr int kMaxKeyCount = 9;

// Pages of the main window.
inline constexpr std::uint8_t kPageMain = 0;
inline constexpr std::uint8_t kPageAdvanced = 1;
inline constexpr std::uint8_t kPageMacro = 2;
inline constexpr std::uint8_t kPageLighting = 3;

struct AppState {
    std::filesystem::path appFolder;
    std::filesystem::path configPath;
    std::filesystem::path skinFolder;
    std::filesystem::path maskPath;
    std::filesystem::path macroFolder;
    std::filesystem::path macroResetFolder;
    std::filesystem::path constMacroPath;

    // 1 English ("INI_EN" folders), 0 Turkish ("INI_CN"); other values behave as English
    // except where exactly 1 is tested.
    int language = 0;
    std::u16string titleOther;
    std::u16string titleEnglish;

    int currentProfile = 0;
    std::u16string currentProfileText;
    std::u16string currentSection;

    int keyCount = 0;
    std::array<std::uint8_t, kMaxKeyCount> keyMap{};
    std::array<std::uint8_t, kMaxKeyCount> keyFactoryCode{};

    std::uint8_t connected = 0;
    // Read by the lighting preview worker while the window switches pages.
    std::atomic<std::uint8_t> currentPage{kPageMain};

    int maskWidth = 0;
    int maskHeight = 0;

    // Sets appFolder and every path that follows from it, including the language folders.
    void setAppFolder(const std::filesystem::path& folder);
    // macroFolder and macroResetFolder for the language in force.
    void updateLanguageFolders();
    // The title of the language in force: the window title and the notification tooltip.
    const std::u16string& title() const noexcept;
};

} // namespace vel
