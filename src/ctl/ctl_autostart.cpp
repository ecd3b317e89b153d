// autostart: start at login on or off, the same entry the window's menu writes; with no
// argument, says whether it is on.
#include "ctl/ctl_command.h"
#include "platform/linux/autostart_entry.h"

#include <string>

namespace vel {

int runAutostart(CtlContext& context) {
    const platform::AutostartEntry entry(platform::AutostartEntry::userConfigHome());
    if (context.args.empty()) {
        std::fprintf(context.out, "autostart=%s\n", entry.enabled() ? "on" : "off");
        return kExitOk;
    }
    const bool on = context.args.size() == 1 && context.args[0] == "on";
    const bool off = context.args.size() == 1 && context.args[0] == "off";
    if (!on && !off) {
        std::fprintf(context.err, "vel-tamsel-ctl: autostart takes on or off (try --help)\n");
        return kExitUsage;
    }
    std::string error;
    const bool done =
        on ? entry.enable(platform::AutostartEntry::windowProgram(), error) : entry.disable(error);
    if (!done) {
        std::fprintf(context.err, "vel-tamsel-ctl: %s\n", error.c_str());
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace vel
