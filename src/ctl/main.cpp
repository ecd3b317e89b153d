// vel-tamsel-ctl: the command-line companion of the driver. It finds the data folder the
// window would use, loads the same state, and runs one command on it.
#include "core/driver/data_folder.h"
#include "core/driver/driver.h"
#include "core/settings/ini_read_scope.h"
#include "ctl/ctl_command.h"
#include "help/program_help.h"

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

// Writes text from column indent on, broken at blanks before column width; the first line
// continues what the caller printed up to column indent.
void printWrapped(std::FILE* out, std::size_t indent, std::string_view text,
                  std::size_t width = 79) {
    // column tracks the output column; lineStart keeps the first word of each line from causing a
    // break or getting a leading blank, so a word longer than the width gets a line of its own and
    // is never split.
    std::size_t column = indent;
    bool lineStart = true;
    while (!text.empty()) {
        const auto blank = text.find(' ');
        const auto word = text.substr(0, blank);
        // Example: at column 70 with a width of 79, a 9-letter word needs 70 + 1 + 9 = 80 > 79, so
        // it moves to a new line indented by indent blanks.
        if (!lineStart && column + 1 + word.size() > width) {
            std::fprintf(out, "\n%*s", static_cast<int>(indent), "");
            column = indent;
            lineStart = true;
        }
        if (!lineStart) {
            std::fputc(' ', out);
            ++column;
        }
        std::fwrite(word.data(), 1, word.size(), out);
        column += word.size();
        lineStart = false;
        // With no blank left, this was the last word; the view becomes empty and the loop ends.
        text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    }
    std::fputc('\n', out);
}

// "  %-16s " takes 2 + 16 + 1 = 19 columns, which is why the option summaries are wrapped with an
// indent of 19.
void printHelp(std::FILE* out) {
    std::fprintf(out, "usage: vel-tamsel-ctl %s\n\nOptions:\n", vel::help::kCtlSynopsis);
    for (const auto& option : vel::help::kCtlOptions) {
        std::string left = "--";
        left += option.name;
        // An empty field is "", not null, so testing the first character is enough; e.g. data-dir
        // becomes "--data-dir DIR" and help becomes "--help, -h".
        if (*option.value != '\0') {
            left += ' ';
            left += option.value;
        }
        if (*option.shortName != '\0') {
            left += ", -";
            left += option.shortName;
        }
        std::fprintf(out, "  %-16s ", left.c_str());
        printWrapped(out, 19, option.summary);
    }
    std::fputs("\nCommands:\n", out);
    for (const auto& command : vel::ctlCommands()) {
        std::string left = command.name;
        if (*command.usage != '\0') {
            left += ' ';
            left += command.usage;
        }
        std::fprintf(out, "  %-16s %s\n", left.c_str(), command.summary);
    }
    std::fputc('\n', out);
    printWrapped(out, 0, vel::help::kCtlShowKeys);
    std::string status = "Exit status:";
    // Comparing the entry's address with the table start tells the first row from the others,
    // giving "Exit status: 0 success, 1 failure, 2 no mouse found, 64 usage error."
    for (const auto& exit : vel::help::kCtlExitCodes) {
        status += (&exit == vel::help::kCtlExitCodes.data() ? " " : ", ") +
                  std::to_string(exit.code) + ' ' + exit.meaning;
    }
    std::fputc('\n', out);
    printWrapped(out, 0, status + '.');
}

// Takes a global option at args[i] (advancing i past its value); false when args[i] is no
// global option. A usage error leaves a message in error.
bool takeOption(const std::vector<std::string>& args, std::size_t& i, CtlOptions& options,
                std::string& error) {
    // Both "--name=value" and "--name value" are accepted; in the second form the value lambda
    // moves i past the value it takes.
    const std::string_view arg = args[i];
    const auto value = [&](std::string_view name) -> std::optional<std::string> {
        if (arg.size() > name.size() && arg.substr(0, name.size()) == name &&
            arg[name.size()] == '=') {
            return std::string(arg.substr(name.size() + 1));
        }
        // A missing value sets error and gives nullopt; takeOption still returns true, and main
        // then stops with a usage error.
        if (i + 1 >= args.size()) {
            error = std::string(name) + " needs a value";
            return std::nullopt;
        }
        return args[++i];
    };
    // Matches only the bare name or the name followed by '=', so "--data-directory" is not taken
    // as --data-dir.
    const auto is = [&](std::string_view name) {
        return arg == name || (arg.substr(0, name.size()) == name && arg.size() > name.size() &&
                               arg[name.size()] == '=');
    };
    if (is("--data-dir")) {
        if (const auto dir = value("--data-dir")) {
            // An empty value, as in "--data-dir=", leaves an error, and main returns before the
            // empty folder is used.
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
    // Switches must match exactly; "--simulate=1" is not taken here, and before the command it is
    // reported as an unknown option.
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

// Prefers /proc/self/exe; argv0 is used only when it holds a slash, since a bare name gives no
// folder; on failure the result is an empty path.
std::filesystem::path executableFolder(const char* argv0) {
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error && argv0 != nullptr && std::strchr(argv0, '/') != nullptr) {
        self = std::filesystem::absolute(argv0, error);
    }
    return error ? std::filesystem::path() : self.parent_path();
}

// An unset variable gives an empty path.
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

// Global options are taken anywhere on the line, even after the command; the first other word is
// the command and later words are its arguments, so "--json" must come after "show".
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
    // help and version are acted on only after the whole line has been parsed, so a usage error
    // anywhere still comes first; help wins over version and over any command.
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

    // Commands that need no data folder run with a Driver built from an empty initializer and no
    // folder lookup, so they work even when no data folder can be resolved.
    if (!command->usesDataFolder) {
        vel::Driver driver({});
        vel::CtlContext context{driver, options, std::move(commandArgs), stdout, stderr};
        return command->run(context);
    }

    // One operation from the look at the data folder to the end of the command: each data
    // file is read once.
    const vel::IniReadScope operation;
    vel::DataFolderInputs inputs;
    inputs.dataDirOption = options.dataDir;
    inputs.executableFolder = executableFolder(argc > 0 ? argv[0] : nullptr);
    inputs.xdgDataHome = environmentPath("XDG_DATA_HOME");
    inputs.home = environmentPath("HOME");
    inputs.factoryFolder = vel::installedFactoryFolder(
        inputs.executableFolder, VEL_FACTORY_DATA_FROM_BIN, VEL_FACTORY_DATA_DIR);
    // The factory folder is copied into options so that the command also knows where the installed
    // data lies.
    options.factoryFolder = inputs.factoryFolder;
    const auto dataFolder = vel::resolveDataFolder(inputs);
    // A folder that cannot be resolved is a failure (exit 1), not a usage error.
    if (!dataFolder.error.empty()) {
        std::fprintf(stderr, "vel-tamsel-ctl: %s\n", dataFolder.error.c_str());
        return vel::kExitFailure;
    }

    return vel::runOnDataFolder(*command, dataFolder.folder, options, std::move(commandArgs),
                                stdout, stderr);
}
