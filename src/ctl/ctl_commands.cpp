/*
 * Holds the table of every ctl command and runs one of them on a data folder. ctlCommands hands
 * out the table in its own order for --help. Each row gives a name, an argument pattern, a summary
 * and a runner; its two flags stay at their defaults (uses a data folder, loads state) unless the
 * row sets them. runOnDataFolder builds a Driver on the folder, loads the start state when the row
 * asks for it, and passes the driver, the options and the remaining arguments to the runner.
 */
#include "ctl/ctl_command.h"

#include "core/driver/driver.h"
#include "core/settings/ini_read_scope.h"

#include <array>
#include <utility>

namespace vel {

namespace {
// set passes false for loadsState, so it loads the state itself after taking the settings file's
// lock. autostart passes false for usesDataFolder, so no data folder is looked for or made for it.
constexpr std::array kCommands{
    CtlCommand{"show", "[--json]",
               "print the loaded settings as key=value lines, or as one JSON object", &runShow},
    CtlCommand{"set", "[--profile N] [--apply] KEY=VALUE...",
               "change settings of a profile (default the current one) and save it; --apply "
               "also sends it, making it the current profile",
               &runSet, true, false},
    CtlCommand{"profile", "N [--no-apply]",
               "switch to profile N (1-5) and apply it; --no-apply only records it as current",
               &runProfile},
    CtlCommand{"functions", "",
               "print every function a button can take as CODE=NAME (macros as "
               "macro:GROUP/MACRO)",
               &runFunctions},
    CtlCommand{"language", "en|tr",
               "store the language of the window, its menus and messages (English or Turkish)",
               &runLanguage},
    CtlCommand{"reset", "",
               "rewrite profiles 1-5 with the factory settings and send the current one",
               &runReset},
    CtlCommand{"import-settings", "FILE",
               "replace config.ini by FILE, keeping the old one as config_backup.ini",
               &runImportSettings},
    CtlCommand{"export-settings", "FILE", "copy config.ini to FILE", &runExportSettings},
    CtlCommand{"apply", "", "send the current profile to the mouse and the desktop", &runApply},
    CtlCommand{"run", "", "apply, then play the buttons' macros until SIGINT/SIGTERM or unplug",
               &runRun},
    CtlCommand{"press", "N [--hold MS]",
               "apply, press device button N of the simulated mouse for MS ms (50), wait for "
               "its function",
               &runPress},
    CtlCommand{"macros", "", "print the macro groups and their macros (group.G=, macro.G.M=)",
               &runMacros},
    CtlCommand{"macro", "G M", "print the step list of macro M of group G (from 0)", &runMacro},
    CtlCommand{"export-group", "G FILE", "write the macros of group G to FILE", &runExportGroup},
    CtlCommand{"import-group", "FILE", "add FILE (NAME.dat) as the macro group NAME",
               &runImportGroup},
    CtlCommand{"app-profile", "add APP N | remove APP | list",
               "choose profile N (1-5) while program APP (its X11 class or app id, any case) is "
               "in focus; list prints APP=N lines",
               &runAppProfile},
    CtlCommand{"autostart", "[on|off]",
               "start the window hidden in the tray at login, or not; no argument: show which",
               &runAutostart, false},
};
} // namespace

// The span views the static array, so it stays valid for the whole run of the program.
std::span<const CtlCommand> ctlCommands() {
    return kCommands;
}

int runOnDataFolder(const CtlCommand& command, const std::filesystem::path& dataFolder,
                    const CtlOptions& options, std::vector<std::string> args, std::FILE* out,
                    std::FILE* err) {
    // The scope is built before the Driver and outlives the command's return. Every file read by
    // the start load and by the command therefore falls inside one scope, which parses each data
    // file once.
    const IniReadScope operation;
    Driver driver(dataFolder);
    if (command.loadsState) {
        driver.loadStartupState();
    }
    // args is moved into the context, so the runner owns the arguments; out and err are passed
    // through as given.
    CtlContext context{driver, options, std::move(args), out, err};
    return command.run(context);
}

} // namespace vel
