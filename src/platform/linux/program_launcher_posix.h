// Starts the calculator and the terminal with posix_spawnp: the command is split into words and
// run directly, never through a shell.
#pragma once

#include "core/engine/program_launcher.h"

#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vel::platform {

class ProgramLauncherPosix final : public ProgramLauncher {
public:
    // An empty command picks the first installed program of a short list of common ones.
    ProgramLauncherPosix(std::string calculatorCommand, std::string terminalCommand);
    ~ProgramLauncherPosix() override;

    ProgramLauncherPosix(const ProgramLauncherPosix&) = delete;
    ProgramLauncherPosix& operator=(const ProgramLauncherPosix&) = delete;

    void launch(HostProgram program) override;

    const std::vector<std::string>& command(HostProgram program) const;

    // Words of a command line: blanks separate, double quotes keep blanks inside a word.
    static std::vector<std::string> splitCommand(const std::string& command);
    // The first name that is an executable file in one of the folders of `path` (PATH syntax).
    static std::string firstInstalled(const std::vector<std::string>& names,
                                      const std::string& path);

private:
    void reapFinished();

    std::vector<std::string> m_calculator;
    std::vector<std::string> m_terminal;
    std::mutex m_childrenMutex;
    std::vector<pid_t> m_children;
};

} // namespace vel::platform
