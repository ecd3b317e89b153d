/*
 * Tests SettingsFile against a profiles.ini fixture and files in a temporary folder. It covers
 * loading a section into a SettingsProfile, the profile and factory section names, the Init keys
 * for current profile and language, and writing a whole profile, single values or changed button
 * keys. loadProfile takes the profile number, a factory flag, the key count and the language, and
 * the factory flag with the language chooses a CfgReset section. Written text is compared byte for
 * byte, CRLF line ends included.
 */
#include "core/settings/settings_file.h"

#include "core/settings/text.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace vel {
namespace {

const std::filesystem::path kFixtures = std::filesystem::path(VEL_FIXTURES_DIR) / "settings";

// Reading in binary keeps the CRLF pairs, so expected texts must spell them out.
std::string textOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SettingsFile, LoadProfileCutsReadLengthsAndKeepsLowBytes) {
    const SettingsFile file(kFixtures / "profiles.ini");
    SettingsProfile profile;
    profile.keyFunction[5] = 42; // beyond keyCount: kept
    // The arguments are profile 3, not factory, five buttons and language 1.
    file.loadProfile(profile, 3, false, 5, 1);

    const std::array<std::int32_t, 9> keys{1234, 258, -1, 7709, 0, 42, 0, 0, 0};
    EXPECT_EQ(profile.keyFunction, keys);
    EXPECT_EQ(profile.wheelStatus, 4);
    EXPECT_EQ(profile.macroStopMode, 1);
    EXPECT_EQ(profile.dpiLevel, 2);
    // "DPI_SET3=123456789012" is cut to its first nine units before the low byte is kept.
    EXPECT_EQ(profile.dpiStep, (std::array<std::uint8_t, 4>{5, 10, 13, 123456789 & 0xFF}));
    EXPECT_EQ(profile.dpiEnabled, (std::array<std::uint8_t, 4>{1, 0, 1, 0}));
    EXPECT_EQ(profile.lightingMode, 2);
    EXPECT_EQ(profile.pointerSpeed, 5);
    EXPECT_EQ(profile.wheelSpeed, 2);
    EXPECT_EQ(profile.reportRate, 3);
    EXPECT_EQ(profile.fireTime, 50);
}

TEST(SettingsFile, MissingProfileLoadsAsZerosWithEveryLevelDisabled) {
    const SettingsFile file(kFixtures / "profiles.ini");
    SettingsProfile profile;
    profile.keyFunction = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    profile.dpiEnabled = {1, 1, 1, 1};
    profile.fireTime = 50;
    // A profile without data is expected to load as a default profile, resetting the enable flags
    // and fire time set above.
    file.loadProfile(profile, 0, false, 9, 1);
    EXPECT_EQ(profile, SettingsProfile{});

    const SettingsFile missing(kFixtures / "no-such-file.ini");
    profile.pointerSpeed = 5;
    missing.loadProfile(profile, 1, false, 9, 1);
    EXPECT_EQ(profile, SettingsProfile{});
    EXPECT_EQ(missing.readCurrentProfile().number, 0);
    EXPECT_EQ(missing.readLanguage(), 0);
}

TEST(SettingsFile, FactorySectionsByProfileAndLanguage) {
    // Only language 1 with profile 5 picks the _EN section; profile 4 and other languages use the
    // plain CfgReset name.
    EXPECT_EQ(factorySection(5, 1), u"CfgReset_EN5");
    EXPECT_EQ(factorySection(5, 0), u"CfgReset5");
    EXPECT_EQ(factorySection(5, 2), u"CfgReset5");
    EXPECT_EQ(factorySection(4, 1), u"CfgReset4");
    EXPECT_EQ(profileSection(6), u"Config6");

    const SettingsFile file(kFixtures / "profiles.ini");
    struct Case {
        int profile;
        int language;
        std::int32_t dpiLevel;
    };
    // With the factory flag set, profile 5's DPI level differs by language while profile 4's does
    // not.
    for (const auto& c : {Case{5, 1, 3}, Case{5, 0, 1}, Case{4, 1, 2}, Case{4, 0, 2}}) {
        SCOPED_TRACE(testing::Message() << c.profile << "/" << c.language);
        SettingsProfile profile;
        file.loadProfile(profile, c.profile, true, 0, c.language);
        EXPECT_EQ(profile.dpiLevel, c.dpiLevel);
    }
}

TEST(SettingsFile, InitKeys) {
    SettingsFile file(kFixtures / "profiles.ini");
    const auto current = file.readCurrentProfile();
    EXPECT_EQ(current.text, u"3abc");
    EXPECT_EQ(current.number, 3);
    EXPECT_EQ(file.readLanguage(), 1); // 257: the low byte

    TempFolder folder;
    SettingsFile fresh(folder.path() / "config.ini");
    fresh.writeCurrentProfile(2);
    fresh.writeLanguage(7);
    // Language 7 is stored as VER_SEL=1, and both keys land in one [Init] section in call order.
    EXPECT_EQ(textOf(fresh.path()), "[Init]\r\nCurConfig=2\r\nVER_SEL=1\r\n");
}

