/*
 * Checks what show prints, and how the ctl program handles its options and exit codes, against a
 * crafted data folder. Two paths are used. printShow loads a Driver from the folder and calls
 * runShow in this process, writing to a temporary file. runCtl starts the built program through
 * the shell and merges its output and errors. The crafted config.ini holds out-of-range and absent
 * values, so the expected listing records how show prints each one, and the last test reads the
 * dynamic loader's trace to see which libraries are loaded by commands that never open the mouse.
 */
#include "core/driver/driver.h"
#include "core/macros/macro_file.h"
#include "core/macros/macro_groups.h"
#include "ctl/ctl_command.h"

#include "../core/settings/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace vel {
namespace {

// Profile 4 is current and language is 0, so the title comes from PRODUCTNAME_CN and the names
// come from INI_CN's skin_main.ini. Several values are out of range or absent: step 40,
// DPI_SET_EN2=5, WHEEL_STATUS=9, and there is no DPI_SET3, DPI_SET_EN1 or DPI_SET_EN3.
constexpr char kConfig[] = "[PRODUCTNAME]\r\nPRODUCTNAME_CN=Oyun Faresi\r\n"
                           "PRODUCTNAME_EN=Gaming Mouse\r\n"
                           "[KEYNUM]\r\nKeyNum=2\r\n"
                           "[KEYMAP]\r\nK1_MAP=1\r\nK2_MAP=7\r\n"
                           "[Init]\r\nCurConfig=4\r\nVER_SEL=0\r\n"
                           "[Config4]\r\nK0=1\r\nK1=15\r\nDPI_LEVEL=2\r\n"
                           "DPI_SET0=0\r\nDPI_SET_EN0=1\r\nDPI_SET1=17\r\nDPI_SET2=40\r\n"
                           "DPI_SET_EN2=5\r\nLED_STATUS=3\r\nDPI_SPEED=7\r\nWHEEL_SPEED=3\r\n"
                           "USB_SPEED=1\r\nFIRE_TIME=120\r\nWHEEL_STATUS=9\r\nMACRO_MODE2=1\r\n";

constexpr char kSkinMain[] = "[FUN_STRING]\r\n1=SOL TIK\r\n15=DPI +\r\n";

// Worked from kConfig: an absent step shows as step 0 at 200 dpi, and an absent enable shows as 0.
// DPI_SET_EN2=5 shows as enabled=1. Step 40 is printed unchanged but as 8000 dpi, the same as step
// 17. WHEEL_STATUS=9 passes through unchanged.
constexpr char kExpectedShow[] = "profile=4\n"
                                 "language=0\n"
                                 "title=Oyun Faresi\n"
                                 "buttons=2\n"
                                 "button.0.map=1\n"
                                 "button.0.code=1\n"
                                 "button.0.name=SOL TIK\n"
                                 "button.1.map=7\n"
                                 "button.1.code=15\n"
                                 "button.1.name=DPI +\n"
                                 "dpi.level=2\n"
                                 "dpi.0.step=0\n"
                                 "dpi.0.dpi=200\n"
                                 "dpi.0.enabled=1\n"
                                 "dpi.1.step=17\n"
                                 "dpi.1.dpi=8000\n"
                                 "dpi.1.enabled=0\n"
                                 "dpi.2.step=40\n"
                                 "dpi.2.dpi=8000\n"
                                 "dpi.2.enabled=1\n"
                                 "dpi.3.step=0\n"
                                 "dpi.3.dpi=200\n"
                                 "dpi.3.enabled=0\n"
                                 "lighting=3\n"
                                 "pointer_speed=7\n"
                                 "wheel_speed=3\n"
                                 "fire_time=120\n"
                                 "report_rate=1\n"
                                 "wheel_status=9\n"
                                 "macro_stop_mode=1\n";

class CtlTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(m_folder.path() / "config.ini", std::ios::binary) << kConfig;
        std::filesystem::create_directories(m_folder.path() / "skins" / "INI_CN");
        std::ofstream(m_folder.path() / "skins" / "INI_CN" / "skin_main.ini", std::ios::binary)
            << kSkinMain;
    }

    // Runs the program; returns its exit status and what it printed.
    int runCtl(const std::string& arguments, std::string& output,
               const std::string& environment = {}) {
        // Standard error goes into the same file, so the output holds messages too. The
        // environment is a prefix such as "LD_DEBUG=libs " and must end in a space. No --data-dir
        // is added, so callers pass it.
        const auto outPath = m_folder.path() / "out.txt";
        const std::string command =
            environment + VEL_CTL_PATH + " " + arguments + " >" + outPath.string() + " 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(outPath, std::ios::binary);
        output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // What `show` prints for driver's data folder.
    static void printShow(Driver& driver, std::string& printed) {
        // runShow writes to a temporary file rather than stdout so the text can be captured. The
        // ASSERT below returns only from this function, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        const CtlOptions options;
        std::FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        CtlContext context{driver, options, {}, out, stderr};
        EXPECT_EQ(runShow(context), kExitOk);
        std::rewind(out);
        char buffer[256];
        // fgets stops at a newline or after 255 bytes; appending each piece rebuilds the text
        // either way.
        while (std::fgets(buffer, sizeof buffer, out) != nullptr) {
            printed += buffer;
        }
        std::fclose(out);
    }

    TempFolder m_folder;
};

