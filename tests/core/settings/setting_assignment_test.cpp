/*
 * Drives applySettingAssignment with key=value strings against a fixed three-button start profile
 * and a stub name lookup. It checks which values each key accepts, the message returned, and that
 * a refused assignment leaves every field as it was. Two further tests cover the rule that one DPI
 * level stays enabled, and the rule that some button keeps the left-button function: it moves to
 * the next button, or the assignment is refused when no next button exists.
 */
#include "core/settings/setting_assignment.h"

#include <gtest/gtest.h>

#include <charconv>

namespace vel {
namespace {

// This is the button count handed to applySettingAssignment, so only button.0 to button.2 exist
// even though keyFunction holds nine entries.
constexpr int kButtons = 3;

// This is the baseline for every case: DPI level 2 is off while 0, 1 and 3 are on, and only button
// 0 has function 1, the left button, which the left-button cases rely on.
SettingsProfile startProfile() {
    SettingsProfile profile;
    profile.keyFunction = {1, 2, 3};
    profile.dpiLevel = 0;
    profile.dpiStep = {5, 10, 13, 16};
    profile.dpiEnabled = {1, 1, 0, 1};
    profile.pointerSpeed = 5;
    profile.wheelSpeed = 2;
    profile.reportRate = 2;
    profile.fireTime = 50;
    return profile;
}

// Digits are codes; "Name" stands for a function name that resolves to 31.
std::optional<std::int32_t> lookup(std::string_view text) {
    if (text == "Name") {
        return 31;
    }
    int code = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), code);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return code;
}

TEST(SettingAssignment, EachKeyTakesItsRangeAndRefusesTheRest) {
    struct Case {
        const char* assignment;
        bool ok;
        void (*expect)(SettingsProfile&); // the start profile changed as the assignment should
        const char* message;              // part of the message
    };
    // The cases hit both ends of each range and one past them. "+3" is accepted, while an
    // overflowing number, trailing letters or an empty value get the same range message as an
    // out-of-range one. dpi.N.dpi takes a listed DPI and stores its step index: 1600 becomes step
    // 7.
    const Case cases[] = {
        {"pointer_speed=1", true, [](SettingsProfile& p) { p.pointerSpeed = 1; }, ""},
        {"pointer_speed=10", true, [](SettingsProfile& p) { p.pointerSpeed = 10; }, ""},
        {"pointer_speed=0", false, nullptr, "pointer_speed takes 1-10"},
        {"pointer_speed=11", false, nullptr, "pointer_speed takes 1-10"},
        {"pointer_speed=7x", false, nullptr, "pointer_speed takes 1-10"},
        {"pointer_speed=", false, nullptr, "pointer_speed takes 1-10"},
        {"wheel_speed=+3", true, [](SettingsProfile& p) { p.wheelSpeed = 3; }, ""},
        {"wheel_speed=99999999999999999999", false, nullptr, "wheel_speed takes 1-10"},
        {"fire_time=0", true, [](SettingsProfile& p) { p.fireTime = 0; }, ""},
        {"fire_time=300", true, [](SettingsProfile& p) { p.fireTime = 300; }, ""},
        {"fire_time=301", false, nullptr, "fire_time takes 0-300"},
        {"fire_time=-1", false, nullptr, "fire_time takes 0-300"},
        {"report_rate=3", true, [](SettingsProfile& p) { p.reportRate = 3; }, ""},
        {"report_rate=4", false, nullptr, "report_rate takes 0-3"},
        {"wheel_status=255", true, [](SettingsProfile& p) { p.wheelStatus = 255; }, ""},
        {"wheel_status=256", false, nullptr, "wheel_status takes 0-255"},
        {"macro_stop_mode=1", true, [](SettingsProfile& p) { p.macroStopMode = 1; }, ""},
        {"macro_stop_mode=2", false, nullptr, "macro_stop_mode takes 0-1"},
        {"lighting=3", true, [](SettingsProfile& p) { p.lightingMode = 3; }, ""},
        {"lighting=4", false, nullptr, "lighting takes 0-3"},
        {"dpi.level=3", true, [](SettingsProfile& p) { p.dpiLevel = 3; }, ""},
        {"dpi.level=2", false, nullptr, "level 2 is switched off"},
        {"dpi.level=4", false, nullptr, "dpi.level takes 0-3"},
        {"dpi.1.step=17", true, [](SettingsProfile& p) { p.dpiStep[1] = 17; }, ""},
        {"dpi.1.step=18", false, nullptr, "dpi.1.step takes 0-17"},
        {"dpi.3.dpi=1600", true, [](SettingsProfile& p) { p.dpiStep[3] = 7; }, ""},
        {"dpi.3.dpi=2200", false, nullptr, "dpi.3.dpi takes one of 200, 400"},
        {"dpi.4.step=1", false, nullptr, "dpi.0 to dpi.3"},
        {"dpi.x.step=1", false, nullptr, "unknown setting dpi.x.step"},
        {"dpi.0.speed=1", false, nullptr, "step, dpi and enabled"},
        {"dpi.2.enabled=1", true, [](SettingsProfile& p) { p.dpiEnabled[2] = 1; }, ""},
        {"dpi.1.enabled=1", true, [](SettingsProfile&) {}, ""},
        {"dpi.0.enabled=0", true,
         [](SettingsProfile& p) {
             // Switching off the current level 0 moves the current level on to the next enabled
             // one, 1. Switching on the already enabled level 1 is accepted and changes nothing.
             p.dpiEnabled[0] = 0;
             p.dpiLevel = 1;
         },
         ""},
        {"dpi.1.enabled=2", false, nullptr, "dpi.1.enabled takes 0-1"},
        {"button.1=31", true, [](SettingsProfile& p) { p.keyFunction[1] = 31; }, ""},
        {"button.1.code=Name", true, [](SettingsProfile& p) { p.keyFunction[1] = 31; }, ""},
        {"button.3=2", false, nullptr, "button.0 to button.2"},
        {"button.1=nothing", false, nullptr,
         "button.1 takes a fixed function code 0-255, the code of an existing macro (256 and "
         "above, as functions prints it)"},
        {"button.1.map=2", false, nullptr, "button.N=FUNCTION"},
        {"profile=2", false, nullptr, "profile command"},
        {"language=1", false, nullptr, "language command"},
        {"buttons=4", false, nullptr, "cannot be set"},
        {"speed=4", false, nullptr, "unknown setting speed"},
        {"pointer_speed", false, nullptr, "key=value"},
        {"=4", false, nullptr, "key=value"},
    };
    // Each case starts from a fresh profile and builds the expected one by applying its edit to
    // another fresh copy. A null edit therefore demands an unchanged profile.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.assignment);
        SettingsProfile profile = startProfile();
        const auto result = applySettingAssignment(profile, kButtons, c.assignment, lookup);
        EXPECT_EQ(result.ok, c.ok);
        // An empty expected fragment is found at position 0 of any message, so accepted cases do
        // not pin their message.
        EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
        SettingsProfile expected = startProfile();
        if (c.expect != nullptr) {
            c.expect(expected);
        }
        EXPECT_EQ(profile, expected) << "a refused value changes nothing";
    }
}

