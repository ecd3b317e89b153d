// The launcher of a run that starts nothing: tests, and sessions without a desktop.
#pragma once

#include "core/engine/program_launcher.h"

namespace vel {

class NullProgramLauncher final : public ProgramLauncher {
public:
    void launch(HostProgram /*program*/) override {}
};

} // namespace vel
