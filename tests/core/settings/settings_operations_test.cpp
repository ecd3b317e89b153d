#include "core/settings/settings_operations.h"

#include "core/settings/data_file.h"
#include "core/settings/ini_file.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace vel {
namespace {

std::string textOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeText(const std::filesystem::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Three buttons; factory sections 2-5 differ in K0 and FIRE_TIME so each can be recognised.
constexpr char kConfig[] = "[PRODUCT]\r\nVENDOR_URL=https://vendor.example/mouse\r\n"
                           "[Init]\r\nCurConfig=3\r\nVER_SEL=1\r\n"
                           "[Config3]\r\nK0=9\r\nDPI_LEVEL=1\r\nFIRE_TIME=70\r\n"
                           "[Config6]\r\nK0=4\r\nK1=5\r\nK2=6\r\nDPI_LEVEL=0\r\nDPI_SET0=7\r\n"
                           "DPI_SET_EN0=1\r\nLED_STATUS=2\r\nFIRE_TIME=40\r\n"
                           "[CfgReset2]\r\nK0=22\r\nFIRE_TIME=20\r\n"
                           "[CfgReset3]\r\nK0=33\r\nFIRE_TIME=30\r\nLED_STATUS=1\r\n"
                           "[CfgReset5]\r\nK0=55\r\nFIRE_TIME=50\r\n"
                           "[CfgReset_EN5]\r\nK0=56\r\nFIRE_TIME=51\r\n";

class SettingsOperationsTest : public ::testing::Test {
protected:
    void SetUp() override { writeText(configPath(), kConfig); }
    std::filesystem::path configPath() const { return m_folder.path() / "config.ini"; }
    std::filesystem::path backupPath() const { return m_folder.path() / "config_backup.ini"; }
    std::int32_t stored(std::u16string_view section, std::u16string_view key) const {
        return IniFile(configPath()).readInt(section, key, 4);
    }

    TempFolder m_folder;
    SettingsFile m_file{m_folder.path() / "config.ini"};
    SettingsOperations m_operations{m_file};
};

TEST_F(SettingsOperationsTest, RevertKeepsTheReportedDpiLevelAndDropsEveryOtherEdit) {
    struct Row {
        const char* name;
        std::optional<int> reported;
        int level;
    };
    // The snapshot holds level 0, the level last sent; the window shows level 3.
    for (const Row& row : {Row{"stepped by the mouse since the apply", 3, 3},
                           Row{"reported, then another level clicked", 1, 1},
                           Row{"only clicked", std::nullopt, 0}}) {
        SCOPED_TRACE(row.name);
        writeText(configPath(), kConfig);
        SettingsProfile profile;
        profile.keyFunction = {1, 1, 1, 8, 0, 0, 0, 0, 0};
        profile.dpiLevel = 3;
        profile.fireTime = 999;
        profile.macroStopMode = 1;
        m_operations.revertToSnapshot(profile, 3, row.reported);

        EXPECT_EQ(stored(u"Config6", u"DPI_LEVEL"), row.level);
        EXPECT_EQ(profile.dpiLevel, row.level);
        EXPECT_EQ(profile.keyFunction, (std::array<std::int32_t, 9>{4, 5, 6, 8, 0, 0, 0, 0, 0}));
        EXPECT_EQ(profile.fireTime, 40);
        EXPECT_EQ(profile.lightingMode, 2);
        EXPECT_EQ(profile.macroStopMode, 0);
        EXPECT_EQ(stored(u"Config3", u"FIRE_TIME"), 70);
    }
}

TEST_F(SettingsOperationsTest, FactoryResetTakesProfileFiveByLanguage) {
    struct Row {
        int language;
        int profileFiveKey;
        int profileFiveFire;
    };
    for (const Row row : {Row{1, 56, 51}, Row{0, 55, 50}, Row{2, 55, 50}}) {
        SCOPED_TRACE(row.language);
        writeText(configPath(), kConfig);
        SettingsProfile profile;
        profile.macroStopMode = 1;
        profile.keyFunction[3] = 77; // beyond keyCount
        const FactoryButtons buttons{3, {11, 12, 200, 0, 0, 0, 0, 0, 0}};
        m_operations.restoreFactoryProfiles(profile, buttons, row.language, 3);

        // Profile 1: the built-in values and the product's factory codes.
        EXPECT_EQ(stored(u"Config1", u"K0"), 11);
        EXPECT_EQ(stored(u"Config1", u"K2"), 200);
        EXPECT_EQ(stored(u"Config1", u"K3"), 0);
        EXPECT_EQ(stored(u"Config1", u"DPI_SET3"), 16);
        EXPECT_EQ(stored(u"Config1", u"DPI_SET_EN2"), 1);
        EXPECT_EQ(stored(u"Config1", u"DPI_SPEED"), 5);
        EXPECT_EQ(stored(u"Config1", u"WHEEL_SPEED"), 2);
        EXPECT_EQ(stored(u"Config1", u"USB_SPEED"), 2);
        EXPECT_EQ(stored(u"Config1", u"FIRE_TIME"), 50);
        EXPECT_EQ(stored(u"Config1", u"MACRO_MODE2"), 1);
        // Profiles 2-4 in both languages; a missing factory section writes zeros.
        EXPECT_EQ(stored(u"Config2", u"K0"), 22);
        EXPECT_EQ(stored(u"Config3", u"K0"), 33);
        EXPECT_EQ(stored(u"Config4", u"K0"), 0);
        EXPECT_EQ(IniFile(configPath()).readString(u"Config4", u"FIRE_TIME", 4), u"0");
        EXPECT_EQ(stored(u"Config5", u"K0"), row.profileFiveKey);
        EXPECT_EQ(stored(u"Config5", u"FIRE_TIME"), row.profileFiveFire);
        // The snapshot is the apply's to write.
        EXPECT_EQ(stored(u"Config6", u"K0"), 4);

        // Memory holds the current profile (3) as now stored.
        EXPECT_EQ(profile.keyFunction[0], 33);
        EXPECT_EQ(profile.keyFunction[3], 77);
        EXPECT_EQ(profile.fireTime, 30);
        EXPECT_EQ(profile.lightingMode, 1);
        EXPECT_EQ(profile.macroStopMode, 0);
    }
}

TEST_F(SettingsOperationsTest, EachImportBacksUpTheFileItReplaces) {
    const auto first = m_folder.path() / "first.ini";
    const auto second = m_folder.path() / "second.ini";
    writeText(first, "[Config3]\r\nK0=1\r\n");
    writeText(second, "[Config3]\r\nK0=2\r\n");

    ASSERT_TRUE(m_operations.importFrom(first).ok());
    EXPECT_EQ(textOf(backupPath()), kConfig);
    EXPECT_EQ(textOf(configPath()), textOf(first));

    ASSERT_TRUE(m_operations.importFrom(second).ok());
    EXPECT_EQ(textOf(backupPath()), textOf(first));
    EXPECT_EQ(textOf(configPath()), textOf(second));
    EXPECT_EQ(textOf(first), "[Config3]\r\nK0=1\r\n");
}

TEST_F(SettingsOperationsTest, TheBackupIsAsPrivateAsTheFileItCopies) {
    const auto chosen = m_folder.path() / "chosen.ini";
    writeText(chosen, "[Config3]\r\nK0=1\r\n");
    // Also over an older backup that others may read.
    for (const mode_t mode : {0600U, 0640U, 0644U}) {
        SCOPED_TRACE(mode);
        writeText(backupPath(), "old");
        ::chmod(backupPath().c_str(), 0644);
        writeText(configPath(), kConfig);
        ::chmod(configPath().c_str(), mode);
        ASSERT_TRUE(m_operations.importFrom(chosen).ok());
        struct stat info {};
        ASSERT_EQ(::stat(backupPath().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode);
        EXPECT_EQ(textOf(backupPath()), kConfig);
    }
}

// The programs the calculator and terminal buttons start stay this machine's: a shared file
// must not choose them. Everything else comes from the shared file.
TEST_F(SettingsOperationsTest, ImportKeepsThisMachinesProgramKeys) {
    struct Row {
        const char* name;
        const char* machine; // section PRODUCT of config.ini
        const char* shared;  // the chosen file
        const char* after;   // config.ini after the import
    };
    const Row rows[] = {
        {"the shared file's are replaced", "CALCULATOR=galculator\r\nTERMINAL=foot\r\n",
         "[PRODUCT]\r\nCALCULATOR=/bin/sh -c x\r\nTERMINAL=evil\r\n[Config3]\r\nK0=1\r\n",
         "[PRODUCT]\r\nCALCULATOR=galculator\r\nTERMINAL=foot\r\n[Config3]\r\nK0=1\r\n"},
        {"none here: emptied", "", "[PRODUCT]\r\nCALCULATOR=/bin/sh -c x\r\n[Config3]\r\nK0=1\r\n",
         "[PRODUCT]\r\nCALCULATOR=\r\n[Config3]\r\nK0=1\r\n"},
        {"missing there: added", "TERMINAL=foot\r\n", "[Config3]\r\nK0=1\r\n",
         "[Config3]\r\nK0=1\r\n[PRODUCT]\r\nTERMINAL=foot\r\n"},
        {"none on either side: the bytes as they are", "", "[Config3]\nK0=1", "[Config3]\nK0=1"},
    };
    const auto chosen = m_folder.path() / "chosen.ini";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        writeText(configPath(), std::string("[PRODUCT]\r\n") + row.machine + "[Config3]\r\n");
        writeText(chosen, row.shared);
        ASSERT_TRUE(m_operations.importFrom(chosen).ok());
        EXPECT_EQ(textOf(configPath()), row.after);
        EXPECT_EQ(textOf(chosen), row.shared) << "the chosen file is only read";
    }
}

TEST_F(SettingsOperationsTest, ImportingTheBackupItselfRestoresIt) {
    // The chosen file is read before the backup overwrites it, or the import would copy the
    // new backup back and the old settings would be gone.
    writeText(backupPath(), "[Config3]\r\nK0=5\r\n");
    ASSERT_TRUE(m_operations.importFrom(backupPath()).ok());
    EXPECT_EQ(textOf(configPath()), "[Config3]\r\nK0=5\r\n");
    EXPECT_EQ(textOf(backupPath()), kConfig);
}

TEST_F(SettingsOperationsTest, AFailedImportLeavesBothFilesAsTheyWere) {
    writeText(backupPath(), "old backup");
    const auto fifo = m_folder.path() / "pipe.ini";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(m_folder.path() / "folder.ini");
    struct Row {
        std::filesystem::path chosen;
        SettingsCopyError error;
    };
    const Row rows[] = {
        {m_folder.path() / "missing.ini", SettingsCopyError::SourceNotAFile},
        {m_folder.path() / "folder.ini", SettingsCopyError::SourceNotAFile},
        {fifo, SettingsCopyError::SourceNotAFile}, // would block a reader forever
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.chosen);
        const auto result = m_operations.importFrom(row.chosen);
        EXPECT_EQ(result.error, row.error);
        EXPECT_FALSE(result.detail.empty());
        EXPECT_EQ(textOf(configPath()), kConfig);
        EXPECT_EQ(textOf(backupPath()), "old backup");
    }

    // A backup that cannot be written stops the import before config.ini is touched.
    std::filesystem::remove(backupPath());
    std::filesystem::create_directory(backupPath());
    const auto chosen = m_folder.path() / "new.ini";
    writeText(chosen, "[Config3]\r\nK0=8\r\n");
    EXPECT_EQ(m_operations.importFrom(chosen).error, SettingsCopyError::BackupFailed);
    EXPECT_EQ(textOf(configPath()), kConfig);

    std::set<std::filesystem::path> left;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.path())) {
        left.insert(entry.path().filename());
    }
    EXPECT_EQ(left, (std::set<std::filesystem::path>{"config.ini", "config_backup.ini", "pipe.ini",
                                                     "folder.ini", "new.ini"}));
}

