// Turns keyboard messages into the steps of a macro while a recording runs: repeat
// suppression, the step, press and held-key limits, and the delays measured between events.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "core/macros/macro_record.h"

namespace vel {

enum class KeyMessage : std::uint8_t {
    KeyDown,
    KeyUp,
    SystemKeyDown,
    SystemKeyUp,
};

// Milliseconds since midnight UTC of the system clock.
std::uint32_t utcTimeOfDayMilliseconds();

class MacroRecorder {
public:
    using TimeOfDayClock = std::function<std::uint32_t()>;

    static constexpr std::uint32_t kMaxSteps = 216;
    static constexpr std::uint32_t kMaxPresses = 108;
    static constexpr std::size_t kMaxHeldKeys = 9;
    static constexpr std::uint16_t kLastStepDelay = 30;
    static constexpr std::uint32_t kDayMilliseconds = 86400000;
    static constexpr std::uint16_t kMaxDelay = 65535;

    enum class Result {
        Ignored,
        Recorded,
        // The step limit is reached: nothing was recorded and the limit message is due.
        LimitReached,
    };

    explicit MacroRecorder(TimeOfDayClock clock = utcTimeOfDayMilliseconds);

    bool recording() const noexcept { return m_recording; }
    std::size_t recordedMacro() const noexcept { return m_recordedMacro; }
    std::uint32_t recordedSteps() const noexcept { return m_recordedSteps; }
    std::uint32_t pressCount() const noexcept { return m_pressCount; }
    std::uint32_t releaseCount() const noexcept { return m_releaseCount; }

    // Starts recording into record (slot macro of its table): the record is cleared and gets
    // name, mode Once and repeat count 1.
    void start(std::size_t macro, MacroRecord& record, std::u16string_view name);

    // One keyboard message. A Recorded result added step recordedSteps() - 1.
    Result record(KeyMessage kind, std::uint8_t virtualKey, MacroRecord& record, int language);

    // Ends the recording and stores the recorded step count in record.
    void stop(MacroRecord& record);

    // Milliseconds since the last call, by the time of day: a midnight in between adds a day,
    // intervals above 65535 ms give 65535.
    std::uint16_t elapsedSinceLastEvent();

private:
    bool m_recording = false;
    std::size_t m_recordedMacro = 0;
    std::uint32_t m_recordedSteps = 0;
    std::array<std::uint8_t, kMaxHeldKeys> m_pressedKeys{};
    std::size_t m_pressedCount = 0;
    bool m_hasLastMessage = false;
    KeyMessage m_lastKind = KeyMessage::KeyDown;
    std::uint8_t m_lastKey = 0;
    std::uint32_t m_previousEventTime = 0;
    std::uint32_t m_pressCount = 0;
    std::uint32_t m_releaseCount = 0;
    TimeOfDayClock m_clock;
};

} // namespace vel