TEST_F(CtlTest, ShowPrintsTheCraftedFilesInOrder) {
    Driver driver(m_folder.path());
    // Reads config.ini and the skin from the folder before show runs.
    driver.loadStartupState();
    std::string printed;
    ASSERT_NO_FATAL_FAILURE(printShow(driver, printed));
    EXPECT_EQ(printed, kExpectedShow);
}

TEST_F(CtlTest, ShowNamesTheMacroOfAMacroCode) {
    // Code 513: group index 1, macro 1, as the window labels the button.
    std::ofstream(m_folder.path() / "config.ini", std::ios::binary | std::ios::trunc)
        << "[KEYNUM]\r\nKeyNum=1\r\n[Init]\r\nCurConfig=1\r\nVER_SEL=0\r\n"
           "[Config1]\r\nK0=513\r\n";
    Driver driver(m_folder.path());
    driver.loadStartupState();
    // The macro folder is taken from the driver's state, so the files land where it looks.
    const auto folder = driver.state().macroFolder;
    std::filesystem::create_directories(folder);
    MacroGroups groups;
    // Two groups. Code 513 refers to the second group, İki, so Bir with its single macro must come
    // first.
    groups.groupCount = 2;
    groups.groupNames[0] = u"Bir";
    groups.groupNames[1] = u"İki";
    ASSERT_TRUE(groups.saveGroupList(folder));
    const std::vector<MacroStep> steps = {{4, StepAction::Press, 0}};
    const MacroRecord first = MacroRecord::make(u"A", MacroMode::Once, 1, steps);
    const MacroRecord macros[] = {first, MacroRecord::make(u"Şarkı", MacroMode::Once, 1, steps)};
    ASSERT_TRUE(writeMacroFile(folder / "Bir.dat", {&first, 1}, 0));
    ASSERT_TRUE(writeMacroFile(folder / "İki.dat", macros, 0));

    std::string printed;
    ASSERT_NO_FATAL_FAILURE(printShow(driver, printed));
    // The expected name is written as UTF-8 bytes. The literal is split after the escape because
    // the following letter a would otherwise be read as another hex digit.
    EXPECT_NE(printed.find("button.0.code=513\nbutton.0.name=\xC5\x9E"
                           "ark\xC4\xB1\n"),
              std::string::npos)
        << printed;
}

TEST_F(CtlTest, ProgramOptionsAndExitCodes) {
    std::string output;
    const auto dir = m_folder.path().string();
    // --data-dir is accepted before the command and, in the --data-dir= form, after it.
    EXPECT_EQ(runCtl("--data-dir " + dir + " show", output), kExitOk);
    EXPECT_EQ(output, kExpectedShow);
    EXPECT_EQ(runCtl("show --data-dir=" + dir, output), kExitOk);
    EXPECT_EQ(output, kExpectedShow);

    struct Case {
        std::string arguments;
        int status;
        std::string text;
    };
    // Each case expects an exit status and a fragment of the merged output; --help and --version
    // succeed without a data folder.
    const Case cases[] = {
        {"--help", kExitOk, "--data-dir DIR"},
        {"--version", kExitOk, "vel-tamsel-ctl "},
        {"", kExitUsage, "no command given"},
        {"--data-dir " + dir + " frobnicate", kExitUsage, "unknown command frobnicate"},
        {"--bogus show", kExitUsage, "unknown option --bogus"},
        {"--data-dir", kExitUsage, "--data-dir needs a value"},
        {"--data-dir " + dir + " show extra", kExitUsage, "show takes only --json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(runCtl(c.arguments, output), c.status);
        EXPECT_NE(output.find(c.text), std::string::npos) << output;
    }
}

TEST_F(CtlTest, CommandsThatNeedNoMouseLoadNoDeviceOrDisplayLibrary) {
    // The dynamic loader names every library it looks for; udev, Xlib, XTest and XCB are
    // loaded by the commands that open the mouse or the display, and by those only.
    const auto dir = m_folder.path().string();
    for (const std::string& arguments :
         std::vector<std::string>{"--version", "--data-dir " + dir + " show",
                                  "--data-dir " + dir + " set fire_time=9"}) {
        SCOPED_TRACE(arguments);
        std::string output;
        // LD_DEBUG=libs makes the loader print each library search on standard error, which runCtl
        // merges into the output.
        EXPECT_EQ(runCtl(arguments, output, "LD_DEBUG=libs "), kExitOk) << output;
        // Finding libstdc++ shows the trace is present; without this check, the absence checks
        // below would also pass on empty output.
        EXPECT_NE(output.find("libstdc++"), std::string::npos) << "no loader trace: " << output;
        // set fire_time=9 without --apply must load none of these either.
        for (const char* library : {"libudev", "libX11", "libXtst", "libxcb"}) {
            EXPECT_EQ(output.find(library), std::string::npos) << library;
        }
    }
}

} // namespace
} // namespace vel
