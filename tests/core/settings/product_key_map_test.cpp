/*
 * Checks loadProductKeyMap against a fixture file, hand-written files and an absent file: the two
 * titles, the button count, and per-button map and factory codes held as bytes in nine-entry
 * arrays.
 */
#include "core/settings/product_key_map.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vel {
namespace {

const std::filesystem::path kFixtures = std::filesystem::path(VEL_FIXTURES_DIR) / "settings";

TEST(ProductKeyMap, ReadsTitlesButtonsAndFactoryCodes) {
    const auto map = loadProductKeyMap(kFixtures / "key_map.ini");
    EXPECT_EQ(map.titleOther, u"Oyun Faresi");
    // The English title is expected to be cut to its first 34 units, so the tail of a longer title
    // is lost.
    EXPECT_EQ(map.titleEnglish,
              std::u16string(u"A title of forty characters, cut at 34").substr(0, 34));
    EXPECT_EQ(map.keyCount, 5);
    // Only the first keyCount buttons are read; the values keep their low byte.
    EXPECT_EQ(map.keyMap, (std::array<std::uint8_t, 9>{1, 2, 3, 4, 8, 0, 0, 0, 0}));
    EXPECT_EQ(map.keyFactoryCode, (std::array<std::uint8_t, 9>{1, 2, 44, 0, 15, 0, 0, 0, 0}));
}

TEST(ProductKeyMap, KeyCountIsLimitedToTheNineButtonsOfTheModel) {
    TempFolder folder;
    struct Case {
        const char* keyNum;
        int keyCount;
    };
    // Each case writes K9_MAP and K10_MAP. Entry 8 is expected to hold 9 only when the count
    // reaches nine, so 12 is clamped to 9, while a negative or non-numeric KeyNum gives no buttons
    // at all.
    for (const auto& c : {Case{"12", 9}, Case{"9", 9}, Case{"-3", 0}, Case{"x", 0}}) {
        SCOPED_TRACE(c.keyNum);
        const auto path = folder.path() / "config.ini";
        std::ofstream(path, std::ios::trunc)
            << "[KEYNUM]\r\nKeyNum=" << c.keyNum << "\r\n[KEYMAP]\r\nK9_MAP=9\r\nK10_MAP=10\r\n";
        const auto map = loadProductKeyMap(path);
        EXPECT_EQ(map.keyCount, c.keyCount);
        EXPECT_EQ(map.keyMap[8], c.keyCount == 9 ? 9 : 0);
    }
}

TEST(ProductKeyMap, MissingFileGivesNoButtons) {
    const auto map = loadProductKeyMap(kFixtures / "absent.ini");
    EXPECT_EQ(map.keyCount, 0);
    EXPECT_TRUE(map.titleEnglish.empty());
}

} // namespace
} // namespace vel
