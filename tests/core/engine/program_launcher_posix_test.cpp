#include "platform/linux/program_launcher_posix.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace vel::platform {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(ProgramLauncherPosix, SplitsCommandsIntoWordsWithoutAShell) {
    EXPECT_THAT(ProgramLauncherPosix::splitCommand(""), IsEmpty());
    EXPECT_THAT(ProgramLauncherPosix::splitCommand("  \t "), IsEmpty());
    EXPECT_THAT(ProgramLauncherPosix::splitCommand("xterm"), ElementsAre("xterm"));
    EXPECT_THAT(ProgramLauncherPosix::splitCommand("  xterm  -e  top "),
                ElementsAre("xterm", "-e", "top"));
    EXPECT_THAT(ProgramLauncherPosix::splitCommand(R"(gnome-terminal --title "My term" "")"),
                ElementsAre("gnome-terminal", "--title", "My term", ""));
    EXPECT_THAT(ProgramLauncherPosix::splitCommand("calc; rm -rf ~ | $(x)"),
                ElementsAre("calc;", "rm", "-rf", "~", "|", "$(x)"));
}

class TempFolder {
public:
    TempFolder() {
        auto pattern = (fs::temp_directory_path() / "vel-launcher-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

void makeExecutable(const fs::path& file) {
    std::ofstream(file) << "#!/bin/sh\n";
    fs::permissions(file, fs::perms::owner_all);
}

TEST(ProgramLauncherPosix, PicksTheFirstInstalledProgramOfTheList) {
    TempFolder first;
    TempFolder second;
    makeExecutable(second.path() / "kcalc");
    makeExecutable(first.path() / "xcalc");
    std::ofstream(first.path() / "galculator") << "not executable";
    const std::vector<std::string> names = {"gnome-calculator", "kcalc", "galculator", "xcalc"};
    const auto path = first.path().string() + "::" + second.path().string();
    EXPECT_EQ(ProgramLauncherPosix::firstInstalled(names, path), "kcalc");
    EXPECT_EQ(ProgramLauncherPosix::firstInstalled(names, first.path().string()), "xcalc");
    EXPECT_EQ(ProgramLauncherPosix::firstInstalled(names, ""), "");
}

TEST(ProgramLauncherPosix, ConfiguredCommandsWinOverTheDefaults) {
    ProgramLauncherPosix launcher("qalculate-gtk --new-window", "foot");
    EXPECT_THAT(launcher.command(HostProgram::Calculator),
                ElementsAre("qalculate-gtk", "--new-window"));
    EXPECT_THAT(launcher.command(HostProgram::Terminal), ElementsAre("foot"));
}

bool waitForFile(const fs::path& file) {
    for (int i = 0; i < 500 && !fs::exists(file); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return fs::exists(file);
}

TEST(ProgramLauncherPosix, StartsTheProgramWithItsWordsAsArguments) {
    TempFolder folder;
    const auto plain = folder.path() / "started";
    const auto odd = folder.path() / "a;b $(c)";
    ProgramLauncherPosix launcher("touch " + plain.string(), "touch \"" + odd.string() + "\"");
    launcher.launch(HostProgram::Calculator);
    launcher.launch(HostProgram::Terminal);
    EXPECT_TRUE(waitForFile(plain));
    // No shell read the name: the whole text is one file name.
    EXPECT_TRUE(waitForFile(odd));
    EXPECT_FALSE(fs::exists(folder.path() / "a"));
}

} // namespace
} // namespace vel::platform