TEST(SettingsFile, WriteProfileIntoAMissingSectionUsesTheWriteOrder) {
    TempFolder folder;
    SettingsFile file(folder.path() / "config.ini");
    SettingsProfile profile;
    profile.keyFunction = {1, 258, 3, 0, 0, 0, 0, 0, 99};
    profile.dpiLevel = 1;
    profile.wheelStatus = -2;
    profile.macroStopMode = 1;
    profile.dpiStep = {5, 10, 13, 16};
    profile.dpiEnabled = {1, 7, 0, 1};
    profile.lightingMode = 3;
    profile.pointerSpeed = 5;
    profile.wheelSpeed = 2;
    profile.reportRate = 2;
    profile.fireTime = 50;
    file.writeProfile(profile, 2, 3);
    // Only the three counted buttons are written, so K8=99 is dropped, and the enable flag 7 is
    // written as 1. The reload check applies those two changes to the expected profile.
    EXPECT_EQ(textOf(file.path()), "[Config2]\r\nK0=1\r\nK1=258\r\nK2=3\r\nDPI_LEVEL=1\r\n"
                                   "WHEEL_STATUS=-2\r\nMACRO_MODE2=1\r\nDPI_SET0=5\r\n"
                                   "DPI_SET_EN0=1\r\nDPI_SET1=10\r\nDPI_SET_EN1=1\r\n"
                                   "DPI_SET2=13\r\nDPI_SET_EN2=0\r\nDPI_SET3=16\r\n"
                                   "DPI_SET_EN3=1\r\nLED_STATUS=3\r\nDPI_SPEED=5\r\n"
                                   "WHEEL_SPEED=2\r\nUSB_SPEED=2\r\nFIRE_TIME=50\r\n");

    SettingsProfile loaded;
    file.loadProfile(loaded, 2, false, 3, 1);
    profile.keyFunction[8] = 0;
    profile.dpiEnabled[1] = 1;
    EXPECT_EQ(loaded, profile);
}

TEST(SettingsFile, RewritingKeepsUnknownKeysAndNormalisesFlags) {
    TempFolder folder;
    const auto path = folder.path() / "config.ini";
    std::filesystem::copy_file(kFixtures / "profiles.ini", path);
    SettingsFile file(path);
    SettingsProfile profile;
    file.loadProfile(profile, 3, false, 5, 1);
    file.writeProfile(profile, 3, 5);
    const auto text = textOf(path);
    EXPECT_NE(text.find("DPI_SET_EN2=1\r\n"), std::string::npos);
    EXPECT_NE(text.find("K0=1234\r\n"), std::string::npos);
    EXPECT_NE(text.find("LED_STATUS=2\r\n"), std::string::npos);
    // HAND_NOTE has no field in the profile, yet the rewrite keeps it.
    EXPECT_NE(text.find("HAND_NOTE=kept\r\n"), std::string::npos);

    profile.dpiLevel = 3;
    profile.reportRate = 0;
    profile.fireTime = 1;
    // Each call writes one key. Profile 6 gets only DPI_LEVEL, so its fire time loads as 0, and
    // profile 3 gets the new report rate but keeps FIRE_TIME=50 although fireTime in memory is 1.
    file.writeDpiLevel(profile, 6);
    file.writeReportRate(profile, 3);
    SettingsProfile snapshot;
    file.loadProfile(snapshot, 6, false, 0, 1);
    EXPECT_EQ(snapshot.dpiLevel, 3);
    EXPECT_EQ(snapshot.fireTime, 0);
    SettingsProfile reloaded;
    file.loadProfile(reloaded, 3, false, 5, 1);
    EXPECT_EQ(reloaded.reportRate, 0);
    EXPECT_EQ(reloaded.fireTime, 50);
}

TEST(SettingsFile, WriteButtonKeysOnly) {
    TempFolder folder;
    SettingsFile file(folder.path() / "config.ini");
    SettingsProfile profile;
    profile.keyFunction = {1, 2, 0, 0, 0, 0, 0, 0, 0};
    profile.fireTime = 10;
    // Against a default old profile, only K0 and K1 within keyCount 2 are written. The changed
    // fireTime is not written, and the call reports true.
    ASSERT_TRUE(file.writeButtonKeyChanges(profile, SettingsProfile{}, 4, 2));
    EXPECT_EQ(textOf(file.path()), "[Config4]\r\nK0=1\r\nK1=2\r\n");
}

} // namespace
} // namespace vel