// Level 2 is both the only enabled level and the current one, so switching it off is refused.
TEST(SettingAssignment, TheLastEnabledDpiLevelCannotBeSwitchedOff) {
    SettingsProfile profile = startProfile();
    profile.dpiEnabled = {0, 0, 1, 0};
    profile.dpiLevel = 2;
    const SettingsProfile before = profile;
    const auto result = applySettingAssignment(profile, kButtons, "dpi.2.enabled=0", lookup);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.message.find("last enabled DPI level stays on"), std::string::npos);
    EXPECT_EQ(profile, before);
}

TEST(SettingAssignment, ButtonsKeepTheLeftButton) {
    {
        SCOPED_TRACE("taking the only left button away moves it to the next button");
        SettingsProfile profile = startProfile();
        // Button 0 holds the only left button. Giving it function 5 hands function 1 to button 1,
        // and the result is still ok but carries a message.
        const auto result = applySettingAssignment(profile, kButtons, "button.0=5", lookup);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.message, "button.1 takes the left button (function 1), so one button "
                                  "keeps it");
        EXPECT_EQ(profile.keyFunction[0], 5);
        EXPECT_EQ(profile.keyFunction[1], 1);
    }
    {
        SCOPED_TRACE("on the last button the assignment is refused");
        SettingsProfile profile = startProfile();
        // The only left button sits on button 2, the last one, so no next button can take it.
        profile.keyFunction = {2, 3, 1};
        const SettingsProfile before = profile;
        const auto result = applySettingAssignment(profile, kButtons, "button.2=5", lookup);
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.message.find("last button keeps the left button"), std::string::npos);
        EXPECT_EQ(profile, before);
    }
    {
        SCOPED_TRACE("with a second left button nothing else moves");
        SettingsProfile profile = startProfile();
        // Button 1 already has function 1, so taking it from button 0 needs no move and gives an
        // empty message.
        profile.keyFunction = {1, 1, 3};
        const auto result = applySettingAssignment(profile, kButtons, "button.0=5", lookup);
        EXPECT_TRUE(result.ok);
        EXPECT_TRUE(result.message.empty());
        EXPECT_EQ(profile.keyFunction, (std::array<std::int32_t, 9>{5, 1, 3}));
    }
}

} // namespace
} // namespace vel
