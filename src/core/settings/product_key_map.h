// The product facts read from config.ini at start: the two titles, the number of buttons,
// the mouse's own number of each button and each button's factory function.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/settings/settings_profile.h"

namespace vel {

// Titles longer than this are cut.
inline constexpr std::size_t kTitleLength = 34;

struct ProductKeyMap {
    std::u16string titleOther;
    std::u16string titleEnglish;
    // Limited to 0-9: a larger count from the file would index past the per-button tables.
    int keyCount = 0;
    std::array<std::uint8_t, kProfileButtonCount> keyMap{};
    std::array<std::uint8_t, kProfileButtonCount> keyFactoryCode{};
};

// Missing sections or keys give empty titles and zeros; nothing else is validated.
ProductKeyMap loadProductKeyMap(const std::filesystem::path& configPath);

} // namespace vel
