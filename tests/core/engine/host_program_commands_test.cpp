/*
 * Tests HostProgramCommands. read() takes the calculator and terminal commands from an IniFile and
 * accepts only values that isProgram approves as a single program. Refused values are kept with
 * their key and value, and refusalMessages builds one text per refusal in the language its index
 * selects. The shipped settings name neither program.
 */
#include "core/engine/host_program_commands.h"

#include "core/settings/ini_file.h"

#include "../settings/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vel {
namespace {

TEST(HostProgramCommands, ShippedSettingsLeaveTheChoiceToTheLauncher) {
    // Reads the config.ini shipped under VEL_DATA_DIR, not a test copy.
    const IniFile config(std::filesystem::path(VEL_DATA_DIR) / "config.ini");
    const auto commands = HostProgramCommands::read(config);
    EXPECT_EQ(commands.calculator, u"");
    EXPECT_EQ(commands.terminal, u"");
}

// Per the rows, only a bare name or an absolute path to a file name passes. Blanks, tabs, no-break
// spaces, quotes, control characters, relative paths, dot names, a trailing slash and the empty
// string are all refused.
TEST(HostProgramCommands, AValueIsOneProgramByNameOrAbsolutePath) {
    struct Row {
        std::u16string value;
        bool program;
    };
    const Row rows[] = {
        {u"qalculate-gtk", true},
        {u"/usr/bin/foot", true},
        {u"/opt/Calc Tool/calc", false}, // a blank: it reads as arguments
        {u"/bin/sh -c \"rm -rf ~\"", false},
        {u"xterm\t-e", false},
        {u"calc\u00A0x", false}, // a no-break space
        {u"\"calc\"", false},
        {u"bin/calc", false}, // relative: depends on the current folder
        {u"./calc", false},
        {u".", false},
        {u"..", false},
        {u"/", false},
        {u"/usr/bin/", false},
        {u"calc\nx", false},
        {u"", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.value.begin(), row.value.end()));
        EXPECT_EQ(HostProgramCommands::isProgram(row.value), row.program);
    }
}

TEST(HostProgramCommands, ReadsTheProductKeysAndRefusesCommandLines) {
    TempFolder folder;
    // The keys match regardless of case ("calculator" and "TERMINAL"), and the blanks around a
    // value are trimmed. The quotes around TERMINAL's value are gone in the refused entry, yet the
    // inner spaces still make it a command line.
    std::ofstream(folder.path() / "config.ini")
        << "[Init]\r\nCurConfig=1\r\n[product]\r\ncalculator = qalculate-gtk \r\n"
           "TERMINAL=\"foot --app-id vel\"\r\n";
    const auto commands = HostProgramCommands::read(IniFile(folder.path() / "config.ini"));
    EXPECT_EQ(commands.calculator, u"qalculate-gtk");
    EXPECT_EQ(commands.terminal, u"") << "refused: the built-in choice stays";
    ASSERT_EQ(commands.refused.size(), 1u);
    EXPECT_EQ(commands.refused[0].key, u"TERMINAL");
    EXPECT_EQ(commands.refused[0].value, u"foot --app-id vel");
    // Index 1 yields the English text, and index 0 yields the Turkish text below.
    EXPECT_EQ(commands.refusalMessages(1),
              std::vector<std::u16string>{
                  u"Only a program name or an absolute path, without arguments, is started; the "
                  u"built-in program is used instead of TERMINAL=foot --app-id vel"});
    EXPECT_EQ(commands.refusalMessages(0),
              std::vector<std::u16string>{
                  u"Yalnızca argümansız bir program adı ya da mutlak yol başlatılır; bunun "
                  u"yerine yerleşik program kullanılır: TERMINAL=foot --app-id vel"});
}

} // namespace
} // namespace vel
