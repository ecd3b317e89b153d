#include "core/settings/settings_operations.h"

#include "core/settings/ini_file.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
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

TEST_F(SettingsOperationsTest, RevertKeepsTheCurrentDpiLevelAndDropsEveryOtherEdit) {
    SettingsProfile profile;
    profile.keyFunction = {1, 1, 1, 8, 0, 0, 0, 0, 0};
    profile.dpiLevel = 3; // stepped by the mouse since the last apply
    profile.fireTime = 999;
    profile.macroStopMode = 1;
    m_operations.revertToSnapshot(profile, 3);

    EXPECT_EQ(stored(u"Config6", u"DPI_LEVEL"), 3);
    EXPECT_EQ(profile.dpiLevel, 3);
    EXPECT_EQ(profile.keyFunction, (std::array<std::int32_t, 9>{4, 5, 6, 8, 0, 0, 0, 0, 0}));
    EXPECT_EQ(profile.fireTime, 40);
    EXPECT_EQ(profile.lightingMode, 2);
    EXPECT_EQ(profile.macroStopMode, 0);
    EXPECT_EQ(stored(u"Config3", u"FIRE_TIME"), 70);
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

TEST_F(SettingsOperationsTest, ANonIniFileIsImportedAsItIsAndReadsAsZeros) {
    std::string binary;
    for (int i = 0; i < 4096; ++i) {
        binary.push_back(static_cast<char>((i * 7919) & 0xFF));
    }
    for (const std::string& content : {std::string(), binary}) {
        SCOPED_TRACE(content.size());
        const auto chosen = m_folder.path() / "odd.ini";
        writeText(chosen, content);
        ASSERT_TRUE(m_operations.importFrom(chosen).ok());
        EXPECT_EQ(textOf(configPath()), content);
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

TEST_F(SettingsOperationsTest, AKillDuringImportsLeavesWholeFiles) {
    // Large files, so the kill lands inside a copy often; every file seen afterwards is one
    // of the two whole versions.
    const std::string versionA = "[Config3]\r\nK0=1\r\n;" + std::string(4 << 20, 'a') + "\r\n";
    const std::string versionB = "[Config3]\r\nK0=2\r\n;" + std::string(3 << 20, 'b') + "\r\n";
    const auto fileA = m_folder.path() / "a.ini";
    const auto fileB = m_folder.path() / "b.ini";
    writeText(fileA, versionA);
    writeText(fileB, versionB);
    writeText(configPath(), versionA);

    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i) {
                (void)m_operations.importFrom(i % 2 == 0 ? fileB : fileA);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + 7 * round));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        const auto config = textOf(configPath());
        EXPECT_TRUE(config == versionA || config == versionB);
        if (std::filesystem::exists(backupPath())) {
            const auto backup = textOf(backupPath());
            EXPECT_TRUE(backup == versionA || backup == versionB);
        }
    }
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
