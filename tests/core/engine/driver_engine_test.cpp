// The engine on the core's own state: a settings file, a macro group on disk, an apply to the
// simulated mouse, and the mouse's buttons pressed.
#include "core/device/recording_pointer_settings.h"
#include "core/device/simulated_mouse.h"
#include "core/device/trace_writer.h"
#include "core/device/tracing_hid_transport.h"
#include "core/driver/driver.h"
#include "core/engine/engine.h"
#include "core/macros/macro_editor.h"
#include "core/macros/macro_file.h"
#include "core/macros/macro_groups.h"
#include "core/settings/dpi_step_table.h"
#include "core/settings/ini_file.h"

#include "../settings/temp_folder.h"
#include "fake_sleeper.h"
#include "recording_ports.h"
#include "trace_reports.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

namespace vel {
namespace {

using ::testing::ElementsAre;

// Device buttons 1..8 in index order; the functions under test sit on buttons 2..7.
constexpr char kConfig[] = "[KEYNUM]\r\nKeyNum=8\r\n"
                           "[KEYMAP]\r\nK1_MAP=1\r\nK2_MAP=2\r\nK3_MAP=3\r\nK4_MAP=4\r\n"
                           "K5_MAP=5\r\nK6_MAP=6\r\nK7_MAP=7\r\nK8_MAP=8\r\n"
                           "[Init]\r\nCurConfig=1\r\nVER_SEL=1\r\n"
                           "[Config1]\r\nK0=1\r\nK1=256\r\nK2=257\r\nK3=29\r\nK4=14\r\n"
                           "K5=6\r\nK6=15\r\nK7=16\r\n"
                           "DPI_LEVEL=0\r\nMACRO_MODE2=0\r\nUSB_SPEED=2\r\n"
                           "DPI_SET0=5\r\nDPI_SET_EN0=1\r\nDPI_SET1=10\r\nDPI_SET_EN1=1\r\n"
                           "DPI_SET2=13\r\nDPI_SET_EN2=0\r\nDPI_SET3=16\r\nDPI_SET_EN3=1\r\n";

constexpr std::uint8_t kMacroButton = 2;      // group 1, macro 0
constexpr std::uint8_t kStaleMacroButton = 3; // group 1, macro 1: the group has one macro
constexpr std::uint8_t kMediaButton = 4;      // 29, play/pause
constexpr std::uint8_t kRateButton = 5;       // 14

class DriverEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(folder.path() / "config.ini", std::ios::binary) << kConfig;
        driver.loadStartupState();
        const auto& state = driver.state();
        std::filesystem::create_directories(state.macroFolder);
        groups.groupCount = 1;
        groups.groupNames[0] = u"G1";
        ASSERT_TRUE(groups.saveGroupList(state.macroFolder));
        const std::vector<MacroStep> steps = {{4, StepAction::Press, 0},
                                              {4, StepAction::Release, 0}};
        const MacroRecord macro = MacroRecord::make(u"A", MacroMode::Once, 1, steps);
        ASSERT_TRUE(writeMacroFile(state.macroFolder / "G1.dat", {&macro, 1}, state.language));

        driver.connectPorts(
            {traced, pointerSettings, &pointer, &launcher, {}, &pauses, &engineClock});
        driver.startWorkers();
        ASSERT_NE(driver.engine(), nullptr);
        driver.loadMacros();
        ASSERT_EQ(driver.discoverDevice(), 1);
        driver.applySettings();
        traceBuffer.clear();
    }

    void TearDown() override {
        driver.stopWorkers();
        driver.link().close();
    }

    void pressAndServe(std::uint8_t deviceButton) {
        Engine& engine = *driver.engine();
        const auto served = engine.servedPresses();
        mouse.press(deviceButton);
        mouse.release(deviceButton);
        ASSERT_TRUE(engine.waitUntilServed(served, {}));
    }

    std::int32_t stored(std::u16string_view key) {
        return IniFile(driver.state().configPath).readInt(u"Config1", key, 4);
    }

    TempFolder folder;
    Driver driver{folder.path()};
    SimulatedMouse mouse;
    test::SharedTextBuffer traceBuffer;
    std::ostream traceText{&traceBuffer};
    TraceWriter trace{traceText, [] { return std::chrono::steady_clock::duration::zero(); }};
    TracingHidTransport traced{mouse, trace};
    test::FakeSleeper pauses;
    // The workers' clock: macro steps and read pauses take no real time.
    test::FakeSleeper engineClock;
    RecordingPointerSettings pointerSettings;
    MacroGroups groups;
    test::PortLog log;
    test::RecordingPointer pointer{log};
    test::RecordingLauncher launcher{log};
};

TEST_F(DriverEngineTest, FollowsTheMousesDpiLevelAndStoresIt) {
    // Buttons 6, 7 and 8 carry the DPI functions 6, 15 and 16 (device codes: cycle, up, down);
    // the mouse steps its own level over the enabled levels 0, 1 and 3 and reports it in
    // byte 2.
    struct Row {
        std::uint8_t button;
        int level;
    };
    const Row rows[] = {{6, 1}, {6, 3}, {7, 0}, {8, 3}, {8, 1}, {6, 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "device button " << int(row.button));
        pressAndServe(row.button);
        ASSERT_EQ(mouse.state().activeLevel, row.level);
        EXPECT_EQ(driver.profile().dpiLevel, row.level);
        EXPECT_EQ(stored(u"DPI_LEVEL"), row.level);
    }
    EXPECT_TRUE(test::sentReports(traceBuffer.text()).empty());
}

TEST_F(DriverEngineTest, CountsTheReportRateAlongAndStoresIt) {
    for (const int expected : {3, 0, 1}) {
        pressAndServe(kRateButton);
        EXPECT_EQ(driver.profile().reportRate, expected);
        EXPECT_EQ(stored(u"USB_SPEED"), expected);
    }
}

