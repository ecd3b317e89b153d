#include "core/engine/host_program_commands.h"

#include "core/settings/ini_file.h"

namespace vel {

HostProgramCommands HostProgramCommands::read(const IniFile& config) {
    HostProgramCommands commands;
    commands.calculator = config.readString(kSection, kCalculatorKey, kMaxUnits);
    commands.terminal = config.readString(kSection, kTerminalKey, kMaxUnits);
    return commands;
}

} // namespace vel
