/*
 * Checks Driver, which holds the application state and the current settings profile read from
 * config.ini in its data folder, tells a DriverListener of repaints and messages, and writes the
 * profile, device choices and desktop pointer settings back. Each fixture test starts from kConfig
 * written into a fresh temporary folder, and most call loadStartupState first, since state and
 * profile are read there. Later tests cover two writers on one file, changes made by another
 * program, failures told to the listener, and forked processes killed mid-operation to show
 * config.ini is replaced whole.
 */
#include "core/driver/driver.h"

#include "../settings/counting_data_file_reader.h"
#include "../settings/temp_folder.h"
#include "core/device/recording_pointer_settings.h"
#include "core/device/settings_applier.h"
#include "core/device/simulated_mouse.h"
#include "core/settings/ini_file.h"
#include "core/settings/settings_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <utility>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/device/recording_pointer_settings.h"
#include "core/device/simulated_mouse.h"
#include "core/device/sleeper.h"
#include "core/settings/data_file.h"

namespace vel {
namespace {

class CountingListener : public DriverListener {
public:
    // Counted atomically, since some tests drive the Driver from a second thread.
    void repaintRequested() override { ++repaints; }
    std::atomic<int> repaints{0};
};

// Lines end in CRLF; [Config2] sets only part of the profile keys, so a save must add the rest.
constexpr char kConfig[] = "[PRODUCTNAME]\r\nPRODUCTNAME_CN=Oyun Faresi\r\n"
                           "PRODUCTNAME_EN=Gaming Mouse\r\n"
                           "[KEYNUM]\r\nKeyNum=3\r\n"
                           "[KEYMAP]\r\nK1_MAP=1\r\nK2_MAP=2\r\nK3_MAP=5\r\n"
                           "[KEY_UIFC]\r\nK1_INIT_VAL=1\r\nK2_INIT_VAL=2\r\nK3_INIT_VAL=15\r\n"
                           "[Init]\r\nCurConfig=2x\r\nVER_SEL=1\r\n"
                           "[Config2]\r\nK0=1\r\nK1=3\r\nK2=258\r\nDPI_LEVEL=1\r\n"
                           "DPI_SET0=5\r\nDPI_SET_EN0=1\r\nDPI_SET_EN1=1\r\nLED_STATUS=2\r\n"
                           "USB_SPEED=3\r\nFIRE_TIME=50\r\n"
                           "[Config3]\r\nK0=4\r\nK1=1\r\nK2=5\r\nDPI_LEVEL=0\r\nFIRE_TIME=7\r\n";

class DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Written in binary mode so the CRLF line ends stay as written.
        std::ofstream(m_folder.path() / "config.ini", std::ios::binary) << kConfig;
    }
    TempFolder m_folder;
    CountingListener m_listener;
};

TEST_F(DriverTest, StartupStateComesFromTheSettingsFile) {
    Driver driver(m_folder.path(), &m_listener);
    driver.loadStartupState();
    const auto& state = driver.state();
    EXPECT_EQ(state.titleOther, u"Oyun Faresi");
    EXPECT_EQ(state.title(), u"Gaming Mouse");
    EXPECT_EQ(state.keyCount, 3);
    // Only the three keys of KeyNum are mapped; the remaining entries of the nine stay zero.
    EXPECT_EQ(state.keyMap, (std::array<std::uint8_t, 9>{1, 2, 5, 0, 0, 0, 0, 0, 0}));
    // K3_INIT_VAL lands at index 2: the file counts keys from 1.
    EXPECT_EQ(state.keyFactoryCode[2], 15);
    EXPECT_EQ(state.currentProfileText, u"2x");
    // The section keeps the raw CurConfig text, yet the profile below is read from [Config2],
    // matching the number 2.
    EXPECT_EQ(state.currentSection, u"Config2x");
    EXPECT_EQ(state.currentProfile, 2);
    EXPECT_EQ(state.language, 1);
    EXPECT_EQ(state.macroFolder, m_folder.path() / "skins" / "INI_EN" / "macro");
    const auto profile = driver.profile();
    EXPECT_EQ(profile.keyFunction[2], 258);
    EXPECT_EQ(profile.dpiLevel, 1);
    EXPECT_EQ(profile.lightingMode, 2);
    EXPECT_EQ(profile.fireTime, 50);
}

