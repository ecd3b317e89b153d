// Starts the two programs that button functions 39 and 40 open on the host.
#pragma once

namespace vel {

enum class HostProgram { Calculator, Terminal };

class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;

    // Fire and forget: a program that cannot be started is ignored.
    virtual void launch(HostProgram program) = 0;
};

} // namespace vel
