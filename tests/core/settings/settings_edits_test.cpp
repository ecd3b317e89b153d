/*
 * Tests the free functions that edit a SettingsProfile from slider and button input. These cover
 * selecting and toggling the four DPI levels, turning a pointer x on a SliderTrack into a DPI
 * step, speed or fire time, keeping the left-button function on some button, and clamps for report
 * rate, lighting mode, level index and key count. Each test builds a default profile, changes one
 * or two fields and checks that only the intended fields moved.
 */
#include "core/settings/settings_edits.h"

#include <gtest/gtest.h>

namespace vel {
namespace {

// Sets only the enable flags and the current level, the two fields the level functions read.
SettingsProfile levels(std::array<std::uint8_t, 4> enabled, int current) {
    SettingsProfile profile;
    profile.dpiEnabled = enabled;
    profile.dpiLevel = current;
    return profile;
}

TEST(DpiLevels, SelectAndToggleKeepOneLevelEnabledAndCurrent) {
    struct Case {
        const char* name;
        std::array<std::uint8_t, 4> enabled;
        int current;
        bool toggle;
        int level;
        std::array<std::uint8_t, 4> expectedEnabled;
        int expectedCurrent;
    };
    // Toggling off the current level moves the current level to the next enabled one, wrapping
    // from 3 to 0. Toggling off the only enabled level, or selecting a disabled or out-of-range
    // level, changes nothing.
    const Case cases[] = {
        {"select enabled", {1, 1, 0, 0}, 0, false, 1, {1, 1, 0, 0}, 1},
        {"select disabled does nothing", {1, 1, 0, 0}, 0, false, 2, {1, 1, 0, 0}, 0},
        {"select out of range does nothing", {1, 1, 1, 1}, 0, false, 4, {1, 1, 1, 1}, 0},
        {"toggle on", {1, 0, 0, 0}, 0, true, 2, {1, 0, 1, 0}, 0},
        {"toggle off another level", {1, 1, 0, 0}, 0, true, 1, {1, 0, 0, 0}, 0},
        {"only enabled level stays", {0, 0, 1, 0}, 2, true, 2, {0, 0, 1, 0}, 2},
        {"current off moves to next", {0, 1, 0, 1}, 1, true, 1, {0, 0, 0, 1}, 3},
        {"current off wraps 3 to 0", {1, 0, 0, 1}, 3, true, 3, {1, 0, 0, 0}, 0},
        {"toggle out of range", {1, 0, 0, 0}, 0, true, -1, {1, 0, 0, 0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto profile = levels(c.enabled, c.current);
        if (c.toggle) {
            toggleDpiLevel(profile, c.level);
        } else {
            selectDpiLevel(profile, c.level);
        }
        EXPECT_EQ(profile.dpiEnabled, c.expectedEnabled);
        EXPECT_EQ(profile.dpiLevel, c.expectedCurrent);
    }
}

TEST(DpiSlider, PicksTheStepWhoseHalfStepWindowHoldsThePointer) {
    // Width 170 gives a step of 10 pixels.
    const SliderTrack slider{100, 170};
    struct Case {
        std::int32_t x;
        bool dragging;
        std::uint8_t before;
        std::uint8_t expected;
    };
    // Step n covers x strictly within 5 pixels of 100+10n. So x=105, exactly between steps 0 and
    // 1, keeps the old step 7, and x=96 still falls in step 0. While dragging, x=20 left of the
    // track gives 0, and x=300 gives 17 even from a stored step of 200.
    const Case cases[] = {
        {100, false, 7, 0},                                            // at the origin
        {104, false, 7, 0},  {106, false, 7, 1},   {105, false, 7, 7}, // half step: unchanged
        {270, false, 7, 17},                                           // 17 x step
        {274, false, 7, 17}, {276, false, 7, 7},                       // beyond the last step
        {96, false, 7, 0}, // less than half a step before the origin
        {20, true, 7, 0},  // dragging left of the slider counts as the origin
        {20, false, 7, 7},   {300, true, 200, 17}, // a hand-edited step is pulled into range
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "x=" << c.x << " dragging=" << c.dragging);
        SettingsProfile profile;
        profile.dpiLevel = 2;
        profile.dpiStep[2] = c.before;
        setDpiStepAt(profile, slider, c.x, c.dragging);
        EXPECT_EQ(profile.dpiStep[2], c.expected);
        // Only the current level's step, index 2, may change.
        EXPECT_EQ(profile.dpiStep[0], 0);
    }
}

TEST(DpiSlider, ZeroStepAndOutOfRangeLevel) {
    SettingsProfile profile;
    profile.dpiStep[0] = 3;
    // A 16-pixel track is narrower than one pixel per step, and at its origin the step is expected
    // to become 17. A zero-width track leaves the stored step alone.
    setDpiStepAt(profile, {100, 16}, 100, false);
    EXPECT_EQ(profile.dpiStep[0], 17);
    profile.dpiStep[0] = 3;
    setDpiStepAt(profile, {100, 0}, 110, false);
    EXPECT_EQ(profile.dpiStep[0], 3);

    // A hand-edited level beyond the table edits the last level instead of memory past it.
    profile.dpiLevel = 9;
    // Level 9 is edited as level 3, with x=50 on 10-pixel steps giving 5. Level -4 is edited as
    // level 0, with x=60 giving 6.
    setDpiStepAt(profile, {0, 170}, 50, false);
    EXPECT_EQ(profile.dpiStep[3], 5);
    profile.dpiLevel = -4;
    setDpiStepAt(profile, {0, 170}, 60, false);
    EXPECT_EQ(profile.dpiStep[0], 6);
}

TEST(SpeedSliders, TenPositionsAndTheTopPosition) {
    const SliderTrack slider{20, 300};
    struct Case {
        std::uint32_t d;
        std::uint8_t speed;
    };
    // With d the distance from the origin, each tenth of the 300-pixel width adds one speed from
    // 1, so d=30 gives 2 and d=240 gives 9. From d=261 the top speed 10 is given although d/30+1
    // is still 9.
    const Case cases[] = {{0, 1}, {29, 1}, {30, 2}, {240, 9}, {260, 9}, {261, 10}, {299, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d);
        SettingsProfile profile;
        setPointerSpeedAt(profile, slider, 20 + static_cast<std::int32_t>(c.d));
        setWheelSpeedAt(profile, slider, 20 + static_cast<std::int32_t>(c.d));
        EXPECT_EQ(profile.pointerSpeed, c.speed);
        EXPECT_EQ(profile.wheelSpeed, c.speed);
    }
    // On a narrow slider the distance rule never fires: position 9 stays 9.
    SettingsProfile profile;
    setPointerSpeedAt(profile, {0, 100}, 85);
    EXPECT_EQ(profile.pointerSpeed, 9);
}

TEST(FireTimeSlider, ScalesToThreeHundredMilliseconds) {
    const SliderTrack slider{10, 300};
    struct Case {
        std::uint32_t d;
        std::int32_t fireTime;
    };
    // On a 300-pixel track the fire time equals the distance up to 297; 298 and beyond give the
    // top value 300.
    const Case cases[] = {{0, 0}, {50, 50}, {297, 297}, {298, 300}, {299, 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.d);
        SettingsProfile profile;
        setFireTimeAt(profile, slider, 10 + static_cast<std::int32_t>(c.d));
        EXPECT_EQ(profile.fireTime, c.fireTime);
    }
    // 169 pixels of a 170-pixel slider give 298, and the distance rule then gives 300.
    SettingsProfile profile;
    setFireTimeAt(profile, {0, 170}, 169);
    EXPECT_EQ(profile.fireTime, 300);
}

// A zero-width track leaves all three values as they were.
TEST(Sliders, ZeroWidthChangesNothing) {
    SettingsProfile profile;
    profile.pointerSpeed = 4;
    profile.wheelSpeed = 3;
    profile.fireTime = 77;
    const SliderTrack empty{10, 0};
    setPointerSpeedAt(profile, empty, 15);
    setWheelSpeedAt(profile, empty, 15);
    setFireTimeAt(profile, empty, 15);
    EXPECT_EQ(profile.pointerSpeed, 4);
    EXPECT_EQ(profile.wheelSpeed, 3);
    EXPECT_EQ(profile.fireTime, 77);
}

TEST(LeftButtonRule, AtLeastOneButtonKeepsTheLeftButton) {
    struct Case {
        const char* name;
        std::array<std::int32_t, 4> before;
        int button;
        std::int32_t code;
        std::array<std::int32_t, 4> after;
    };
    // These cases use four counted buttons. Taking the only left button away hands it to the next
    // button, the last button keeps it, a second left button makes any move unneeded, and button
    // 4, equal to keyCount, is ignored, so keyFunction[4] stays 0.
    const Case cases[] = {
        {"left button moves to the next button", {1, 2, 3, 4}, 0, 5, {5, 1, 3, 4}},
        {"last button keeps it", {2, 3, 4, 1}, 3, 5, {2, 3, 4, 1}},
        {"another left button exists", {1, 2, 1, 4}, 0, 5, {5, 2, 1, 4}},
        {"assigning the left button", {2, 3, 4, 5}, 1, 1, {2, 1, 4, 5}},
        {"button beyond keyCount ignored", {1, 2, 3, 4}, 4, 5, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsProfile profile;
        std::copy(c.before.begin(), c.before.end(), profile.keyFunction.begin());
        assignFunction(profile, 4, c.button, c.code);
        EXPECT_TRUE(std::equal(c.after.begin(), c.after.end(), profile.keyFunction.begin()));
        EXPECT_EQ(profile.keyFunction[4], 0);
    }
}

TEST(LeftButtonRule, KeepLeftButtonAloneStoresNothing) {
    SettingsProfile profile;
    profile.keyFunction = {2, 3, 4, 5, 0, 0, 0, 0, 0};
    // No left button is among the first four, so function 1 is stored on the button after 1. The
    // next call finds that one and stores nothing, and once it is gone again the last button, 3,
    // takes function 1 itself.
    keepLeftButton(profile, 4, 1);
    EXPECT_EQ(profile.keyFunction[1], 3);
    EXPECT_EQ(profile.keyFunction[2], 1);
    keepLeftButton(profile, 4, 0);
    EXPECT_EQ(profile.keyFunction[1], 3);
    profile.keyFunction[2] = 4;
    keepLeftButton(profile, 4, 3);
    EXPECT_EQ(profile.keyFunction[3], 1);
}

TEST(LeftButtonRule, WarningOnlyForTheLastLeftButton) {
    SettingsProfile profile;
    profile.keyFunction = {1, 2, 1, 4, 1, 0, 0, 0, 0};
    EXPECT_FALSE(needsLeftButtonWarning(profile, 4, 0));
    EXPECT_FALSE(needsLeftButtonWarning(profile, 4, 1));
    // The left button on a button beyond keyCount does not count.
    profile.keyFunction[2] = 3;
    EXPECT_TRUE(needsLeftButtonWarning(profile, 4, 0));
    EXPECT_FALSE(needsLeftButtonWarning(profile, 4, 1));
    // With no counted left button left at all, the warning is expected for button 3 as well.
    profile.keyFunction[0] = 2;
    EXPECT_TRUE(needsLeftButtonWarning(profile, 4, 3));
}

// Report rate steps from 2 to 3 and wraps to 0, and setLightingMode refuses 4. The index helpers
// clamp stored values into 0 to 3, and clampKeyCount clamps into 0 to 9.
TEST(SettingsModel, ReportRateLightingAndClampedIndices) {
    SettingsProfile profile;
    profile.reportRate = 2;
    advanceReportRate(profile);
    EXPECT_EQ(profile.reportRate, 3);
    advanceReportRate(profile);
    EXPECT_EQ(profile.reportRate, 0);

    setLightingMode(profile, 3);
    EXPECT_EQ(profile.lightingMode, 3);
    setLightingMode(profile, 4);
    EXPECT_EQ(profile.lightingMode, 3);
    profile.lightingMode = 200;
    EXPECT_EQ(lightingModeIndex(profile), 3);

    profile.dpiLevel = 7;
    EXPECT_EQ(dpiLevelIndex(profile), 3);
    profile.dpiLevel = -1;
    EXPECT_EQ(dpiLevelIndex(profile), 0);

    EXPECT_EQ(clampKeyCount(12), 9);
    EXPECT_EQ(clampKeyCount(-3), 0);
    EXPECT_EQ(clampKeyCount(5), 5);
}

} // namespace
} // namespace vel