TEST_F(DriverTest, SwitchProfileKeepsButtonsAndDropsOtherEdits) {
    Driver driver(m_folder.path(), &m_listener);
    driver.loadStartupState();
    driver.editProfile([](SettingsProfile& profile) {
        profile.keyFunction[1] = 11;
        profile.fireTime = 300;
        profile.lightingMode = 0;
    });
    // Switching away drops the unsaved fireTime and lightingMode edits but keeps the edited
    // keyFunction, as the values after switching back show.
    driver.switchProfile(3);
    EXPECT_EQ(driver.state().currentProfile, 3);
    EXPECT_EQ(driver.profile().keyFunction[0], 4);
    EXPECT_EQ(driver.profile().fireTime, 7);
    EXPECT_EQ(m_listener.repaints, 1);

    driver.switchProfile(2);
    const auto back = driver.profile();
    EXPECT_EQ(back.keyFunction[1], 11);
    EXPECT_EQ(back.fireTime, 50);
    EXPECT_EQ(back.lightingMode, 2);
    // "CurConfig" changes only when the settings are applied.
    EXPECT_EQ(IniFile(driver.state().configPath).readString(u"Init", u"CurConfig", 4), u"2x");
}

TEST_F(DriverTest, SaveProfileWritesEverythingOfTheCurrentProfile) {
    Driver driver(m_folder.path(), &m_listener);
    driver.loadStartupState();
    driver.editProfile([](SettingsProfile& profile) { profile.fireTime = 120; });
    driver.saveProfile();
    const IniFile ini(driver.state().configPath);
    EXPECT_EQ(ini.readInt(u"Config2", u"FIRE_TIME", 4), 120);
    // DPI_SET_EN2 was not in the file; reading 0 against a default of 9 shows the save wrote it.
    EXPECT_EQ(ini.readInt(u"Config2", u"DPI_SET_EN2", 9), 0);
    EXPECT_EQ(m_listener.repaints, 1);
}

// The executor's single-key writes and the window's saves meet in one file; the later write
// of a key wins and no key of the other writer is lost.
TEST_F(DriverTest, ExecutorWritesDuringWindowSavesLoseNoKey) {
    Driver driver(m_folder.path(), &m_listener);
    driver.loadStartupState();
    // This thread sets device choices one key at a time while the main thread saves the whole
    // profile.
    std::thread executor([&] {
        for (int i = 0; i < 40; ++i) {
            driver.takeDeviceDpiLevel(i % 4);
            driver.advanceReportRate();
        }
    });
    for (int i = 0; i < 40; ++i) {
        driver.editProfile([i](SettingsProfile& profile) { profile.fireTime = i; });
        driver.saveProfile();
    }
    executor.join();
    driver.saveProfile();
    const auto profile = driver.profile();
    const IniFile ini(driver.state().configPath);
    EXPECT_EQ(ini.readInt(u"Config2", u"DPI_LEVEL", 4), profile.dpiLevel);
    EXPECT_EQ(ini.readInt(u"Config2", u"USB_SPEED", 4), profile.reportRate);
    // The last edit before the final save is i = 39.
    EXPECT_EQ(ini.readInt(u"Config2", u"FIRE_TIME", 4), 39);
    // The last DPI level taken is 39 % 4 = 3; the report rate starts at USB_SPEED=3 and advances
    // 40 times, giving (3 + 40) % 4 = 3.
    EXPECT_EQ(profile.dpiLevel, 3);
    EXPECT_EQ(profile.reportRate, (3 + 40) % 4);
    // 19 keys in [Config2]: none lost or duplicated by the two writers.
    EXPECT_EQ(ini.keyNames(u"Config2").size(), 19u);
}

