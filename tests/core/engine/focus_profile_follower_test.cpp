// The owner's half of profiles per program on the core's own state: a settings file, a rules
// file, the simulated mouse and a trace; time is given by the test.
#include "core/appprofile/app_profile_store.h"
#include "core/device/recording_pointer_settings.h"
#include "core/device/simulated_mouse.h"
#include "core/device/trace_writer.h"
#include "core/device/tracing_hid_transport.h"
#include "core/driver/driver.h"
#include "core/driver/focus_profile_follower.h"

#include "../settings/temp_folder.h"
#include "fake_sleeper.h"
#include "trace_reports.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace vel {
namespace {

using namespace std::chrono_literals;

// The profiles differ in their fire interval: 80 ms (1), 120 ms (2), 160 ms (3).
constexpr char kConfig[] = "[KEYNUM]\r\nKeyNum=1\r\n[KEYMAP]\r\nK1_MAP=1\r\n"
                           "[Init]\r\nCurConfig=1\r\nVER_SEL=1\r\n"
                           "[Config1]\r\nK0=1\r\nFIRE_TIME=80\r\n"
                           "[Config2]\r\nK0=1\r\nFIRE_TIME=120\r\n"
                           "[Config3]\r\nK0=1\r\nFIRE_TIME=160\r\n";
constexpr char kFireInterval1[] = "> 07 12 00 0a";
constexpr char kFireInterval3[] = "> 07 12 00 14";

std::string bytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FocusProfileFollowerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(folder.path() / "config.ini", std::ios::binary) << kConfig;
        ASSERT_EQ(AppProfileStore(folder.path()).add("xclock", 3).error, "");
        driver.loadStartupState();
        driver.connectPorts({transport, pointerSettings, nullptr, nullptr, {}, &pauses});
        driver.state().connected = driver.discoverDevice();
        ASSERT_EQ(driver.state().connected, 1);
        driver.applySettings();
        traceBuffer.clear();
        configAfterStart = bytesOf(driver.state().configPath);
    }

    void TearDown() override { driver.link().close(); }

    // Reports the focus at t ms and wakes the follower at its deadline.
    void focusAndWake(FocusProfileFollower& follower, const char* program, int atMs) {
        const auto now = start + std::chrono::milliseconds(atMs);
        follower.focusChanged(program, now);
        follower.wake(now + 149ms);
        follower.wake(now + 150ms);
    }
    std::string traced() const { return traceBuffer.text(); }

    TempFolder folder;
    Driver driver{folder.path()};
    SimulatedMouse mouse;
    test::SharedTextBuffer traceBuffer;
    std::ostream traceText{&traceBuffer};
    TraceWriter trace{traceText, [] { return std::chrono::steady_clock::duration::zero(); }};
    TracingHidTransport transport{mouse, trace};
    test::FakeSleeper pauses;
    RecordingPointerSettings pointerSettings;
    std::string configAfterStart;
    const FocusProfileFollower::Clock::time_point start{};
};

TEST_F(FocusProfileFollowerTest, SendsTheRulesProfileAndWritesNothing) {
    FocusProfileFollower follower(driver, &trace);
    follower.focusChanged("XClock", start);
    follower.wake(start + 149ms);
    EXPECT_EQ(traced(), "");
    follower.wake(start + 150ms);
    EXPECT_EQ(traced().rfind("+0.000 focus XClock profile 3\n", 0), 0U) << traced();
    EXPECT_NE(traced().find(kFireInterval3), std::string::npos) << traced();
    EXPECT_EQ(driver.state().currentProfile, 3);
    EXPECT_EQ(driver.profile().fireTime, 160);
    EXPECT_EQ(bytesOf(driver.state().configPath), configAfterStart);

    // A program without a rule: the profile "CurConfig" names, read now.
    traceBuffer.clear();
    focusAndWake(follower, "xterm", 1000);
    EXPECT_EQ(traced().rfind("+0.000 focus xterm profile 1\n", 0), 0U) << traced();
    EXPECT_NE(traced().find(kFireInterval1), std::string::npos) << traced();
    EXPECT_EQ(bytesOf(driver.state().configPath), configAfterStart);

    // The programs offered for a new rule: latest first, each once whatever its case, none
    // for a report without a program.
    follower.focusChanged("", start + 2000ms);
    follower.focusChanged("xclock", start + 2100ms);
    EXPECT_EQ(follower.recentPrograms(), (std::vector<std::string>{"xclock", "xterm"}));
}

// The window's own windows, as a desktop's tracker on the session bus names them: the profile
// chosen for the program before stays, and they are not offered for a rule.
TEST_F(FocusProfileFollowerTest, IgnoredProgramsAreNoFocusChange) {
    FocusProfileFollower follower(driver, &trace);
    follower.ignoreProgram("vel-tamsel");
    focusAndWake(follower, "xclock", 0);
    traceBuffer.clear();
    focusAndWake(follower, "Vel-Tamsel", 1000);
    EXPECT_EQ(traced(), "");
    EXPECT_EQ(driver.state().currentProfile, 3);
    // Back from the own window to the program in focus before: no change either.
    focusAndWake(follower, "xclock", 2000);
    EXPECT_EQ(traced(), "");
    focusAndWake(follower, "xterm", 3000);
    EXPECT_EQ(traced().rfind("+0.000 focus xterm profile 1\n", 0), 0U) << traced();
    EXPECT_EQ(follower.recentPrograms(), (std::vector<std::string>{"xterm", "xclock"}));
}

TEST_F(FocusProfileFollowerTest, WithoutAMouseNothingIsSent) {
    FocusProfileFollower follower(driver, &trace);
    driver.state().connected = 0;
    focusAndWake(follower, "xclock", 0);
    EXPECT_EQ(traced(), "");
    EXPECT_EQ(driver.state().currentProfile, 1);
}

// The window's edits of the profile it shows are not thrown away by a switch; once saved, the
// next focus change switches again.
TEST_F(FocusProfileFollowerTest, UnsavedEditsHoldTheProfileUntilSaved) {
    FocusProfileFollower follower(driver, &trace);
    follower.keepUnsavedEdits();
    driver.editProfile([](SettingsProfile& p) { p.fireTime = 96; });
    focusAndWake(follower, "xclock", 0);
    EXPECT_EQ(traced(), "");
    EXPECT_EQ(driver.profile().fireTime, 96);
    EXPECT_EQ(follower.deadline(), std::nullopt);

    driver.saveProfile();
    focusAndWake(follower, "xterm", 1000);
    focusAndWake(follower, "xclock", 2000);
    EXPECT_EQ(traced().rfind("+0.000 focus xclock profile 3\n", 0), 0U) << traced();

    // Without the guard (vel-tamsel-ctl run has no edits), a switch takes the saved profile.
    FocusProfileFollower plain(driver, &trace);
    driver.editProfile([](SettingsProfile& p) { p.fireTime = 200; });
    traceBuffer.clear();
    focusAndWake(plain, "xterm", 3000);
    EXPECT_EQ(driver.profile().fireTime, 96);
    EXPECT_NE(traced().find("focus xterm profile 1"), std::string::npos) << traced();
}

} // namespace
} // namespace vel
