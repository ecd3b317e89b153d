// Starts the calculator and the terminal with posix_spawnp: one program, by name on PATH or by
// absolute path, without arguments and never through a shell.
#pragma once

#include "core/engine/program_launcher.h"

#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vel::platform {

class ProgramLauncherPosix final : public ProgramLauncher {
public:
    // Each a program as HostProgramCommands accepts it; empty picks the first installed of a
    // short list of common ones.
    ProgramLauncherPosix(std::string calculator, std::string terminal);
    ~ProgramLauncherPosix() override;

    ProgramLauncherPosix(const ProgramLauncherPosix&) = delete;
    ProgramLauncherPosix& operator=(const ProgramLauncherPosix&) = delete;

    void launch(HostProgram program) override;

    // The program started for program; empty when none is installed.
    const std::string& program(HostProgram program) const;

    // The first name that is an executable file in one of the folders of `path` (PATH syntax).
    static std::string firstInstalled(const std::vector<std::string>& names,
                                      const std::string& path);

private:
    void reapFinished();

    std::string m_calculator;
    std::string m_terminal;
    std::mutex m_childrenMutex;
    std::vector<pid_t> m_children;
};

} // namespace vel::platform
