/*
 * Drives AppProfileSwitcher through timed sequences of focus reports, hand-applied profiles and
 * wakes, and compares the profiles it hands out with an expected list. A focus change arms a
 * deadline 150 ms later, and each further change moves it. At the deadline takeDue() returns the
 * focused program's rule profile, or the current profile passed in when no rule matches. It
 * returns nothing when that equals the profile last sent, or when a current profile is out of
 * range. profileApplied() records a hand choice and drops any waiting switch.
 */
#include "core/appprofile/app_profile_switcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vel {
namespace {

using namespace std::chrono_literals;
using Clock = AppProfileSwitcher::Clock;

// One step of a sequence, at a time in ms from the start: a focus report, a profile applied
// by hand, or the owner waking (at the switcher's deadline, or later).
struct Step {
    // CurConfig changes the current profile passed to later wakes, and its time is unused.
    enum Kind { Focus, Hand, Wake, CurConfig } kind;
    int atMs;
    std::string program = {};
    int profile = 0;
};

Step focus(int atMs, std::string program) {
    return {Step::Focus, atMs, std::move(program)};
}
Step hand(int atMs, int profile) {
    return {Step::Hand, atMs, {}, profile};
}
Step wake(int atMs) {
    return {Step::Wake, atMs};
}
Step curConfig(int profile) {
    return {Step::CurConfig, 0, {}, profile};
}

// Runs steps as the engine's owner would: every wake sends what is due then.
std::vector<int> profilesSent(const std::vector<Step>& steps) {
    // Rule names are matched regardless of case, so XEyes answers focus reports of xeyes.
    const auto rules = AppProfileRules::parse("[Programs]\nxclock=2\nXEyes=3\nxlogo=1\n");
    const Clock::time_point start{};
    int currentProfile = 1;
    // The switcher starts as if profile 1 were already sent, matching currentProfile, so a first
    // switch to profile 1 sends nothing.
    AppProfileSwitcher switcher(currentProfile);
    std::vector<int> sent;
    for (const Step& step : steps) {
        const auto now = start + std::chrono::milliseconds(step.atMs);
        switch (step.kind) {
        case Step::Focus:
            switcher.focusChanged(step.program, now);
            break;
        case Step::Hand:
            switcher.profileApplied(step.profile);
            break;
        case Step::CurConfig:
            currentProfile = step.profile;
            break;
        case Step::Wake:
            // takeDue() is called at every wake, even before the deadline; only a returned profile
            // counts as sent.
            if (const auto profile = switcher.takeDue(now, rules, currentProfile)) {
                sent.push_back(*profile);
            }
            break;
        }
    }
    return sent;
}

TEST(AppProfileSwitcherTest, FocusSequencesSendTheRulesProfiles) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<int> sent;
    };
    // In the collapse case, xeyes at 100 moves the deadline from 150 to 250, so the wake at 150
    // sends nothing. xlogo at 200 and xeyes at 349 then move it to 499, where 3 is sent once, and
    // the wake at 500 finds nothing due. In the burst case xclock is back in focus at 1400, and
    // its 2 equals the profile already sent.
    const Case cases[] = {
        {"a rule's profile, matched without case", {focus(0, "XClock"), wake(150)}, {2}},
        {"nothing before the collapse window ends", {focus(0, "xclock"), wake(149)}, {}},
        {"each program in turn",
         {focus(0, "xclock"), wake(150), focus(1000, "xeyes"), wake(1150), focus(2000, "xlogo"),
          wake(2150)},
         {2, 3, 1}},
        {"a program without a rule gets the current profile",
         {curConfig(4), focus(0, "xclock"), wake(150), focus(500, "xterm"), wake(650)},
         {2, 4}},
        {"the profile the mouse has is not sent again",
         {focus(0, "xlogo"), wake(150), focus(500, "xterm"), wake(650)},
         {}},
        {"two programs of one profile send it once",
         {curConfig(2), focus(0, "xterm"), wake(150), focus(500, "xclock"), wake(650)},
         {2}},
        {"switches under 150 ms apart collapse into the last",
         {focus(0, "xclock"), focus(100, "xeyes"), wake(150), focus(200, "xlogo"),
          focus(349, "xeyes"), wake(450), wake(499), wake(500)},
         {3}},
        {"a burst that ends where it began sends nothing",
         {focus(0, "xclock"), wake(150), focus(1000, "xeyes"), focus(1100, "xclock"), wake(1400)},
         {2}},
        {"a report without a program is no change",
         {focus(0, "xclock"), wake(150), focus(500, ""), wake(700), focus(800, "xclock"),
          wake(1000)},
         {2}},
        {"between two windows: the empty report does not cut the collapse",
         {focus(0, "xclock"), focus(50, ""), focus(100, "xeyes"), wake(200), wake(250)},
         {3}},
        {"another window of the program in focus is no change",
         {focus(0, "xclock"), wake(150), focus(500, "XCLOCK"), wake(700)},
         {2}},
        {"a hand switch holds while the program stays in focus",
         {focus(0, "xclock"), wake(150), hand(300, 5), focus(400, "xclock"), wake(600),
          focus(1000, "xeyes"), wake(1150)},
         {2, 3}},
        {"a hand switch drops the switch still waiting",
         {focus(0, "xclock"), hand(100, 4), wake(200), focus(300, "xlogo"), wake(450)},
         {1}},
        {"after a hand switch the focus may bring back the profile sent before it",
         {focus(0, "xclock"), wake(150), hand(300, 5), focus(400, "xeyes"), focus(450, "xclock"),
          wake(600)},
         {2, 2}},
        {"a current profile out of range is not sent",
         {curConfig(9), focus(0, "xterm"), wake(150)},
         {}},
    };
    // hand(100, 4) discards the waiting xclock switch, and since 4 is now the sent profile, the
    // later xlogo switch sends 1. Likewise, after hand(300, 5) xclock's 2 differs from the sent 5
    // and goes out a second time.
    for (const auto& c : cases) {
        EXPECT_EQ(profilesSent(c.steps), c.sent) << c.what;
    }
}

TEST(AppProfileSwitcherTest, DeadlineIsThereOnlyWhileASwitchWaits) {
    const Clock::time_point start{};
    const AppProfileRules rules;
    AppProfileSwitcher switcher(1);
    EXPECT_EQ(switcher.deadline(), std::nullopt);
    switcher.focusChanged("xclock", start);
    // The first report sets the deadline 150 ms after it.
    EXPECT_EQ(switcher.deadline(), start + 150ms);
    switcher.focusChanged("xeyes", start + 100ms);
    // A second report 100 ms later moves the deadline to 250 ms instead of keeping the first one.
    EXPECT_EQ(switcher.deadline(), start + 250ms);
    EXPECT_EQ(switcher.takeDue(start + 249ms, rules, 3), std::nullopt);
    // With no rules, xeyes takes the current profile 3 once the deadline is reached.
    EXPECT_EQ(switcher.takeDue(start + 250ms, rules, 3), 3);
    // Taking the due switch clears the deadline and records both the sent profile and the focused
    // program.
    EXPECT_EQ(switcher.deadline(), std::nullopt);
    EXPECT_EQ(switcher.sentProfile(), 3);
    EXPECT_EQ(switcher.focusedProgram(), "xeyes");
}

} // namespace
} // namespace vel
