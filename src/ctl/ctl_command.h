// The commands of vel-tamsel-ctl: one table row and one source file per command.
#pragma once

#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace vel {

class Driver;

// Exit codes shared by every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitNoMouse = 2;
inline constexpr int kExitUsage = 64;

struct CtlOptions {
    std::filesystem::path dataDir; // empty: resolved from the program folder or the user folder
    bool simulate = false;
    std::string trace; // a file name, "-" for standard output, empty for no trace
    bool help = false;
    bool version = false;
    // The installed factory data, whose neighbours are the desktops' focus trackers.
    std::filesystem::path factoryFolder;
};

struct CtlContext {
    Driver& driver;
    const CtlOptions& options;
    std::vector<std::string> args; // what follows the command name
    std::FILE* out;
    std::FILE* err;
};

struct CtlCommand {
    const char* name;
    const char* usage;   // the command's arguments, for --help
    const char* summary; // one line for --help
    int (*run)(CtlContext& context);
    // False for commands that touch no data folder: it is then neither looked for nor made.
    bool usesDataFolder = true;
    // False for a command that loads the state of a start itself (Driver::loadStartupState),
    // so that it can take the settings file's lock before it reads the file.
    bool loadsState = true;
};

// Every command, in the order --help lists them.
std::span<const CtlCommand> ctlCommands();

// The command on the data folder, as one operation: the state a start loads (unless the command
// loads it), then the command, with each data file parsed once however many of its keys are read.
int runOnDataFolder(const CtlCommand& command, const std::filesystem::path& dataFolder,
                    const CtlOptions& options, std::vector<std::string> args, std::FILE* out,
                    std::FILE* err);

int runShow(CtlContext& context);
int runApply(CtlContext& context);
int runRun(CtlContext& context);
int runPress(CtlContext& context);
int runMacros(CtlContext& context);
int runMacro(CtlContext& context);
int runExportGroup(CtlContext& context);
int runImportGroup(CtlContext& context);
int runSet(CtlContext& context);
int runProfile(CtlContext& context);
int runFunctions(CtlContext& context);
int runAutostart(CtlContext& context);
int runLanguage(CtlContext& context);
int runReset(CtlContext& context);
int runImportSettings(CtlContext& context);
int runExportSettings(CtlContext& context);
int runAppProfile(CtlContext& context);

} // namespace vel
