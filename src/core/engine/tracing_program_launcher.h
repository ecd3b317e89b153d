// Writes every program start to the trace ("launch calculator"), then hands it to the real
// launcher if there is one.
#pragma once

#include "core/device/trace_writer.h"
#include "core/engine/program_launcher.h"

namespace vel {

class TracingProgramLauncher final : public ProgramLauncher {
public:
    TracingProgramLauncher(TraceWriter& trace, ProgramLauncher* inner)
        : m_trace(trace), m_inner(inner) {}

    void launch(HostProgram program) override {
        m_trace.launch(program == HostProgram::Calculator ? "calculator" : "terminal");
        if (m_inner != nullptr) {
            m_inner->launch(program);
        }
    }

private:
    TraceWriter& m_trace;
    ProgramLauncher* m_inner;
};

} // namespace vel
