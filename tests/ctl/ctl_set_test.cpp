// set, profile, functions and autostart through the real program.
#include "core/macros/macro_file.h"
#include "core/macros/macro_groups.h"
#include "ctl/ctl_command.h"

#include "../core/settings/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vel {
namespace {

// Three buttons; profile 1 is current, and level 3 of its DPI table is switched off; profile 2 is
// sparse. VER_SEL=1 selects language 1, which show prints as language=1. Every line ends in CRLF,
// and the stored-line checks below match that.
constexpr char kConfig[] = "[KEYNUM]\r\nKeyNum=3\r\n"
                           "[KEYMAP]\r\nK1_MAP=1\r\nK2_MAP=2\r\nK3_MAP=3\r\n"
                           "[Init]\r\nCurConfig=1\r\nVER_SEL=1\r\n"
                           "[Config1]\r\nK0=1\r\nK1=2\r\nK2=3\r\nDPI_LEVEL=0\r\n"
                           "DPI_SET0=5\r\nDPI_SET1=10\r\nDPI_SET2=13\r\nDPI_SET3=16\r\n"
                           "DPI_SET_EN0=1\r\nDPI_SET_EN1=1\r\nDPI_SET_EN2=1\r\nDPI_SET_EN3=0\r\n"
                           "LED_STATUS=0\r\nDPI_SPEED=5\r\nWHEEL_SPEED=2\r\nUSB_SPEED=2\r\n"
                           "FIRE_TIME=50\r\n"
                           "[Config2]\r\nK0=1\r\nK1=29\r\nK2=3\r\nDPI_SPEED=9\r\n"
                           "DPI_SET_EN0=1\r\n";

// Names for language 1, read from INI_EN. The Turkish file in INI_CN holds names for the other
// language, and set accepts those too, as the button.1=Oynat/Duraklat case shows by resolving to
// 29.
constexpr char kSkinMainEn[] = "[FUN_STRING]\r\n1=Left click\r\n2=Right click\r\n"
                               "29=Play/Pause\r\n";
constexpr char kSkinMainTr[] = "[FUN_STRING]\r\n1=Sol tık\r\n29=Oynat/Duraklat\r\n";

// Reads a whole file as bytes. A file that cannot be opened gives an empty string, because the
// stream yields nothing.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test gets a fresh temporary data folder holding config.ini, both skin folders and one macro
// group, and drives the built program against it as a separate process.
class CtlSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(config(), std::ios::binary) << kConfig;
        const auto en = m_folder.path() / "skins" / "INI_EN";
        const auto tr = m_folder.path() / "skins" / "INI_CN";
        std::filesystem::create_directories(en / "macro");
        std::filesystem::create_directories(tr);
        std::ofstream(en / "skin_main_en.ini", std::ios::binary) << kSkinMainEn;
        std::ofstream(tr / "skin_main.ini", std::ios::binary) << kSkinMainTr;
        // One macro group, Demo. Its two macros, Hello and World, take codes 256 and 257 in the
        // functions listing; only these two exist, so the 258 case below is refused.
        MacroGroups groups;
        groups.groupCount = 1;
        groups.groupNames[0] = u"Demo";
        ASSERT_TRUE(groups.saveGroupList(en / "macro"));
        const std::vector<MacroStep> steps = {{4, StepAction::Press, 20},
                                              {4, StepAction::Release, 0}};
        const std::array macros{MacroRecord::make(u"Hello", MacroMode::Once, 1, steps),
                                MacroRecord::make(u"World", MacroMode::Once, 1, steps)};
        ASSERT_TRUE(writeMacroFile(en / "macro" / "Demo.dat", macros, 2));
    }

    std::filesystem::path config() const { return m_folder.path() / "config.ini"; }

    // Runs the program on the folder; its exit status, standard output and standard error.
    int run(const std::string& arguments, std::string& out, std::string& err) {
        const auto outPath = m_folder.path() / "out.txt";
        const auto errPath = m_folder.path() / "err.txt";
        // XDG_CONFIG_HOME points into the folder, so autostart writes its entry there. The
        // arguments go in unquoted, so callers quote values themselves. Output and errors go to
        // files that are read back once the process ends.
        const std::string command = "XDG_CONFIG_HOME='" + (m_folder.path() / "xdg").string() +
                                    "' " + VEL_CTL_PATH + " --data-dir '" +
                                    m_folder.path().string() + "' " + arguments + " >" +
                                    outPath.string() + " 2>" + errPath.string();
        const int status = std::system(command.c_str());
        out = readFile(outPath);
        err = readFile(errPath);
        // A process ended by a signal has no exit status and is reported as -1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Runs show and returns its output. A failing exit is recorded on the test, but the output is
    // still returned, so the caller's own check also reports.
    std::string show() {
        std::string out;
        std::string err;
        EXPECT_EQ(run("show", out, err), kExitOk) << err;
        return out;
    }

    TempFolder m_folder;
};

