/*
 * Checks resolveDataFolder, which chooses where the settings live: a folder given as an option
 * first, then a folder beside the program holding config.ini, then a per-user folder under
 * XDG_DATA_HOME or HOME's .local/share, seeded from the factory folder. Each result carries the
 * folder, its kind, whether seeding copied files and an error text naming the path at fault. The
 * fixture builds a small factory folder, an empty program folder and a home inside a temporary
 * root, so each test adds only the files its case needs. installedFactoryFolder is checked
 * separately: it locates the factory data relative to the program's folder.
 */
#include "core/driver/data_folder.h"

#include "../settings/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace vel {
namespace {

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    // Creates the parent folders first and writes in binary mode so CRLF line ends reach the file
    // unchanged.
    std::ofstream(path, std::ios::binary) << text;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as bytes; a missing file gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_factory = m_root.path() / "usr" / "share" / "vel-tamsel";
        // A config.ini and one nested macro file show both a top-level file and a nested one being
        // copied by seeding.
        writeFile(m_factory / "config.ini", "[Init]\r\nVER_SEL=1\r\n");
        writeFile(m_factory / "skins" / "INI_EN" / "macro" / "macroGrp.ini", "[x]\r\n");
        // The program folder holds no config.ini here; the portable test adds one.
        m_inputs.executableFolder = m_root.path() / "bin";
        std::filesystem::create_directories(m_inputs.executableFolder);
        m_inputs.home = m_root.path() / "home";
        m_inputs.factoryFolder = m_factory;
    }
    TempFolder m_root;
    std::filesystem::path m_factory;
    DataFolderInputs m_inputs;
};

TEST_F(DataFolderTest, OptionWinsOverEverything) {
    // Both the option folder and the portable folder have a config.ini, so only precedence
    // decides.
    writeFile(m_inputs.executableFolder / "config.ini", "");
    writeFile(m_root.path() / "mine" / "config.ini", "");
    m_inputs.dataDirOption = m_root.path() / "mine";
    const auto result = resolveDataFolder(m_inputs);
    EXPECT_EQ(result.folder, m_root.path() / "mine");
    EXPECT_EQ(result.kind, DataFolderKind::Option);
    EXPECT_TRUE(result.error.empty());
}

