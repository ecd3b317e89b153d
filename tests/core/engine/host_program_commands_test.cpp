#include "core/engine/host_program_commands.h"

#include "core/settings/ini_file.h"

#include "../settings/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vel {
namespace {

TEST(HostProgramCommands, ShippedSettingsLeaveTheChoiceToTheLauncher) {
    const IniFile config(std::filesystem::path(VEL_DATA_DIR) / "config.ini");
    const auto commands = HostProgramCommands::read(config);
    EXPECT_EQ(commands.calculator, u"");
    EXPECT_EQ(commands.terminal, u"");
}

TEST(HostProgramCommands, ReadsTheProductKeys) {
    TempFolder folder;
    std::ofstream(folder.path() / "config.ini")
        << "[Init]\r\nCurConfig=1\r\n[product]\r\ncalculator = qalculate-gtk \r\n"
           "TERMINAL=\"foot --app-id vel\"\r\n";
    const auto commands = HostProgramCommands::read(IniFile(folder.path() / "config.ini"));
    EXPECT_EQ(commands.calculator, u"qalculate-gtk");
    EXPECT_EQ(commands.terminal, u"foot --app-id vel");
}

} // namespace
} // namespace vel