// Substring test used by every check on printed or stored text.
bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST_F(CtlSetTest, EachKeyReachesShowAndTheFileOrIsRefusedWithNothingWritten) {
    struct Case {
        const char* assignment;
        const char* shown;  // a line show prints after it, or the message of a refusal
        const char* stored; // the line config.ini holds after it; null for a refusal
    };
    // Worked examples: step 12 shows as 4000 dpi, and 8000 dpi is stored as step 17. Macro codes
    // start at 256 within Demo, so 256 is Hello. Level 3 is refused because DPI_SET_EN3=0.
    // button.3 is refused because KeyNum=3 gives buttons 0-2.
    const Case cases[] = {
        {"dpi.1.step=12", "dpi.1.step=12\ndpi.1.dpi=4000\n", "DPI_SET1=12\r\n"},
        {"dpi.3.dpi=8000", "dpi.3.step=17\n", "DPI_SET3=17\r\n"},
        {"dpi.level=2", "dpi.level=2\n", "DPI_LEVEL=2\r\n"},
        {"dpi.2.enabled=0", "dpi.2.enabled=0\n", "DPI_SET_EN2=0\r\n"},
        {"dpi.3.enabled=1", "dpi.3.enabled=1\n", "DPI_SET_EN3=1\r\n"},
        {"lighting=1", "lighting=1\n", "LED_STATUS=1\r\n"},
        {"pointer_speed=7", "pointer_speed=7\n", "DPI_SPEED=7\r\n"},
        {"wheel_speed=3", "wheel_speed=3\n", "WHEEL_SPEED=3\r\n"},
        {"fire_time=120", "fire_time=120\n", "FIRE_TIME=120\r\n"},
        {"report_rate=1", "report_rate=1\n", "USB_SPEED=1\r\n"},
        {"wheel_status=1", "wheel_status=1\n", "WHEEL_STATUS=1\r\n"},
        {"macro_stop_mode=1", "macro_stop_mode=1\n", "MACRO_MODE2=1\r\n"},
        {"button.1=29", "button.1.code=29\nbutton.1.name=Play/Pause\n", "K1=29\r\n"},
        {"button.1=Oynat/Duraklat", "button.1.code=29\n", "K1=29\r\n"},
        {"button.2=macro:Demo/World", "button.2.code=257\nbutton.2.name=World\n", "K2=257\r\n"},
        // Codes above 255 are the macro codes functions prints: taken where the macro exists.
        {"button.1=256", "button.1.code=256\nbutton.1.name=Hello\n", "K1=256\r\n"},
        {"button.1=258", "the code of an existing macro (256 and above", nullptr},
        {"pointer_speed=11", "pointer_speed takes 1-10", nullptr},
        {"fire_time=301", "fire_time takes 0-300", nullptr},
        {"dpi.1.step=18", "dpi.1.step takes 0-17", nullptr},
        {"dpi.level=3", "level 3 is switched off", nullptr},
        {"lighting=4", "lighting takes 0-3", nullptr},
        {"button.3=2", "the buttons are button.0 to button.2", nullptr},
        {"button.1=macro:Demo/Nothing", "button.1 takes a fixed function code", nullptr},
        {"button.1=7709", "button.1 takes a fixed function code", nullptr},
        {"colour=1", "unknown setting colour", nullptr},
    };
    // SetUp has just written kConfig, so this is the byte image that every refusal must leave
    // untouched.
    const std::string original = readFile(config());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.assignment);
        // Each case starts from kConfig again, so no case sees the previous case's change.
        std::ofstream(config(), std::ios::binary) << kConfig;
        std::string out;
        std::string err;
        // Single quotes keep the shell from splitting or expanding button names that contain
        // slashes or spaces.
        const int status = run(std::string("set '") + c.assignment + "'", out, err);
        if (c.stored == nullptr) {
            // A refusal needs three things: the usage exit, the specific message plus the
            // nothing-written note, and an unchanged file.
            EXPECT_EQ(status, kExitUsage);
            EXPECT_TRUE(has(err, c.shown)) << err;
            EXPECT_TRUE(has(err, "nothing was written")) << err;
            EXPECT_EQ(readFile(config()), original);
            continue;
        }
        EXPECT_EQ(status, kExitOk) << err;
        EXPECT_TRUE(has(show(), c.shown));
        const std::string stored = readFile(config());
        // The search starts at [Config1], so lines in [KEYNUM], [KEYMAP] and [Init] are not
        // matched.
        const auto section = stored.find("[Config1]");
        EXPECT_NE(stored.find(c.stored, section), std::string::npos) << stored;
        // set on its own neither changes the current profile nor writes the [Config6] section.
        EXPECT_TRUE(has(stored, "CurConfig=1\r\n"));
        EXPECT_FALSE(has(stored, "[Config6]")) << "set without --apply sends nothing";
    }
}

