// Desktop settings kept in memory and written to the trace ("system pointer-speed N",
// "system wheel-lines N"): used with the simulated mouse, and by tests, which can make
// either read fail.
#pragma once

#include "core/device/system_pointer_settings.h"
#include "core/device/trace_writer.h"

#include <mutex>
#include <string>
#include <vector>

namespace vel {

class RecordingPointerSettings final : public SystemPointerSettings {
public:
    static constexpr std::int32_t kDesktopPointerSpeed = 10;
    static constexpr std::int32_t kDesktopWheelLines = 3;

    explicit RecordingPointerSettings(TraceWriter* trace = nullptr);

    std::optional<std::int32_t> readPointerSpeed() override;
    void writePointerSpeed(std::int32_t speed) override;
    std::optional<std::int32_t> readWheelLines() override;
    void writeWheelLines(std::int32_t lines) override;

    void setReadable(bool pointerSpeed, bool wheelLines);
    std::int32_t pointerSpeed() const;
    std::int32_t wheelLines() const;
    // "pointer-speed 10", "wheel-lines 3", in the order written.
    std::vector<std::string> writes() const;

private:
    TraceWriter* m_trace;
    mutable std::mutex m_lock;
    std::int32_t m_pointerSpeed = kDesktopPointerSpeed;
    std::int32_t m_wheelLines = kDesktopWheelLines;
    bool m_pointerReadable = true;
    bool m_wheelReadable = true;
    std::vector<std::string> m_writes;
};

} // namespace vel
