// The fixed-size macro record shared by the files, the editor, the recorder and the player:
// 1064 bytes in the layout of the macro files, little-endian.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/macros/macro_step.h"

namespace vel {

class MacroRecord {
public:
    static constexpr std::size_t kSize = 1064;
    static constexpr std::size_t kNameBytes = 40;
    // UTF-16 units of a name; the 20th unit is the terminating NUL.
    static constexpr std::size_t kMaxNameUnits = 19;
    static constexpr std::size_t kStepSlots = 255;

    static constexpr std::size_t kModeOffset = 40;
    static constexpr std::size_t kRepeatOffset = 41;
    static constexpr std::size_t kStepCountOffset = 43;
    static constexpr std::size_t kKeyOffset = 44;    // key of step s at 44 + 2s, action at 45 + 2s
    static constexpr std::size_t kDelayOffset = 554; // delay of step s at 554 + 2s

    MacroRecord() = default;

    // A record named name, with the given mode and repeat count, holding steps (at most 255).
    static MacroRecord make(std::u16string_view name, MacroMode mode, std::uint16_t repeatCount,
                            std::span<const MacroStep> steps);

    // The name up to its first NUL, at most 19 units.
    std::u16string name() const;
    // Clears bytes 0-39 and stores at most 19 units of name.
    void setName(std::u16string_view name);

    MacroMode mode() const noexcept { return static_cast<MacroMode>(m_bytes[kModeOffset]); }
    void setMode(MacroMode mode) noexcept {
        m_bytes[kModeOffset] = static_cast<std::uint8_t>(mode);
    }
    // Mode byte tested as the player does.
    bool playsWhileHeld() const noexcept { return (m_bytes[kModeOffset] & 2U) != 0; }

    std::uint16_t repeatCount() const noexcept { return read16(kRepeatOffset); }
    void setRepeatCount(std::uint16_t count) noexcept { write16(kRepeatOffset, count); }

    std::uint8_t stepCount() const noexcept { return m_bytes[kStepCountOffset]; }
    void setStepCount(std::uint8_t count) noexcept { m_bytes[kStepCountOffset] = count; }

    // Step slots 0-254; a slot outside that range reads as 0 and ignores writes.
    std::uint8_t key(std::size_t step) const noexcept;
    StepAction action(std::size_t step) const noexcept;
    std::uint16_t delay(std::size_t step) const noexcept;
    MacroStep step(std::size_t step) const noexcept;
    void setKey(std::size_t step, std::uint8_t key) noexcept;
    void setAction(std::size_t step, StepAction action) noexcept;
    void setDelay(std::size_t step, std::uint16_t delay) noexcept;
    void setStep(std::size_t step, const MacroStep& value) noexcept;

    void clear() noexcept { m_bytes.fill(0); }

    const std::array<std::uint8_t, kSize>& bytes() const noexcept { return m_bytes; }
    std::array<std::uint8_t, kSize>& bytes() noexcept { return m_bytes; }

    friend bool operator==(const MacroRecord&, const MacroRecord&) = default;

private:
    std::uint16_t read16(std::size_t offset) const noexcept {
        return static_cast<std::uint16_t>(m_bytes[offset] | (m_bytes[offset + 1] << 8));
    }
    void write16(std::size_t offset, std::uint16_t value) noexcept {
        m_bytes[offset] = static_cast<std::uint8_t>(value & 0xFFU);
        m_bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
    }

    std::array<std::uint8_t, kSize> m_bytes{};
};

static_assert(sizeof(MacroRecord) == MacroRecord::kSize);

} // namespace vel
