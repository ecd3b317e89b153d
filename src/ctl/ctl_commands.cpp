#include "ctl/ctl_command.h"

#include <array>

namespace vel {

namespace {
constexpr std::array kCommands{
    CtlCommand{"show", "", "print the loaded settings as key=value lines", &runShow},
};
} // namespace

std::span<const CtlCommand> ctlCommands() {
    return kCommands;
}

} // namespace vel
