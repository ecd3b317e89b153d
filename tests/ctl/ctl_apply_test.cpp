// vel-tamsel-ctl apply as a user runs it: the simulated mouse's wire through --trace, the
// message and exit status without a mouse.
#include "ctl/ctl_command.h"

#include "../core/settings/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vel {
namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out.push_back(line);
    }
    return out;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines without their time offsets ("+0.014 ").
std::vector<std::string> untimed(const std::string& trace) {
    std::vector<std::string> out;
    for (const auto& line : lines(trace)) {
        out.push_back(line.substr(line.find(' ') + 1));
    }
    return out;
}

class CtlApplyTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy(VEL_DATA_DIR, m_folder.path(),
                              std::filesystem::copy_options::recursive);
    }

    int runCtl(const std::string& arguments, std::string& output) {
        const auto outPath = m_folder.path() / "out.txt";
        const std::string command = std::string(VEL_CTL_PATH) + " --data-dir " +
                                    m_folder.path().string() + " " + arguments + " >" +
                                    outPath.string() + " 2>&1";
        const int status = std::system(command.c_str());
        output = readFile(outPath);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    TempFolder m_folder;
};

TEST_F(CtlApplyTest, SimulatedApplyTracesTheWholeSequence) {
    // The golden trace of the library test ends with the exit sequence, which apply does not run.
    auto expected =
        untimed(readFile(std::string(VEL_FIXTURES_DIR) + "/device/apply_shipped.trace"));
    ASSERT_GT(expected.size(), 2u);
    expected.resize(expected.size() - 2);

    std::string output;
    EXPECT_EQ(runCtl("--simulate --trace - apply", output), kExitOk);
    EXPECT_EQ(untimed(output), expected);
    for (const auto& line : lines(output)) {
        EXPECT_EQ(line.rfind("+0.", 0), 0u) << line;
    }

    const auto traceFile = m_folder.path() / "wire.trace";
    EXPECT_EQ(runCtl("--simulate --trace " + traceFile.string() + " apply", output), kExitOk);
    EXPECT_EQ(output, "");
    EXPECT_EQ(untimed(readFile(traceFile)), expected);
}

TEST_F(CtlApplyTest, WithoutAMouseTheMessageOfTheLanguageAndStatusTwo) {
    // The test machine has no such mouse: the hidraw search finds nothing.
    std::string output;
    EXPECT_EQ(runCtl("apply", output), kExitNoMouse);
    EXPECT_EQ(output, "Please connect your USB Mouse : VEL_Tamsel Gaming Mouse\n");

    std::string config = readFile(m_folder.path() / "config.ini");
    const auto at = config.find("VER_SEL=1");
    ASSERT_NE(at, std::string::npos);
    config.replace(at, 9, "VER_SEL=0");
    std::ofstream(m_folder.path() / "config.ini", std::ios::binary) << config;
    EXPECT_EQ(runCtl("apply", output), kExitNoMouse);
    EXPECT_EQ(output, "Lütfen fareyi takın : VEL_Tamsel Oyun Faresi\n");

    EXPECT_EQ(runCtl("apply now", output), kExitUsage);
}

} // namespace
} // namespace vel
