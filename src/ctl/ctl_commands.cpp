#include "ctl/ctl_command.h"

#include <array>

namespace vel {

namespace {
constexpr std::array kCommands{
    CtlCommand{"show", "", "print the loaded settings as key=value lines", &runShow},
    CtlCommand{"apply", "", "send the current profile to the mouse and the desktop", &runApply},
    CtlCommand{"macros", "", "print the macro groups and their macros (group.G=, macro.G.M=)",
               &runMacros},
    CtlCommand{"macro", "G M", "print the step list of macro M of group G (from 0)", &runMacro},
    CtlCommand{"export-group", "G FILE", "write the macros of group G to FILE", &runExportGroup},
    CtlCommand{"import-group", "FILE", "add FILE (NAME.dat) as the macro group NAME",
               &runImportGroup},
};
} // namespace

std::span<const CtlCommand> ctlCommands() {
    return kCommands;
}

} // namespace vel
