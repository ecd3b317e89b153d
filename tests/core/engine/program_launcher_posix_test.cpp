#include "platform/linux/program_launcher_posix.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vel::platform {
namespace {

namespace fs = std::filesystem;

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

TEST(ProgramLauncherPosix, ConfiguredProgramsWinOverTheDefaults) {
    ProgramLauncherPosix launcher("qalculate-gtk", "/usr/bin/foot");
    EXPECT_EQ(launcher.program(HostProgram::Calculator), "qalculate-gtk");
    EXPECT_EQ(launcher.program(HostProgram::Terminal), "/usr/bin/foot");
}

// The started program reports its arguments through a FIFO: the test's read waits for exactly
// that write, not for a time.
TEST(ProgramLauncherPosix, StartsTheProgramAloneWithoutAShell) {
    TempFolder folder;
    const auto fifo = folder.path() / "report";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A name a shell would split and run in parts: taken whole as one file.
    const auto program = folder.path() / "calc;touch x $(y)";
    std::ofstream(program) << "#!/bin/sh\necho \"$#:$0\" > '" << fifo.string() << "'\n";
    fs::permissions(program, fs::perms::owner_all);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ProgramLauncherPosix launcher(program.string(), "");
    launcher.launch(HostProgram::Calculator);
    std::string report;
    std::array<char, 256> buffer{};
    // A guard only: an error in the launcher must not hang the run.
    constexpr int kHangGuardMs = 60000;
    pollfd ready{reader, POLLIN, 0};
    while (report.find('\n') == std::string::npos && ::poll(&ready, 1, kHangGuardMs) > 0) {
        const ssize_t got = ::read(reader, buffer.data(), buffer.size());
        if (got <= 0) {
            break; // the program closed its end without a line
        }
        report.append(buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(reader);
    EXPECT_EQ(report, "0:" + program.string() + "\n");
    EXPECT_FALSE(fs::exists(folder.path() / "x"));
}

} // namespace
} // namespace vel::platform
