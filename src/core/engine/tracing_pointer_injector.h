// Writes every pointer move to the trace ("move +10 +0"), then hands it to the real injector
// if there is one (none with the simulated mouse: it does not act on the desktop).
#pragma once

#include "core/device/trace_writer.h"
#include "core/engine/pointer_injector.h"

namespace vel {

class TracingPointerInjector final : public PointerInjector {
public:
    TracingPointerInjector(TraceWriter& trace, PointerInjector* inner)
        : m_trace(trace), m_inner(inner) {}

    void moveRelative(int dx, int dy) override {
        m_trace.move(dx, dy);
        if (m_inner != nullptr) {
            m_inner->moveRelative(dx, dy);
        }
    }

private:
    TraceWriter& m_trace;
    PointerInjector* m_inner;
};

} // namespace vel