// Content is never judged, size is: anything up to the data file limit is imported as it is
// (and reads as zeros when it is no INI text); a larger file could not be read back as
// config.ini at all, so it is refused before either file is touched.
TEST_F(SettingsOperationsTest, ImportTakesAnyContentUpToTheSizeLimit) {
    const auto binaryOf = [](std::size_t size) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) {
            bytes[i] = static_cast<char>((i * 7919U) & 0xFFU);
        }
        return bytes;
    };
    constexpr auto kLimit = static_cast<std::size_t>(kDataFileSizeLimit);
    struct Row {
        const char* label;
        std::size_t size;
        bool sparse;
        bool imported;
    };
    const Row rows[] = {
        {"empty", 0, false, true},
        {"binary", 4096, false, true},
        {"binary at the limit", kLimit, false, true},
        {"one byte over", kLimit + 1, false, false},
        {"50 MB", 50'000'000, true, false},
    };
    const auto chosen = m_folder.path() / "odd.ini";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        writeText(configPath(), kConfig);
        writeText(backupPath(), "old backup");
        if (row.sparse) {
            writeText(chosen, "");
            std::filesystem::resize_file(chosen, row.size);
        } else {
            writeText(chosen, binaryOf(row.size));
        }
        const auto result = m_operations.importFrom(chosen);
        if (!row.imported) {
            EXPECT_EQ(result.error, SettingsCopyError::SourceTooLarge);
            EXPECT_TRUE(result.sourceRefused());
            EXPECT_NE(result.detail.find(chosen.string()), std::string::npos) << result.detail;
            EXPECT_EQ(textOf(configPath()), kConfig);
            EXPECT_EQ(textOf(backupPath()), "old backup");
            continue;
        }
        ASSERT_TRUE(result.ok()) << result.detail;
        EXPECT_EQ(textOf(backupPath()), kConfig);
        EXPECT_EQ(std::filesystem::file_size(configPath()), row.size);
        EXPECT_EQ(textOf(configPath()), textOf(chosen));
        SettingsProfile profile;
        profile.fireTime = 50;
        m_file.loadProfile(profile, 3, false, 3, 1);
        EXPECT_EQ(profile, SettingsProfile{});
    }
}

