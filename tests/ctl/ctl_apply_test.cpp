// vel-tamsel-ctl apply as a user runs it: the simulated mouse's wire through --trace, the
// message and exit status without a mouse.
#include "core/device/mouse_ids.h"
#include "core/device/recording_pointer_settings.h"
#include "core/driver/driver.h"
#include "ctl/ctl_apply.h"
#include "ctl/ctl_command.h"

#include "../core/device/fake_hid.h"
#include "../core/settings/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vel {
namespace {

// Splits at newlines, with the newline dropped. A final line without one is still kept.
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
        // A line with no space gives npos + 1, which is 0, so the whole line is kept.
        out.push_back(line.substr(line.find(' ') + 1));
    }
    return out;
}

class CtlApplyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Copies the shipped data folder so each test can change its own config.ini.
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
    // The last two lines are taken as that exit sequence.
    expected.resize(expected.size() - 2);

    std::string output;
    // "--trace -" sends the trace to standard output, so the output is the trace itself.
    EXPECT_EQ(runCtl("--simulate --trace - apply", output), kExitOk);
    EXPECT_EQ(untimed(output), expected);
    for (const auto& line : lines(output)) {
        // Every line must carry a time offset whose whole-seconds part is 0.
        EXPECT_EQ(line.rfind("+0.", 0), 0u) << line;
    }

    const auto traceFile = m_folder.path() / "wire.trace";
    EXPECT_EQ(runCtl("--simulate --trace " + traceFile.string() + " apply", output), kExitOk);
    // With a trace file, nothing is printed.
    EXPECT_EQ(output, "");
    EXPECT_EQ(untimed(readFile(traceFile)), expected);
}

TEST_F(CtlApplyTest, WithoutAMouseTheMessageOfTheLanguageAndStatusTwo) {
    // The test machine has no such mouse: the hidraw search finds nothing.
    std::string output;
    // VER_SEL=1 is expected to give the English message, and VER_SEL=0 the Turkish one.
    EXPECT_EQ(runCtl("apply", output), kExitNoMouse);
    EXPECT_EQ(output, "Please connect your USB Mouse : VEL_Tamsel Gaming Mouse\n");

    std::string config = readFile(m_folder.path() / "config.ini");
    const auto at = config.find("VER_SEL=1");
    ASSERT_NE(at, std::string::npos);
    // Nine characters is the length of "VER_SEL=1".
    config.replace(at, 9, "VER_SEL=0");
    std::ofstream(m_folder.path() / "config.ini", std::ios::binary) << config;
    EXPECT_EQ(runCtl("apply", output), kExitNoMouse);
    EXPECT_EQ(output, "Lütfen fareyi takın : VEL_Tamsel Oyun Faresi\n");

    // An extra argument after apply is a usage error.
    EXPECT_EQ(runCtl("apply now", output), kExitUsage);
}

TEST_F(CtlApplyTest, AMouseThatCannotBeOpenedIsAFailureAndNothingIsApplied) {
    const std::string before = readFile(m_folder.path() / "config.ini");
    Driver driver(m_folder.path());
    driver.loadStartupState();
    const CtlOptions options;
    std::FILE* err = std::tmpfile();
    ASSERT_NE(err, nullptr);
    // Messages go to the temporary err file, so they can be read back after the call.
    CtlContext context{driver, options, {}, stdout, err};
    test::FakeHidTransport transport;
    // Two interfaces with the mouse's vendor and product IDs on one node, differing in usage page
    // and report sizes.
    transport.interfaces = {
        test::hidInterface("/dev/hidraw5", MouseVendorId, MouseProductId, 0xff00, 1, 16, 0),
        test::hidInterface("/dev/hidraw5", MouseVendorId, MouseProductId, 0xff01, 1, 0, 64)};
    transport.failingOpens = {"/dev/hidraw5"};
    RecordingPointerSettings pointer;

    // The open fails with EACCES, which must end the apply with kExitFailure.
    EXPECT_EQ(applyThrough(context, transport, pointer), kExitFailure);
    std::rewind(err);
    char buffer[512] = {};
    // Only the first line of the error output is read, up to the buffer size.
    const std::string message(std::fgets(buffer, sizeof buffer, err) != nullptr ? buffer : "");
    std::fclose(err);
    EXPECT_NE(message.find("cannot be written to: open /dev/hidraw5: EACCES"), std::string::npos)
        << message;
    // No report was sent, no pointer setting was written and config.ini is unchanged.
    EXPECT_TRUE(transport.log->sentReports().empty());
    EXPECT_TRUE(pointer.writes().empty());
    EXPECT_EQ(readFile(m_folder.path() / "config.ini"), before);
}

} // namespace
} // namespace vel