TEST_F(DriverEngineTest, AStaleMacroReferencePlaysNothingAndLaterPressesWork) {
    pressAndServe(kStaleMacroButton);
    EXPECT_TRUE(test::sentReports(traceBuffer.text()).empty());
    pressAndServe(kMediaButton);
    pressAndServe(kMacroButton);
    EXPECT_THAT(test::sentReports(traceBuffer.text()),
                ElementsAre("consumer 00 cd", "keys 04 00 00 00 00 00", "keys 00 00 00 00 00 00",
                            "buttons ff", "keys 00 00 00 00 00 00"));
}

// The macro page reads the group files again (as its menus and commands do) on the UI thread
// while the executor checks macro references against the group counts: the executor sees
// whole counts, and under ThreadSanitizer the two threads share no unsynchronised memory.
TEST_F(DriverEngineTest, MacroCountsReadWhileTheMacroPageReloadsThem) {
    MacroEditor& page = *driver.macroEditor();
    std::atomic<bool> pressing{true};
    std::thread ui([&] {
        while (pressing.load()) {
            page.loadMacroNames();
        }
    });
    constexpr int kPresses = 20;
    for (int i = 0; i < kPresses; ++i) {
        pressAndServe(kMacroButton);
        pressAndServe(kStaleMacroButton);
    }
    pressing.store(false);
    ui.join();

    std::vector<std::string> expected;
    for (int i = 0; i < kPresses; ++i) {
        expected.insert(expected.end(), {"keys 04 00 00 00 00 00", "keys 00 00 00 00 00 00",
                                         "buttons ff", "keys 00 00 00 00 00 00"});
    }
    EXPECT_EQ(test::sentReports(traceBuffer.text()), expected);
    EXPECT_EQ(page.groups().groupMacroCounts[0], 1);
}

TEST_F(DriverEngineTest, CancelKeepsTheDpiLevelTheMouseChose) {
    pressAndServe(6); // the mouse steps from level 0 to 1
    driver.editProfile([](SettingsProfile& p) {
        p.fireTime = 300;
        p.dpiLevel = 3; // clicked on the advanced page, never sent
    });
    driver.revertToSnapshot();
    EXPECT_EQ(driver.profile().dpiLevel, mouse.state().activeLevel);
    EXPECT_EQ(driver.profile().dpiLevel, 1);
    EXPECT_EQ(driver.profile().fireTime, 0); // as applied: the file had no FIRE_TIME
    EXPECT_EQ(IniFile(driver.state().configPath).readInt(u"Config6", u"DPI_LEVEL", 4), 1);
    EXPECT_TRUE(test::sentReports(traceBuffer.text()).empty());
}

TEST_F(DriverEngineTest, CancelDropsAClickedDpiLevelTheMouseNeverReported) {
    pressAndServe(6); // level 1, then applied: the snapshot holds the level sent
    driver.applySettings();
    traceBuffer.clear();
    driver.editProfile([](SettingsProfile& p) { p.dpiLevel = 3; });
    driver.revertToSnapshot();
    EXPECT_EQ(driver.profile().dpiLevel, 1);
    EXPECT_EQ(mouse.state().activeLevel, 1);
    EXPECT_EQ(IniFile(driver.state().configPath).readInt(u"Config6", u"DPI_LEVEL", 4), 1);
    EXPECT_TRUE(test::sentReports(traceBuffer.text()).empty());
}

TEST_F(DriverEngineTest, ImportWithoutTheCurrentProfileLoadsZerosAndSendsNothing) {
    const auto chosen = folder.path() / "other.ini";
    std::ofstream(chosen, std::ios::binary) << "[Config2]\r\nK0=5\r\nDPI_SET_EN0=1\r\n";
    ASSERT_TRUE(driver.importSettings(chosen));
    EXPECT_EQ(driver.profile().keyFunction, (std::array<std::int32_t, 9>{}));
    EXPECT_EQ(driver.profile().dpiEnabled, (std::array<std::uint8_t, 4>{}));
    EXPECT_EQ(driver.state().keyCount, 8);
    EXPECT_EQ(driver.state().currentProfile, 1);
    EXPECT_TRUE(test::sentReports(traceBuffer.text()).empty());
}

TEST_F(DriverEngineTest, ExportAfterAnUnsavedDpiChangeWritesTheStoredValue) {
    driver.editProfile([](SettingsProfile& p) { p.dpiStep[0] = 9; });
    const auto target = folder.path() / "exported.ini";
    ASSERT_TRUE(driver.exportSettings(target));
    EXPECT_EQ(IniFile(target).readInt(u"Config1", u"DPI_SET0", 9), 5);
    EXPECT_EQ(driver.profile().dpiStep[0], 9);
}

TEST_F(DriverEngineTest, FactorySettingsAreWrittenLoadedAndSent) {
    driver.editProfile([](SettingsProfile& p) { p.dpiStep[1] = 2; });
    driver.restoreFactorySettings();
    // Profile 1 is current: built-in values; the product key map of this file has no
    // factory codes, so every button is 0.
    EXPECT_EQ(driver.profile().dpiStep, (std::array<std::uint8_t, 4>{5, 10, 13, 16}));
    EXPECT_EQ(driver.profile().keyFunction[1], 0);
    EXPECT_EQ(mouse.state().dpiCode[1], dpiStepAt(10).deviceCode);
    EXPECT_FALSE(test::sentReports(traceBuffer.text()).empty());
    EXPECT_EQ(IniFile(driver.state().configPath).readInt(u"Config6", u"DPI_SET1", 9), 10);
}

} // namespace
} // namespace vel