// A mistyped folder is an error naming it, never a run on empty settings.
TEST_F(DataFolderTest, UnusableFoldersAreErrorsNamingThem) {
    const auto root = m_root.path();
    writeFile(root / "a-file", "x");
    std::filesystem::create_directories(root / "empty");
    // A link whose target does not exist is reported like a missing folder.
    std::filesystem::create_symlink(root / "gone", root / "dangling");
    std::filesystem::create_directories(root / "odd" / "config.ini");
    // 5 << 20 bytes is 5 MiB, just above the 4 MiB limit named in the expected message.
    writeFile(root / "big" / "config.ini", std::string(5 << 20, ';'));
    struct Case {
        const char* label;
        std::filesystem::path option;
        std::string expected;
    };
    const Case cases[] = {
        {"missing", root / "nowhere", (root / "nowhere").string() + ": no such folder"},
        {"a file", root / "a-file", (root / "a-file").string() + ": not a folder"},
        {"dangling link", root / "dangling", (root / "dangling").string() + ": no such folder"},
        {"no config.ini", root / "empty", (root / "empty").string() + ": no config.ini in it"},
        {"config.ini a folder", root / "odd",
         (root / "odd" / "config.ini").string() + " is a folder, not a file"},
        {"config.ini too large", root / "big",
         (root / "big" / "config.ini").string() + " is larger than 4 MiB and is not read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        m_inputs.dataDirOption = c.option;
        const auto result = resolveDataFolder(m_inputs);
        // Only a substring is matched, so the error may carry more text; on failure the whole
        // message is printed.
        EXPECT_NE(result.error.find(c.expected), std::string::npos) << result.error;
    }

    // A per-user folder that cannot be made: HOME's ".local" is a file.
    m_inputs.dataDirOption.clear();
    writeFile(m_inputs.home / ".local", "x");
    const auto result = resolveDataFolder(m_inputs);
    EXPECT_NE(result.error.find("cannot create " + (m_inputs.home / ".local").string()),
              std::string::npos)
        << result.error;
}

TEST_F(DataFolderTest, PortableWhenConfigLiesBesideTheProgram) {
    writeFile(m_inputs.executableFolder / "config.ini", "");
    const auto result = resolveDataFolder(m_inputs);
    EXPECT_EQ(result.folder, m_inputs.executableFolder);
    EXPECT_EQ(result.kind, DataFolderKind::Portable);
}

TEST_F(DataFolderTest, PerUserFolderIsSeededOnceFromTheFactoryData) {
    // The factory file's time is kept to show later that neither seeding nor the second start
    // writes it.
    const auto before = std::filesystem::last_write_time(m_factory / "config.ini");
    const auto first = resolveDataFolder(m_inputs);
    const auto user = m_inputs.home / ".local" / "share" / "vel-tamsel";
    EXPECT_EQ(first.folder, user);
    EXPECT_EQ(first.kind, DataFolderKind::PerUser);
    EXPECT_TRUE(first.seeded);
    EXPECT_TRUE(first.error.empty());
    EXPECT_EQ(readFile(user / "config.ini"), "[Init]\r\nVER_SEL=1\r\n");
    EXPECT_TRUE(std::filesystem::exists(user / "skins" / "INI_EN" / "macro" / "macroGrp.ini"));

    // The user's changes survive later starts; the factory data is never written.
    writeFile(user / "config.ini", "[Init]\r\nVER_SEL=0\r\n");
    const auto second = resolveDataFolder(m_inputs);
    // A folder that already has config.ini is used as it is, and nothing is copied again.
    EXPECT_FALSE(second.seeded);
    EXPECT_EQ(readFile(user / "config.ini"), "[Init]\r\nVER_SEL=0\r\n");
    EXPECT_EQ(std::filesystem::last_write_time(m_factory / "config.ini"), before);
}

TEST_F(DataFolderTest, InterruptedSeedIsCompletedWithoutReplacingFiles) {
    const auto user = m_root.path() / "xdg" / "vel-tamsel";
    // The folder holds a changed macro file but no config.ini, as if seeding stopped halfway;
    // seeding runs again, adds config.ini and keeps the existing file.
    writeFile(user / "skins" / "INI_EN" / "macro" / "macroGrp.ini", "[mine]\r\n");
    // An absolute XDG data folder replaces HOME/.local/share as the base of the per-user folder.
    m_inputs.xdgDataHome = m_root.path() / "xdg";
    const auto result = resolveDataFolder(m_inputs);
    EXPECT_EQ(result.folder, user);
    EXPECT_TRUE(result.seeded);
    EXPECT_EQ(readFile(user / "skins" / "INI_EN" / "macro" / "macroGrp.ini"), "[mine]\r\n");
    EXPECT_TRUE(std::filesystem::exists(user / "config.ini"));
}

TEST_F(DataFolderTest, RelativeXdgIsIgnoredAndMissingFactoryIsReported) {
    // The relative value is ignored so the folder falls back to HOME; the missing factory folder
    // gives an error while the folder is still chosen.
    m_inputs.xdgDataHome = "relative/share";
    m_inputs.factoryFolder = m_root.path() / "nowhere";
    const auto result = resolveDataFolder(m_inputs);
    EXPECT_EQ(result.folder, m_inputs.home / ".local" / "share" / "vel-tamsel");
    EXPECT_FALSE(result.seeded);
    EXPECT_FALSE(result.error.empty());

    // With neither HOME nor XDG there is no base for a per-user folder, and an error results.
    m_inputs.home.clear();
    m_inputs.xdgDataHome.clear();
    EXPECT_FALSE(resolveDataFolder(m_inputs).error.empty());
}

// The installed programs find the factory data of the prefix they were installed under, which
// need not be the one the build was configured with.
TEST(InstalledFactoryFolderTest, FollowsTheProgramsFolder) {
    const std::filesystem::path configured = "/usr/local/share/vel-tamsel";
    struct Case {
        const char* label;
        std::filesystem::path executableFolder;
        std::filesystem::path fromBin;
        std::filesystem::path expected;
    };
    // The relative path is applied to the program folder, trailing slash included; an empty or
    // relative program folder, or an empty relative path, falls back to the configured folder.
    const Case cases[] = {
        {"package", "/usr/bin", "../share/vel-tamsel", "/usr/share/vel-tamsel"},
        {"staged prefix", "/tmp/stage/usr/bin", "../share/vel-tamsel",
         "/tmp/stage/usr/share/vel-tamsel"},
        {"trailing slash", "/opt/vt/bin/", "../share/vel-tamsel", "/opt/vt/share/vel-tamsel"},
        {"unknown program folder", "", "../share/vel-tamsel", configured},
        {"relative program folder", "bin", "../share/vel-tamsel", configured},
        {"no relative path", "/usr/bin", "", configured},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(installedFactoryFolder(c.executableFolder, c.fromBin, configured), c.expected)
            << c.label;
    }
}

} // namespace
} // namespace vel
