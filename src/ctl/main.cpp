// vel-tamsel-ctl: the command-line companion of the driver. It finds the data folder the
// window would use, loads the same state, and runs one command on it.
#include "core/driver/data_folder.h"
#include "core/driver/driver.h"
#include "ctl/ctl_command.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

using vel::CtlOptions;

void printHelp(std::FILE* out) {
    std::fputs("usage: vel-tamsel-ctl [OPTIONS] COMMAND [ARGS]\n"
               "\n"
               "Options:\n"
               "  --data-dir DIR   use DIR as the data folder (config.ini, skins, macros);\n"
               "                   default: the program's folder when config.ini lies there,\n"
               "                   else $XDG_DATA_HOME/vel-tamsel (~/.local/share/vel-tamsel),\n"
               "                   filled from the installed factory data on first use\n"
               "  --simulate       use the simulated mouse instead of a real one\n"
               "  --trace FILE|-   write one line per report and host action to FILE or stdout\n"
               "  --help           show this help\n"
               "  --version        show the version\n"
               "\n"
               "Commands:\n",
               out);
    for (const auto& command : vel::ctlCommands()) {
        std::string left = command.name;
        if (*command.usage != '\0') {
            left += ' ';
            left += command.usage;
        }
        std::fprintf(out, "  %-16s %s\n", left.c_str(), command.summary);
    }
    std::fputs("\n"
               "show prints one key=value line each, in this order: profile, language, title,\n"
               "buttons, then per button i (from 0) button.i.map, button.i.code, button.i.name,\n"
               "then dpi.level, per DPI level j (0-3) dpi.j.step, dpi.j.dpi, dpi.j.enabled,\n"
               "then lighting, pointer_speed, wheel_speed, fire_time, report_rate,\n"
               "wheel_status, macro_stop_mode.\n"
               "\n"
               "Exit status: 0 success, 1 failure, 2 no mouse found, 64 usage error.\n",
               out);
}

// Takes a global option at args[i] (advancing i past its value); false when args[i] is no
// global option. A usage error leaves a message in error.
bool takeOption(const std::vector<std::string>& args, std::size_t& i, CtlOptions& options,
                std::string& error) {
    const std::string_view arg = args[i];
    const auto value = [&](std::string_view name) -> std::optional<std::string> {
        if (arg.size() > name.size() && arg.substr(0, name.size()) == name &&
            arg[name.size()] == '=') {
            return std::string(arg.substr(name.size() + 1));
        }
        if (i + 1 >= args.size()) {
            error = std::string(name) + " needs a value";
            return std::nullopt;
        }
        return args[++i];
    };
    const auto is = [&](std::string_view name) {
        return arg == name || (arg.substr(0, name.size()) == name && arg.size() > name.size() &&
                               arg[name.size()] == '=');
    };
    if (is("--data-dir")) {
        if (const auto dir = value("--data-dir")) {
            if (dir->empty()) {
                error = "--data-dir needs a folder";
            }
            options.dataDir = *dir;
        }
        return true;
    }
    if (is("--trace")) {
        if (const auto target = value("--trace")) {
            if (target->empty()) {
                error = "--trace needs a file name or -";
            }
            options.trace = *target;
        }
        return true;
    }
    if (arg == "--simulate") {
        options.simulate = true;
        return true;
    }
    if (arg == "--help" || arg == "-h") {
        options.help = true;
        return true;
    }
    if (arg == "--version") {
        options.version = true;
        return true;
    }
    return false;
}

std::filesystem::path executableFolder(const char* argv0) {
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error && argv0 != nullptr && std::strchr(argv0, '/') != nullptr) {
        self = std::filesystem::absolute(argv0, error);
    }
    return error ? std::filesystem::path() : self.parent_path();
}

std::filesystem::path environmentPath(const char* name) {
    // Read once at start, before any thread exists.
    const char* value = std::getenv(name); // NOLINT(concurrency-mt-unsafe)
    return value != nullptr ? std::filesystem::path(value) : std::filesystem::path();
}

int usageError(const std::string& message) {
    std::fprintf(stderr, "vel-tamsel-ctl: %s (try --help)\n", message.c_str());
    return vel::kExitUsage;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    CtlOptions options;
    std::string commandName;
    std::vector<std::string> commandArgs;
    std::string error;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (takeOption(args, i, options, error)) {
            if (!error.empty()) {
                return usageError(error);
            }
            continue;
        }
        if (commandName.empty()) {
            if (args[i].starts_with("-")) {
                return usageError("unknown option " + args[i]);
            }
            commandName = args[i];
        } else {
            commandArgs.push_back(args[i]);
        }
    }
    if (options.help) {
        printHelp(stdout);
        return vel::kExitOk;
    }
    if (options.version) {
        std::printf("vel-tamsel-ctl %s\n", VEL_VERSION);
        return vel::kExitOk;
    }
    if (commandName.empty()) {
        return usageError("no command given");
    }
    const vel::CtlCommand* command = nullptr;
    for (const auto& candidate : vel::ctlCommands()) {
        if (commandName == candidate.name) {
            command = &candidate;
        }
    }
    if (command == nullptr) {
        return usageError("unknown command " + commandName);
    }

    if (!command->usesDataFolder) {
        vel::Driver driver({});
        vel::CtlContext context{driver, options, std::move(commandArgs), stdout, stderr};
        return command->run(context);
    }

    vel::DataFolderInputs inputs;
    inputs.dataDirOption = options.dataDir;
    inputs.executableFolder = executableFolder(argc > 0 ? argv[0] : nullptr);
    inputs.xdgDataHome = environmentPath("XDG_DATA_HOME");
    inputs.home = environmentPath("HOME");
    inputs.factoryFolder = VEL_FACTORY_DATA_DIR;
    const auto dataFolder = vel::resolveDataFolder(inputs);
    if (!dataFolder.error.empty()) {
        std::fprintf(stderr, "vel-tamsel-ctl: %s\n", dataFolder.error.c_str());
        return vel::kExitFailure;
    }

    vel::Driver driver(dataFolder.folder);
    driver.loadStartupState();
    vel::CtlContext context{driver, options, std::move(commandArgs), stdout, stderr};
    return command->run(context);
}
