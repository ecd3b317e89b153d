/*
 * Runs the vel-tamsel-ctl binary as a shell command against a temporary data folder to check its
 * app-profile subcommand. The subcommand adds, removes and lists program-to-profile rules kept in
 * app_profiles.ini. Bad arguments must exit with kExitUsage and leave that file byte for byte
 * unchanged. A rules path that is a directory must fail with a message naming the file. SetUp
 * writes a minimal config.ini, and each runCtl call captures stdout and stderr together through
 * out.txt in the same folder.
 */
#include "ctl/ctl_command.h"

#include "../core/settings/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <string>

namespace vel {
namespace {

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string.
std::string bytesOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class CtlAppProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(m_folder.path() / "config.ini", std::ios::binary)
            << "[KEYNUM]\r\nKeyNum=1\r\n[Init]\r\nCurConfig=1\r\nVER_SEL=1\r\n";
    }

    // Runs vel-tamsel-ctl on the folder; its exit status, and what it printed in output.
    int runCtl(const std::string& arguments, std::string& output) {
        const auto outPath = m_folder.path() / "out.txt";
        // The line goes through the shell, so test arguments use shell quoting and escapes.
        const std::string command = std::string(VEL_CTL_PATH) + " --data-dir " +
                                    m_folder.path().string() + " " + arguments + " >" +
                                    outPath.string() + " 2>&1";
        const int status = std::system(command.c_str());
        output = bytesOf(outPath);
        // A run ended by a signal gives -1, which matches no exit constant.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::filesystem::path rulesPath() const { return m_folder.path() / "app_profiles.ini"; }

    TempFolder m_folder;
};

TEST_F(CtlAppProfileTest, AddRemoveAndList) {
    std::string output;
    EXPECT_EQ(runCtl("app-profile list", output), kExitOk);
    EXPECT_EQ(output, "");
    EXPECT_EQ(runCtl("app-profile add XClock 2", output), kExitOk);
    EXPECT_EQ(runCtl("app-profile add 'Minecraft 1.20' 5", output), kExitOk);
    // A program name differing only in case replaces the earlier rule. The listing then shows the
    // new spelling and profile in the rule's first place.
    EXPECT_EQ(runCtl("app-profile add xclock 3", output), kExitOk);
    EXPECT_EQ(runCtl("app-profile list", output), kExitOk);
    EXPECT_EQ(output, "xclock=3\nMinecraft 1.20=5\n");

    // The backslash keeps the space inside one shell argument. Removal matches the name regardless
    // of case.
    EXPECT_EQ(runCtl("app-profile remove MINECRAFT\\ 1.20", output), kExitOk);
    EXPECT_EQ(runCtl("app-profile remove steam", output), kExitFailure);
    EXPECT_NE(output.find("steam has no profile rule"), std::string::npos) << output;
    EXPECT_EQ(runCtl("app-profile list", output), kExitOk);
    EXPECT_EQ(output, "xclock=3\n");
    // The file holds a [Programs] section with LF line endings.
    EXPECT_EQ(bytesOf(rulesPath()), "[Programs]\nxclock=3\n");
}

TEST_F(CtlAppProfileTest, BadArgumentsExit64AndWriteNothing) {
    std::string output;
    ASSERT_EQ(runCtl("app-profile add xclock 2", output), kExitOk);
    const std::string before = bytesOf(rulesPath());
    struct Case {
        const char* arguments;
        const char* text;
    };
    // Each bad argument list must print its own reason and the --help hint. The printf
    // substitution passes a name holding a line break.
    const Case cases[] = {
        {"app-profile", "needs add, remove or list"},
        {"app-profile frob", "unknown app-profile action frob"},
        {"app-profile add xclock", "takes a program and a profile number"},
        {"app-profile add xclock 2 3", "takes a program and a profile number"},
        {"app-profile add xclock 0", "a profile number is 1-5"},
        {"app-profile add xclock 6", "a profile number is 1-5"},
        {"app-profile add xclock 2x", "a profile number is 1-5"},
        {"app-profile add '' 1", "cannot be empty"},
        {"app-profile add a=b 1", "cannot hold ="},
        {"app-profile add \"$(printf 'a\\nb')\" 1", "line break"},
        {"app-profile add ' xclock' 1", "begin or end with a blank"},
        {"app-profile add '[Programs]' 1", "cannot begin with ["},
        {"app-profile remove", "takes one program"},
        {"app-profile remove a=b", "cannot hold ="},
        {"app-profile list xclock", "list takes no arguments"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(runCtl(c.arguments, output), kExitUsage);
        EXPECT_NE(output.find(c.text), std::string::npos) << output;
        EXPECT_NE(output.find("(try --help)"), std::string::npos) << output;
        EXPECT_EQ(bytesOf(rulesPath()), before);
    }
}

TEST_F(CtlAppProfileTest, ARulesFileThatIsNoFileIsAnErrorNamingIt) {
    // A directory where the rules file should be makes every action fail.
    std::filesystem::create_directory(rulesPath());
    std::string output;
    for (const char* arguments :
         {"app-profile list", "app-profile add xclock 1", "app-profile remove xclock"}) {
        SCOPED_TRACE(arguments);
        EXPECT_EQ(runCtl(arguments, output), kExitFailure);
        EXPECT_NE(output.find("app_profiles.ini"), std::string::npos) << output;
    }
    // The failing commands leave the directory in place.
    EXPECT_TRUE(std::filesystem::is_directory(rulesPath()));
}

} // namespace
} // namespace vel
