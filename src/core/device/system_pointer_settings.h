// The two desktop settings the host applies for the mouse: the pointer speed on the Windows
// scale 1..20 (10 is the desktop's middle) and the wheel scroll lines. A read that fails
// means the desktop has no such setting, and the caller then skips the write.
#pragma once

#include <cstdint>
#include <optional>

namespace vel {

class SystemPointerSettings {
public:
    virtual ~SystemPointerSettings() = default;

    virtual std::optional<std::int32_t> readPointerSpeed() = 0;
    // Stored in the user's profile, and the running desktop follows it.
    virtual void writePointerSpeed(std::int32_t speed) = 0;

    virtual std::optional<std::int32_t> readWheelLines() = 0;
    virtual void writeWheelLines(std::int32_t lines) = 0;
};

} // namespace vel
