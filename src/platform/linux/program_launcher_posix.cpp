#include "platform/linux/program_launcher_posix.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vel::platform {

namespace {

const std::vector<std::string> kCalculators = {"gnome-calculator", "kcalc", "galculator", "xcalc"};
const std::vector<std::string> kTerminals = {"x-terminal-emulator", "gnome-terminal", "konsole",
                                             "xterm"};

std::vector<std::string> commandOrDefault(const std::string& command,
                                          const std::vector<std::string>& defaults) {
    auto words = ProgramLauncherPosix::splitCommand(command);
    if (!words.empty()) {
        return words;
    }
    const char* path = std::getenv("PATH");
    auto found = ProgramLauncherPosix::firstInstalled(defaults, path ? path : "");
    if (found.empty()) {
        return {};
    }
    return {found};
}

} // namespace

ProgramLauncherPosix::ProgramLauncherPosix(std::string calculatorCommand,
                                           std::string terminalCommand)
    : m_calculator(commandOrDefault(calculatorCommand, kCalculators)),
      m_terminal(commandOrDefault(terminalCommand, kTerminals)) {}

ProgramLauncherPosix::~ProgramLauncherPosix() {
    reapFinished();
}

const std::vector<std::string>& ProgramLauncherPosix::command(HostProgram program) const {
    return program == HostProgram::Calculator ? m_calculator : m_terminal;
}

std::vector<std::string> ProgramLauncherPosix::splitCommand(const std::string& command) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (char c : command) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord) {
                words.push_back(std::move(word));
                word.clear();
                inWord = false;
            }
        } else {
            word.push_back(c);
            inWord = true;
        }
    }
    if (inWord) {
        words.push_back(std::move(word));
    }
    return words;
}

std::string ProgramLauncherPosix::firstInstalled(const std::vector<std::string>& names,
                                                 const std::string& path) {
    for (const auto& name : names) {
        std::size_t begin = 0;
        while (begin <= path.size()) {
            auto end = path.find(':', begin);
            if (end == std::string::npos) {
                end = path.size();
            }
            // An empty entry of PATH means the current folder; that is not where a desktop
            // program is looked for.
            if (end > begin) {
                const auto candidate = path.substr(begin, end - begin) + "/" + name;
                if (::access(candidate.c_str(), X_OK) == 0) {
                    return name;
                }
            }
            begin = end + 1;
        }
    }
    return {};
}

void ProgramLauncherPosix::launch(HostProgram program) {
    reapFinished();
    const auto& words = command(program);
    if (words.empty()) {
        return;
    }
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (const auto& word : words) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);

    // The program outlives us: its own session (a Ctrl+C in our terminal does not reach it),
    // no signal blocked and default signal handling, whatever the calling thread had.
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) {
        return;
    }
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigfillset(&defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(
        &attributes,
        static_cast<short>(POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF));
    pid_t child = 0;
    const int failed = posix_spawnp(&child, argv[0], nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (failed == 0) {
        std::lock_guard lock(m_childrenMutex);
        m_children.push_back(child);
    }
}

void ProgramLauncherPosix::reapFinished() {
    std::lock_guard lock(m_childrenMutex);
    std::erase_if(m_children, [](pid_t child) {
        int status = 0;
        return ::waitpid(child, &status, WNOHANG) != 0;
    });
}

} // namespace vel::platform