TEST_F(CtlSetTest, SeveralValuesAreCheckedBeforeAnyIsWritten) {
    const std::string original = readFile(config());
    std::string out;
    std::string err;
    // pointer_speed=3 is valid but wheel_speed=0 is not, so neither value is written and the file
    // keeps its original bytes.
    EXPECT_EQ(run("set pointer_speed=3 wheel_speed=0", out, err), kExitUsage);
    EXPECT_TRUE(has(err, "wheel_speed=0: wheel_speed takes 1-10")) << err;
    EXPECT_EQ(readFile(config()), original);

    // --profile 2 writes into [Config2], while show still reads profile 1.
    EXPECT_EQ(run("set --profile 2 pointer_speed=3 wheel_speed=4", out, err), kExitOk) << err;
    const std::string stored = readFile(config());
    // The button lines of [Config2] stay directly after its header, in their original order.
    EXPECT_TRUE(has(stored, "[Config2]\r\nK0=1\r\nK1=29\r\nK2=3\r\n"));
    EXPECT_NE(stored.find("DPI_SPEED=3\r\n", stored.find("[Config2]")), std::string::npos);
    EXPECT_TRUE(has(show(), "profile=1\n")) << "--profile leaves the current profile";
    // Profile 1 keeps its own DPI_SPEED=5.
    EXPECT_TRUE(has(show(), "pointer_speed=5\n"));

    // Each of these is refused: profile numbers 6 and 0, a --profile with no number, an unknown
    // option, and no assignments at all.
    for (const char* bad : {"--profile 6 lighting=1", "--profile 0 lighting=1", "--profile",
                            "--bogus lighting=1", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(run(std::string("set ") + bad, out, err), kExitUsage);
    }
}

TEST_F(CtlSetTest, TheLeftButtonStaysOnOneButton) {
    std::string out;
    std::string err;
    // Setting button.0 to a macro takes function 1 off it. The program moves function 1 to button
    // 1, reports the move on standard error and still exits OK.
    EXPECT_EQ(run("set button.0=macro:Demo/Hello", out, err), kExitOk);
    EXPECT_TRUE(has(err, "button.1 takes the left button (function 1)")) << err;
    const std::string shown = show();
    EXPECT_TRUE(has(shown, "button.0.code=256\nbutton.0.name=Hello\n")) << shown;
    EXPECT_TRUE(has(shown, "button.1.code=1\n")) << shown;

    // Now only button 1 carries it; the last button cannot take it away from itself.
    EXPECT_EQ(run("set button.1=2 button.2=1", out, err), kExitOk) << err;
    const std::string before = readFile(config());
    // button.2=3 would leave no button with function 1, so it is refused and the file stays byte
    // for byte as before.
    EXPECT_EQ(run("set button.2=3", out, err), kExitUsage);
    EXPECT_TRUE(has(err, "last button keeps the left button")) << err;
    EXPECT_EQ(readFile(config()), before);
}

TEST_F(CtlSetTest, ApplySendsTheProfileToTheSimulatedMouse) {
    const auto trace = m_folder.path() / "trace.txt";
    std::string out;
    std::string err;
    ASSERT_EQ(run("--simulate --trace '" + trace.string() + "' set --apply pointer_speed=3 " +
                      "fire_time=80",
                  out, err),
              kExitOk)
        << err;
    // The trace holds the bytes sent to the simulated mouse and the desktop commands run.
    const std::string sent = readFile(trace);
    // Fire interval 80 ms in units of 8 ms, and pointer speed 3 on the desktop scale.
    EXPECT_TRUE(has(sent, "> 07 12 00 0a")) << sent;
    // Speed 3 is expected as 6, just as profile 1's speed 5 is expected as 10 in the profile and
    // reset tests below.
    EXPECT_TRUE(has(sent, "system pointer-speed 6\n")) << sent;
    const std::string stored = readFile(config());
    EXPECT_TRUE(has(stored, "[Config6]")) << "the apply writes the snapshot";

    // --apply with another profile makes it the current one.
    ASSERT_EQ(run("--simulate set --profile 2 --apply lighting=2", out, err), kExitOk) << err;
    const std::string shown = show();
    EXPECT_TRUE(has(shown, "profile=2\n")) << shown;
    EXPECT_TRUE(has(shown, "lighting=2\n")) << shown;
    // Profile 2's own DPI_SPEED=9 appears, so show now reads [Config2].
    EXPECT_TRUE(has(shown, "pointer_speed=9\n")) << shown;
}

TEST_F(CtlSetTest, ProfileSwitchesAndRecordsTheCurrentProfile) {
    std::string out;
    std::string err;
    // --no-apply switches the recorded profile without sending anything, so no [Config6] section
    // appears.
    ASSERT_EQ(run("profile 2 --no-apply", out, err), kExitOk) << err;
    EXPECT_TRUE(has(show(), "profile=2\nlanguage=1\n"));
    EXPECT_FALSE(has(readFile(config()), "[Config6]"));

    const auto trace = m_folder.path() / "trace.txt";
    ASSERT_EQ(run("--simulate --trace '" + trace.string() + "' profile 1", out, err), kExitOk)
        << err;
    EXPECT_TRUE(has(show(), "profile=1\n"));
    // Profile 1's DPI_SPEED=5 is sent as desktop pointer speed 10.
    EXPECT_TRUE(has(readFile(trace), "system pointer-speed 10\n"));
    // Profile 6, a missing number, and two numbers are each refused.
    EXPECT_EQ(run("profile 6", out, err), kExitUsage);
    EXPECT_EQ(run("profile", out, err), kExitUsage);
    EXPECT_EQ(run("profile 1 2", out, err), kExitUsage);
}

TEST_F(CtlSetTest, FunctionsListsNamesThenMacrosInTheFormSetTakes) {
    std::string out;
    std::string err;
    ASSERT_EQ(run("functions", out, err), kExitOk) << err;
    // Language 1 reads names from INI_EN's skin_main_en.ini in file order, then lists each macro
    // of Demo with its code, starting at 256.
    EXPECT_EQ(out, "1=Left click\n2=Right click\n29=Play/Pause\n256=macro:Demo/Hello\n"
                   "257=macro:Demo/World\n");
}

// Without the main skin file the fixed names are unknown: an error naming the file, not a list
// of macros alone.
TEST_F(CtlSetTest, FunctionsWithoutAReadableMainSkinFileFailsNamingIt) {
    const auto skin = m_folder.path() / "skins" / "INI_EN" / "skin_main_en.ini";
    struct Row {
        const char* name;
        bool folder;
        const char* why;
    };
    for (const Row& row : {Row{"missing", false, " does not exist"},
                           Row{"a folder", true, " is a folder, not a file"}}) {
        SCOPED_TRACE(row.name);
        // remove_all clears either the file or the folder left by the previous row.
        std::filesystem::remove_all(skin);
        if (row.folder) {
            std::filesystem::create_directory(skin);
        }
        std::string out;
        std::string err;
        EXPECT_EQ(run("functions", out, err), kExitFailure);
        // The failure comes with empty standard output, so no list made only of macros is printed.
        EXPECT_EQ(out, "");
        EXPECT_TRUE(has(err, "Cannot read the skin file: " + skin.string() + row.why)) << err;
    }
}

TEST_F(CtlSetTest, LanguageImportExportAndResetRunTheWindowsOperations) {
    std::string out;
    std::string err;
    ASSERT_EQ(run("language tr", out, err), kExitOk) << err;
    // tr selects language 0, stored as VER_SEL=0; en gives 1; de is refused.
    EXPECT_TRUE(has(show(), "language=0\n"));
    EXPECT_TRUE(has(readFile(config()), "VER_SEL=0\r\n"));
    ASSERT_EQ(run("language en", out, err), kExitOk) << err;
    EXPECT_TRUE(has(show(), "language=1\n"));
    EXPECT_EQ(run("language de", out, err), kExitUsage);

    const auto exported = m_folder.path() / "exported.ini";
    // Export copies config.ini byte for byte.
    ASSERT_EQ(run("export-settings '" + exported.string() + "'", out, err), kExitOk) << err;
    const std::string before = readFile(config());
    EXPECT_EQ(readFile(exported), before);

    const auto other = m_folder.path() / "other.ini";
    std::ofstream(other, std::ios::binary) << "[Init]\r\nCurConfig=1\r\nVER_SEL=1\r\n"
                                              "[Config1]\r\nDPI_SPEED=9\r\n";
    // Import replaces config.ini with the file's bytes and keeps the replaced file as
    // config_backup.ini.
    ASSERT_EQ(run("import-settings '" + other.string() + "'", out, err), kExitOk) << err;
    EXPECT_EQ(readFile(config()), readFile(other));
    EXPECT_EQ(readFile(m_folder.path() / "config_backup.ini"), before);
    // A missing file fails with a message and leaves config.ini as the previous import made it.
    EXPECT_EQ(run("import-settings '" + (m_folder.path() / "missing.ini").string() + "'", out, err),
              kExitFailure);
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(readFile(config()), readFile(other)) << "a failed import replaces nothing";
    // A 50,000,000-byte file, made by resizing an empty one, is over the 4 MiB limit of 4,194,304
    // bytes. Neither config.ini nor the backup from the earlier import may change.
    const auto huge = m_folder.path() / "huge.ini";
    std::ofstream(huge, std::ios::binary).flush();
    std::filesystem::resize_file(huge, 50'000'000);
    EXPECT_EQ(run("import-settings '" + huge.string() + "'", out, err), kExitFailure);
    EXPECT_EQ(err, "vel-tamsel-ctl: The settings could not be imported: a file larger than 4 MiB "
                   "is not a settings file; config.ini is unchanged: " +
                       huge.string() + "\n");
    EXPECT_EQ(readFile(config()), readFile(other));
    EXPECT_EQ(readFile(m_folder.path() / "config_backup.ini"), before);
    // export-settings needs a path.
    EXPECT_EQ(run("export-settings", out, err), kExitUsage);

    // Back to the test's file, then the factory settings: profile 1 from the built-in values.
    std::ofstream(config(), std::ios::binary) << kConfig;
    // These values differ from the built-in ones, so the reset is visible in show.
    ASSERT_EQ(run("set pointer_speed=9 lighting=3", out, err), kExitOk) << err;
    const auto trace = m_folder.path() / "trace.txt";
    // With the simulated mouse, the reset is also sent, including desktop pointer speed 10.
    ASSERT_EQ(run("--simulate --trace '" + trace.string() + "' reset", out, err), kExitOk) << err;
    const std::string shown = show();
    EXPECT_TRUE(has(shown, "pointer_speed=5\n")) << shown;
    EXPECT_TRUE(has(shown, "lighting=0\n")) << shown;
    EXPECT_TRUE(has(readFile(trace), "system pointer-speed 10\n"));

    // Without a mouse the file is reset and the command says nothing was sent.
    ASSERT_EQ(run("set pointer_speed=9", out, err), kExitOk) << err;
    // Without --simulate, no mouse is expected here. The file is still reset to pointer_speed 5,
    // but the exit code reports the missing mouse.
    EXPECT_EQ(run("reset", out, err), kExitNoMouse);
    EXPECT_TRUE(has(err, "nothing was sent")) << err;
    EXPECT_TRUE(has(show(), "pointer_speed=5\n"));
}

TEST_F(CtlSetTest, AutostartWritesAndRemovesTheEntry) {
    // The entry is created under the folder's xdg directory because run sets XDG_CONFIG_HOME; it
    // starts the program with --hidden.
    const auto entry = m_folder.path() / "xdg" / "autostart" / "vel-tamsel.desktop";
    std::string out;
    std::string err;
    ASSERT_EQ(run("autostart on", out, err), kExitOk) << err;
    const std::string text = readFile(entry);
    EXPECT_TRUE(has(text, "vel-tamsel --hidden\n")) << text;
    // With no argument, autostart prints its state.
    ASSERT_EQ(run("autostart", out, err), kExitOk);
    EXPECT_EQ(out, "autostart=on\n");
    ASSERT_EQ(run("autostart off", out, err), kExitOk) << err;
    EXPECT_FALSE(std::filesystem::exists(entry));
    ASSERT_EQ(run("autostart off", out, err), kExitOk) << "off twice is still off";
    ASSERT_EQ(run("autostart", out, err), kExitOk);
    EXPECT_EQ(out, "autostart=off\n");
    // Only on and off are accepted.
    EXPECT_EQ(run("autostart maybe", out, err), kExitUsage);
}

} // namespace
} // namespace vel
