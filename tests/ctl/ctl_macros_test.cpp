/*
 * Runs the built vel-tamsel-ctl program as a child process on throwaway data folders and checks
 * its printed output and exit status for the macro commands. The fixture fills the first folder
 * with two groups (Games with two macros, Office with one) and gives the second an empty group
 * list. Each run sends both output streams to out.txt in the first folder and reads it back. The
 * tests list groups and step lists, check refusals of bad arguments, and round-trip a group
 * through export and import into the second folder.
 */
#include "core/macros/macro_file.h"
#include "core/macros/macro_groups.h"
#include "core/settings/ini_file.h"
#include "core/settings/text.h"
#include "ctl/ctl_command.h"

#include "../core/settings/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace vel {
namespace {

// Reads the whole file as raw bytes; a missing file gives an empty string, because the failed
// stream copies nothing.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A data folder in English with the given groups in skins/INI_EN/macro.
void makeDataFolder(
    const std::filesystem::path& root,
    const std::vector<std::pair<std::u16string, std::vector<MacroRecord>>>& groups) {
    std::ofstream(root / "config.ini", std::ios::binary)
        << "[Init]\r\nCurConfig=1\r\nVER_SEL=1\r\n";
    const auto folder = root / "skins" / "INI_EN" / "macro";
    std::filesystem::create_directories(folder);
    IniFile list(folder / "macroGrp.ini");
    // The count is written first; group g then gets its name under the decimal key g and its
    // macros in a file named after the group.
    list.writeInt(kGroupCountSection, kGroupCountKey, static_cast<std::int64_t>(groups.size()));
    for (std::size_t g = 0; g < groups.size(); ++g) {
        list.writeString(kGroupNameSection, formatDecimal(static_cast<std::int64_t>(g)),
                         groups[g].first);
        ASSERT_TRUE(writeMacroFile(folder / std::filesystem::path(groups[g].first + u".dat"),
                                   groups[g].second, 1));
    }
}

class CtlMacrosTest : public ::testing::Test {
protected:
    void SetUp() override {
        const MacroStep fire[] = {{4, StepAction::Press, 120},
                                  {4, StepAction::Release, 30},
                                  {10, StepAction::MoveLeft, 15},
                                  {240, StepAction::Press, 30}};
        makeDataFolder(m_first.path(),
                       {{u"Games",
                         {MacroRecord::make(u"Fire", MacroMode::RepeatCount, 3, fire),
                          MacroRecord::make(u"Jump", MacroMode::Once, 1, {})}},
                        {u"Office", {MacroRecord::make(u"Copy", MacroMode::Once, 1, {})}}});
        // With zero groups here, the first import lands at index 0.
        makeDataFolder(m_second.path(), {});
    }

    // The line goes through the shell, so quoting inside arguments reaches the program as the
    // shell reads it. Each run overwrites out.txt. The result is -1 when the program did not exit
    // normally.
    int run(const std::filesystem::path& data, const std::string& arguments, std::string& output) {
        const auto outPath = m_first.path() / "out.txt";
        const std::string command = std::string(VEL_CTL_PATH) + " --data-dir " + data.string() +
                                    " " + arguments + " >" + outPath.string() + " 2>&1";
        const int status = std::system(command.c_str());
        output = fileText(outPath);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    TempFolder m_first;
    TempFolder m_second;
};

TEST_F(CtlMacrosTest, MacrosAndStepLists) {
    std::string output;
    EXPECT_EQ(run(m_first.path(), "macros", output), kExitOk);
    EXPECT_EQ(output, "group.0=Games\nmacro.0.0=Fire\nmacro.0.1=Jump\n"
                      "group.1=Office\nmacro.1.0=Copy\n");
    EXPECT_EQ(run(m_first.path(), "macro 0 0", output), kExitOk);
    // Each step prints on its own line, followed by its delay; the last step's delay (30 ms) is
    // not printed.
    EXPECT_EQ(output, "A\n 120ms\nA\n 30ms\n[X-]10\n 15ms\nL-KEY\n");
    EXPECT_EQ(run(m_first.path(), "macro 0 1", output), kExitOk);
    // Jump has no steps, so its list is empty and the run still succeeds.
    EXPECT_EQ(output, "");

    struct Case {
        std::string arguments;
        int status;
        std::string text;
    };
    // Each case checks the status and only that the output contains the text, not the whole
    // output.
    const Case cases[] = {
        {"macro 2 0", kExitFailure, "no group 2"},
        {"macro 1 1", kExitFailure, "no macro 1 in group 1"},
        {"macro 0", kExitUsage, "needs a group and a macro"},
        {"macro x 0", kExitUsage, "decimal"},
        {"macros extra", kExitUsage, "no arguments"},
        {"export-group 5 out.dat", kExitFailure, "no group 5"},
        {"import-group", kExitUsage, "needs a file"},
        {"import-group /nonexistent/X.dat", kExitFailure, "cannot read /nonexistent/X.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(run(m_first.path(), c.arguments, output), c.status);
        EXPECT_NE(output.find(c.text), std::string::npos) << output;
    }
}

TEST_F(CtlMacrosTest, ExportImportExportGivesTheSameBytes) {
    std::string output;
    // The group name comes from the file name, so naming the export Games.dat makes the import
    // list Games.
    const auto exported = m_first.path() / "Games.dat";
    ASSERT_EQ(run(m_first.path(), "export-group 0 " + exported.string(), output), kExitOk)
        << output;
    ASSERT_EQ(run(m_second.path(), "import-group " + exported.string(), output), kExitOk) << output;
    EXPECT_EQ(output, "group.0=Games\n");
    const auto again = m_second.path() / "again.dat";
    ASSERT_EQ(run(m_second.path(), "export-group 0 " + again.string(), output), kExitOk);
    // A group that went through export and import must export to the very same bytes.
    EXPECT_EQ(fileText(again), fileText(exported));
    EXPECT_EQ(run(m_second.path(), "macros", output), kExitOk);
    EXPECT_EQ(output, "group.0=Games\nmacro.0.0=Fire\nmacro.0.1=Jump\n");

    // A second import of the same file is refused because the group name is taken.
    EXPECT_EQ(run(m_second.path(), "import-group " + exported.string(), output), kExitFailure);
    EXPECT_NE(output.find("Name already in used!"), std::string::npos) << output;

    // The bytes are those of a good export, so only the name can be refused.
    const auto bad = m_first.path() / "a..b.dat";
    std::filesystem::copy_file(exported, bad);
    EXPECT_EQ(run(m_second.path(), "import-group '" + bad.string() + "'", output), kExitFailure);
    EXPECT_NE(output.find("cannot contain"), std::string::npos) << output;
}

} // namespace
} // namespace vel
