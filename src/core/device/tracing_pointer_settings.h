// Wraps the desktop settings and writes each write to the trace ("system pointer-speed 10"),
// for --trace with the real desktop and the recording one alike.
#pragma once

#include "core/device/system_pointer_settings.h"
#include "core/device/trace_writer.h"

namespace vel {

class TracingPointerSettings final : public SystemPointerSettings {
public:
    TracingPointerSettings(SystemPointerSettings& inner, TraceWriter& trace)
        : m_inner(inner), m_trace(trace) {}

    std::optional<std::int32_t> readPointerSpeed() override { return m_inner.readPointerSpeed(); }
    void writePointerSpeed(std::int32_t speed) override {
        m_trace.system("pointer-speed", speed);
        m_inner.writePointerSpeed(speed);
    }
    std::optional<std::int32_t> readWheelLines() override { return m_inner.readWheelLines(); }
    void writeWheelLines(std::int32_t lines) override {
        m_trace.system("wheel-lines", lines);
        m_inner.writeWheelLines(lines);
    }

private:
    SystemPointerSettings& m_inner;
    TraceWriter& m_trace;
};

} // namespace vel
