/*
 * Chooses a calculator and a terminal at construction, either the given program or the first of a
 * short list found on PATH, and starts them detached with posix_spawnp. The pid of each started
 * child is kept. Every launch and the destructor reap, without waiting, the children that have
 * exited, so none stays a zombie. A mutex guards the pid list, since launch may be called from
 * more than one thread.
 */
#include "platform/linux/program_launcher_posix.h"

#include <algorithm>
#include <array>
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

std::string programOrDefault(std::string program, const std::vector<std::string>& defaults) {
    if (!program.empty()) {
        return program;
    }
    const char* path = std::getenv("PATH"); // NOLINT(concurrency-mt-unsafe)
    // An unset PATH finds nothing, so the program stays empty and launch does nothing for it.
    return ProgramLauncherPosix::firstInstalled(defaults, path != nullptr ? path : "");
}

} // namespace

ProgramLauncherPosix::ProgramLauncherPosix(std::string calculator, std::string terminal)
    : m_calculator(programOrDefault(std::move(calculator), kCalculators)),
      m_terminal(programOrDefault(std::move(terminal), kTerminals)) {}

ProgramLauncherPosix::~ProgramLauncherPosix() {
    reapFinished();
}

const std::string& ProgramLauncherPosix::program(HostProgram program) const {
    return program == HostProgram::Calculator ? m_calculator : m_terminal;
}

std::string ProgramLauncherPosix::firstInstalled(const std::vector<std::string>& names,
                                                 const std::string& path) {
    // Names are tried in list order, each in every folder, so an earlier name in a later folder
    // beats a later name in the first folder. The name is returned, not the full path, and
    // posix_spawnp searches PATH again.
    for (const auto& name : names) {
        std::size_t begin = 0;
        // With "<=", an empty PATH or one ending in ':' still runs one last pass, and it finds an
        // empty entry. For "/usr/bin::/bin" and xterm, /usr/bin/xterm is checked, the empty entry
        // is skipped, then /bin/xterm.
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
    const std::string& name = this->program(program);
    if (name.empty()) {
        return;
    }
    // Only the program's own name: nothing from a data file becomes an argument.
    std::array<char*, 2> argv = {const_cast<char*>(name.c_str()), nullptr};

    // The program outlives us: its own session (a Ctrl+C in our terminal does not reach it),
    // no signal blocked and default signal handling, whatever the calling thread had.
    posix_spawnattr_t attributes;
    // Without the attributes nothing is started and nothing is recorded.
    if (posix_spawnattr_init(&attributes) != 0) {
        return;
    }
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigfillset(&defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // The mask and the default handlers apply only because their flags are set here.
    posix_spawnattr_setflags(
        &attributes,
        static_cast<short>(POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF));
    pid_t child = 0;
    const int failed =
        posix_spawnp(&child, name.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    // A failed spawn leaves no child to reap.
    if (failed == 0) {
        std::lock_guard lock(m_childrenMutex);
        m_children.push_back(child);
    }
}

void ProgramLauncherPosix::reapFinished() {
    std::lock_guard lock(m_childrenMutex);
    std::erase_if(m_children, [](pid_t child) {
        int status = 0;
        // Non-zero means the child exited (its pid) or waitpid failed (-1); either way it is
        // dropped. Zero keeps a running child.
        return ::waitpid(child, &status, WNOHANG) != 0;
    });
}

} // namespace vel::platform
