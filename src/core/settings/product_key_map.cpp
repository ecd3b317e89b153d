/*
 * Reads the product titles, the button count and two per-button byte codes from config.ini through
 * one snapshot, so all values come from a single version of the file.
 */
#include "core/settings/product_key_map.h"

#include "core/settings/ini_file.h"
#include "core/settings/settings_edits.h"
#include "core/settings/text.h"

namespace vel {

namespace {
// readInt cuts each value to this many UTF-16 units before converting it.
constexpr std::size_t kNumberReadLength = 14;

// The map counts buttons from 1: "K1_MAP" is the button at index 0.
std::u16string buttonKey(int button, std::u16string_view suffix) {
    std::u16string key = u"K";
    key += formatDecimal(button);
    key += suffix;
    return key;
}
} // namespace

ProductKeyMap loadProductKeyMap(const std::filesystem::path& configPath) {
    const IniFile ini = IniFile(configPath).snapshot();
    ProductKeyMap map;
    map.titleOther = ini.readString(u"PRODUCTNAME", u"PRODUCTNAME_CN", kTitleLength);
    map.titleEnglish = ini.readString(u"PRODUCTNAME", u"PRODUCTNAME_EN", kTitleLength);
    map.keyCount = clampKeyCount(ini.readInt(u"KEYNUM", u"KeyNum", kNumberReadLength));
    // Button n fills index n-1, so K3_MAP goes to keyMap[2].
    for (int n = 1; n <= map.keyCount; ++n) {
        const auto index = static_cast<std::size_t>(n - 1);
        // Only the low byte is kept: a value of 300 stores 44.
        map.keyMap[index] = static_cast<std::uint8_t>(
            ini.readInt(u"KEYMAP", buttonKey(n, u"_MAP"), kNumberReadLength) & 0xFF);
        map.keyFactoryCode[index] = static_cast<std::uint8_t>(
            ini.readInt(u"KEY_UIFC", buttonKey(n, u"_INIT_VAL"), kNumberReadLength) & 0xFF);
    }
    return map;
}

} // namespace vel