// The window's watcher is told of every write to config.ini and its folder, its own among them:
// what this process wrote (a save, the executor following the mouse) is never read back, and
// another writer's change is read once, whether it replaced the file or changed it in place.
TEST_F(DriverTest, FollowsAnotherWritersChangeOnceAndNeverReadsBackItsOwnWrites) {
    Driver driver(m_folder.path(), &m_listener);
    driver.loadStartupState();
    const auto config = driver.state().configPath;
    CountingDataFileReader reader;
    // Whether the change was followed, and how often config.ini was read for it.
    const auto follow = [&] {
        reader.reset();
        const bool followed = driver.followOutsideChange();
        // The read count covers only reads made since reset, that is, while following.
        return std::pair(followed, reader.reads(config));
    };
    const auto save = [&](int fireTime) {
        driver.editProfile([fireTime](SettingsProfile& profile) { profile.fireTime = fireTime; });
        ASSERT_TRUE(driver.saveProfile());
    };
    // Another program's write of FIRE_TIME, by a rename over the file or in place (a value of
    // another length: a change in place is told by the file's size or modification time).
    const auto writeElsewhere = [&](int fireTime, bool inPlace) {
        std::ifstream in(config, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The first FIRE_TIME in kConfig lies in [Config2], the current profile, and its value
        // runs up to the next CR.
        const auto at = text.find("FIRE_TIME=");
        ASSERT_NE(at, std::string::npos);
        text.replace(at, text.find('\r', at) - at, "FIRE_TIME=" + std::to_string(fireTime));
        const auto target = inPlace ? config : m_folder.path() / "other-writer.tmp";
        // In place the file is truncated and rewritten; otherwise a temporary is written and
        // renamed over config.ini.
        std::ofstream(target, std::ios::binary | std::ios::trunc) << text;
        if (!inPlace) {
            std::filesystem::rename(target, config);
        }
    };

    save(120);
    EXPECT_EQ(follow(), std::pair(false, 0));
    driver.takeDeviceDpiLevel(3);
    EXPECT_EQ(follow(), std::pair(false, 0));

    // 4444 is longer than the saved 120, so this change in place alters the file size.
    writeElsewhere(4444, true);
    EXPECT_EQ(follow(), std::pair(true, 1));
    EXPECT_EQ(driver.profile().fireTime, 4444);
    // The device's DPI level written earlier survives reading the other program's change.
    EXPECT_EQ(driver.profile().dpiLevel, 3);
    EXPECT_EQ(follow(), std::pair(false, 0)); // the same change seen again through the folder

    save(77);
    EXPECT_EQ(follow(), std::pair(false, 0));
    // 31 has as many digits as 77, so this change comes as a replacement by rename.
    writeElsewhere(31, false);
    EXPECT_EQ(follow(), std::pair(true, 1));
    EXPECT_EQ(driver.profile().fireTime, 31);
    EXPECT_EQ(follow(), std::pair(false, 0));
    // Values just read from the file count as saved.
    EXPECT_FALSE(driver.hasUnsavedEdits());
}

TEST_F(DriverTest, FunctionNamesAndMacroNames) {
    // Constructed without a listener.
    Driver driver(m_folder.path());
    driver.functionNames().setFunctionName(15, u"DPI +");
    EXPECT_EQ(driver.functionName(15), u"DPI +");
    // With no macro lookup set, 258 has no name.
    EXPECT_EQ(driver.functionName(258), u"");
    driver.setMacroNameLookup([](int group, int macro) {
        return group == 0 && macro == 2 ? std::u16string(u"Combo") : std::u16string();
    });
    // With the lookup, 258 resolves to group 0, macro 2.
    EXPECT_EQ(driver.functionName(258), u"Combo");
}

TEST(DriverMissingFile, EverythingReadsAsZero) {
    TempFolder folder;
    Driver driver(folder.path());
    // The folder has no config.ini, so every value reads as zero and the section name gets no
    // number.
    driver.loadStartupState();
    EXPECT_EQ(driver.state().keyCount, 0);
    EXPECT_EQ(driver.state().currentProfile, 0);
    EXPECT_EQ(driver.state().currentSection, u"Config");
    EXPECT_EQ(driver.state().language, 0);
    EXPECT_EQ(driver.profile(), SettingsProfile{});
    // Loading does not create the file.
    EXPECT_FALSE(std::filesystem::exists(driver.state().configPath));
}

TEST_F(DriverTest, LanguageSwitchIsStoredAndKeepsTheStartupMacroFolders) {
    Driver driver(m_folder.path(), &m_listener);
    driver.loadStartupState();
    const auto macroFolder = driver.state().macroFolder;
    driver.selectLanguage(0);
    EXPECT_EQ(driver.state().language, 0);
    EXPECT_EQ(driver.state().title(), u"Oyun Faresi");
    // The macro folders stay those chosen at startup although the language changed.
    EXPECT_EQ(driver.state().macroFolder, macroFolder);
    EXPECT_EQ(IniFile(m_folder.path() / "config.ini").readString(u"Init", u"VER_SEL", 4), u"0");
    driver.selectLanguage(1);
    EXPECT_EQ(driver.state().title(), u"Gaming Mouse");
    EXPECT_EQ(IniFile(m_folder.path() / "config.ini").readString(u"Init", u"VER_SEL", 4), u"1");
}

// Start, OK (apply) and exit: the desktop's pointer settings are written only when a mouse
// took the settings; without one the user's own values stay, also at exit.
TEST_F(DriverTest, DesktopPointerSettingsAreTouchedOnlyWithAMouse) {
    for (const bool withMouse : {false, true}) {
        SCOPED_TRACE(withMouse ? "mouse" : "no mouse");
        Driver driver(m_folder.path(), &m_listener);
        driver.loadStartupState();
        SimulatedMouse mouse;
        if (!withMouse) {
            mouse.unplug();
        }
        RecordingPointerSettings pointer;
        // Only the mouse and the pointer settings are given; the other arguments are null or
        // empty.
        driver.connectPorts({mouse, pointer, nullptr, nullptr, {}, nullptr});
        // discoverDevice gives 1 with the mouse plugged in and 0 after unplug.
        EXPECT_EQ(driver.discoverDevice(), withMouse ? 1 : 0);
        driver.applySettings();
        driver.exitSequence();
        std::vector<std::string> expected;
        if (withMouse) {
            const auto profile = driver.profile();
            // With a mouse, applying writes the pointer speed and wheel lines computed from the
            // profile, and exit writes a pointer speed of 10.
            expected = {
                "pointer-speed " +
                    std::to_string(SettingsApplier::desktopPointerSpeed(profile.pointerSpeed)),
                "wheel-lines " + std::to_string(SettingsApplier::wheelLines(profile.wheelSpeed)),
                "pointer-speed 10"};
        }
        EXPECT_EQ(pointer.writes(), expected);
    }
}

class MessageListener : public DriverListener {
public:
    void showMessage(const std::u16string& text) override { messages.push_back(text); }
    std::vector<std::u16string> messages;
};

TEST_F(DriverTest, FailuresOfTheWholeFileOperationsAreTold) {
    MessageListener listener;
    Driver driver(m_folder.path(), &listener);
    driver.loadStartupState();
    driver.editProfile([](SettingsProfile& p) { p.fireTime = 333; });
    EXPECT_FALSE(driver.importSettings(m_folder.path() / "missing.ini"));
    EXPECT_FALSE(driver.exportSettings(m_folder.path() / "no-folder" / "out.ini"));
    EXPECT_FALSE(driver.vendorWebAddress().has_value()); // no VENDOR_URL in this file
    // VENDOR_URL is written under [PRODUCT] only after the first lookup found none.
    IniFile(m_folder.path() / "config.ini")
        .writeString(u"PRODUCT", u"VENDOR_URL", u"https://vendor.example/");
    EXPECT_EQ(driver.vendorWebAddress(), u"https://vendor.example/");
    // Three messages: import, export and the refused empty address; the later lookup of an https
    // address adds none.
    ASSERT_EQ(listener.messages.size(), 3U);
    EXPECT_EQ(listener.messages[0].rfind(u"The settings could not be imported", 0), 0U);
    EXPECT_EQ(listener.messages[1].rfind(u"The settings could not be exported", 0), 0U);
    // With no VENDOR_URL the address is empty, so the message ends after the colon.
    EXPECT_EQ(listener.messages[2], u"Only an http or https address is opened: ");
    // A file refused before anything was copied leaves the profile in memory as it was.
    EXPECT_EQ(driver.profile().keyFunction[2], 258);
    EXPECT_EQ(driver.profile().fireTime, 333);
}

class NoSleep final : public Sleeper {
public:
    // Returns at once so each run in the kill test stays short.
    void sleepFor(std::chrono::milliseconds) override {}
};

std::string bytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One run of an operation as vel-tamsel-ctl makes it: a Driver on the folder with the
// simulated mouse opened.
void runWithMouse(const std::filesystem::path& folder, const std::function<void(Driver&)>& op) {
    SimulatedMouse mouse;
    RecordingPointerSettings pointer;
    NoSleep sleeper;
    Driver driver(folder);
    driver.loadStartupState();
    driver.connectPorts(DriverPorts{mouse, pointer, nullptr, nullptr, {}, &sleeper});
    driver.discoverDevice();
    op(driver);
    // The link is closed before the Driver and the mouse go out of scope.
    driver.link().close();
}

// A process killed at any point of a factory reset or of a set with apply leaves config.ini
// wholly as it was or wholly as the operation makes it: all profiles reset or none, the profile
// and the snapshot together.
TEST_F(DriverTest, AKillDuringResetOrSetWithApplyLeavesTheWholeOldOrNewFile) {
    // Profiles 1, 4, 5 and 6 are added so a reset has several sections to change at once.
    std::string before = kConfig;
    for (const char* profile : {"1", "4", "5"}) {
        before += std::string("[Config") + profile + "]\r\nK0=1\r\nFIRE_TIME=7\r\n";
    }
    before += "[Config6]\r\nK0=1\r\nFIRE_TIME=7\r\n";
    const auto config = m_folder.path() / "config.ini";
    struct Operation {
        const char* name;
        std::function<void(Driver&)> run;
    };
    const Operation operations[] = {
        {"reset", [](Driver& driver) { ASSERT_TRUE(driver.restoreFactorySettings()); }},
        {"set --apply",
         [](Driver& driver) {
             ASSERT_TRUE(driver.changeStoredProfile(
                 3, [](SettingsProfile& profile) { profile.fireTime = 9; }, true));
         }},
    };
    // A fixed seed gives the same sequence of kill delays on every run of the test.
    std::mt19937 random(2026);
    for (const auto& operation : operations) {
        SCOPED_TRACE(operation.name);
        // An empty result from replaceDataFile is taken as success.
        ASSERT_TRUE(replaceDataFile(config, before).empty());
        const auto begin = std::chrono::steady_clock::now();
        // One uninterrupted run gives the new file and the time it takes, which scales the kill
        // delays.
        runWithMouse(m_folder.path(), operation.run);
        const auto oneRun = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - begin);
        const std::string after = bytesOf(config);
        // The operation must change the file, or old and new could not be told apart.
        ASSERT_NE(after, before);
        // Over several runs: a forked child's first writes are slower than the parent's.
        std::uniform_int_distribution<std::int64_t> killAfter(0, 4 * oneRun.count());
        int oldSeen = 0;
        int newSeen = 0;
        constexpr int kKills = 80;
        for (int round = 0; round < kKills; ++round) {
            ASSERT_TRUE(replaceDataFile(config, before).empty());
            int started[2];
            // The pipe lets the parent start its delay only once the child is running.
            ASSERT_EQ(pipe(started), 0);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                close(started[0]);
                const char ready = 1;
                (void)!write(started[1], &ready, 1);
                // The child repeats the operation and restores the old file until killed, so the
                // kill lands inside some run.
                for (;;) {
                    runWithMouse(m_folder.path(), operation.run);
                    (void)replaceDataFile(config, before);
                }
            }
            close(started[1]);
            char ready = 0;
            ASSERT_EQ(read(started[0], &ready, 1), 1);
            close(started[0]);
            std::this_thread::sleep_for(std::chrono::microseconds(killAfter(random)));
            // SIGKILL gives the child no chance to finish or tidy up a write.
            ASSERT_EQ(kill(child, SIGKILL), 0);
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            const std::string left = bytesOf(config);
            // A mix of the two files, or a partial one, fails here.
            ASSERT_TRUE(left == before || left == after) << "kill " << round << ":\n" << left;
            oldSeen += left == before ? 1 : 0;
            newSeen += left == after ? 1 : 0;
        }
        // The kills fell on both sides of the replacement.
        EXPECT_GT(oldSeen, 0);
        EXPECT_GT(newSeen, 0);
    }
    removeStaleTemporaries(m_folder.path());
}

} // namespace
} // namespace vel