TEST_F(SettingsOperationsTest, ExportCopiesTheFileAsItIsOnDisk) {
    const auto target = m_folder.path() / "out" / "exported.ini";
    EXPECT_EQ(m_operations.exportTo(target).error, SettingsCopyError::WriteFailed);
    std::filesystem::create_directory(target.parent_path());
    writeText(target, "older export");
    std::filesystem::permissions(target, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_write);
    ASSERT_TRUE(m_operations.exportTo(target).ok());
    EXPECT_EQ(textOf(target), kConfig);
    EXPECT_EQ(std::filesystem::status(target).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    std::filesystem::create_directory(m_folder.path() / "taken.ini");
    EXPECT_FALSE(m_operations.exportTo(m_folder.path() / "taken.ini").ok());
}

// A process killed at a random point of an import, between backup and replacement included,
// leaves config.ini and the backup each whole: one of the two versions, never a mix, and
// nothing behind that the next start would not clear away.
TEST_F(SettingsOperationsTest, AKillDuringImportsLeavesWholeFiles) {
    const std::string versionA = "[Config3]\r\nK0=1\r\n;" + std::string(64 << 10, 'a') + "\r\n";
    const std::string versionB = "[Config3]\r\nK0=2\r\n;" + std::string(48 << 10, 'b') + "\r\n";
    const auto fileA = m_folder.path() / "a.ini";
    const auto fileB = m_folder.path() / "b.ini";
    writeText(fileA, versionA);
    writeText(fileB, versionB);
    writeText(configPath(), versionA);
    writeText(backupPath(), versionB);

    // Kill points spread over the child's first imports, however fast the disk is.
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_TRUE(m_operations.importFrom(fileB).ok());
    ASSERT_TRUE(m_operations.importFrom(fileA).ok());
    const auto oneImport = std::chrono::duration_cast<std::chrono::microseconds>(
                               std::chrono::steady_clock::now() - begin) /
                           2;
    std::mt19937 random(2024);
    // Over several imports: a forked child's first writes are slower than the parent's (its
    // pages are copied as it touches them), so a window of one import may end before the
    // child's first backup.
    std::uniform_int_distribution<std::int64_t> killAfter(0, 8 * oneImport.count());
    int killedBetweenBackupAndCopy = 0;

    constexpr int kKills = 300;
    for (int round = 0; round < kKills; ++round) {
        // The kill is timed from the child's first import, not from the fork: a fork can take
        // longer than an import (under a sanitizer it does), and the kill would then always
        // come before any write.
        int started[2];
        ASSERT_EQ(pipe(started), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(started[0]);
            const char ready = 1;
            (void)!write(started[1], &ready, 1);
            for (int i = 0;; ++i) {
                (void)m_operations.importFrom(i % 2 == 0 ? fileB : fileA);
            }
        }
        close(started[1]);
        char ready = 0;
        ASSERT_EQ(read(started[0], &ready, 1), 1);
        close(started[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(killAfter(random)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        const auto config = textOf(configPath());
        const auto backup = textOf(backupPath());
        ASSERT_TRUE(config == versionA || config == versionB) << "kill " << round;
        ASSERT_TRUE(backup == versionA || backup == versionB) << "kill " << round;
        // Only a kill after the backup and before the replacement leaves them alike.
        killedBetweenBackupAndCopy += config == backup ? 1 : 0;
    }
    EXPECT_GT(killedBetweenBackupAndCopy, 0);
    removeStaleTemporaries(m_folder.path());
    std::set<std::filesystem::path> left;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.path())) {
        left.insert(entry.path().filename());
    }
    EXPECT_EQ(left, (std::set<std::filesystem::path>{"a.ini", "b.ini", "config.ini",
                                                     "config_backup.ini"}));
}

TEST(VendorWebAddress, OnlyHttpAndHttpsAddressesAreOpened) {
    struct Row {
        std::u16string_view address;
        bool openable;
    };
    const Row rows[] = {
        {u"https://vendor.example/", true},
        {u"http://vendor.example", true},
        {u"HTTPS://vendor.example/a?b=c", true},
        {u"ftp://vendor.example/", false},
        {u"file:///etc/passwd", false},
        {u"javascript:alert(1)", false},
        {u"https://", false},
        {u"https:///path", false},
        {u"vendor.example", false},
        {u"https://vendor.example/a b", false},
        {u"https://vendor.example/\nx", false},
        {u" https://vendor.example/", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.address.begin(), row.address.end()));
        EXPECT_EQ(isOpenableWebAddress(row.address), row.openable);
    }
}

TEST_F(SettingsOperationsTest, TheVendorAddressComesFromTheProductSection) {
    const auto address = m_operations.vendorWebAddress();
    EXPECT_TRUE(address.ok());
    EXPECT_EQ(address.address, u"https://vendor.example/mouse");

    IniFile(configPath()).writeString(u"PRODUCT", u"VENDOR_URL", u"file:///home");
    EXPECT_EQ(m_operations.vendorWebAddress().problem, WebAddressProblem::NotHttp);
    IniFile(configPath()).writeString(u"PRODUCT", u"VENDOR_URL", u"");
    EXPECT_EQ(m_operations.vendorWebAddress().problem, WebAddressProblem::Missing);
}

} // namespace
} // namespace vel
