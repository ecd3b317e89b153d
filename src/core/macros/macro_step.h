// One step of a macro (key or button press/release, or a relative pointer move) and the
// codes of the play mode and step actions as the macro files store them.
#pragma once

#include <cstdint>

namespace vel {

// Stored in byte 40 of a record. Players test WhileHeld as a bit (mode & 2) and treat any
// other non-zero value as RepeatCount.
enum class MacroMode : std::uint8_t {
    Once = 0,
    RepeatCount = 1,
    WhileHeld = 2,
};

// Stored beside each step's key byte. Every value from kFirstMoveAction up is shown and edited
// as a move distance; every value below it as a key.
enum class StepAction : std::uint8_t {
    None = 0,
    Press = 1,
    Release = 2,
    MoveRight = 0x81,
    MoveLeft = 0x82,
    MoveDown = 0xF1,
    MoveUp = 0xF2,
};

inline constexpr std::uint8_t kFirstMoveAction = 129;

// Key bytes of the three mouse buttons in Press and Release steps.
inline constexpr std::uint8_t kLeftButtonKey = 240;
inline constexpr std::uint8_t kRightButtonKey = 241;
inline constexpr std::uint8_t kMiddleButtonKey = 242;

constexpr bool isMoveAction(StepAction action) noexcept {
    return static_cast<std::uint8_t>(action) >= kFirstMoveAction;
}

// The key byte is a HID keyboard usage or mouse-button code for key actions, a distance
// (0-255) for moves.
struct MacroStep {
    std::uint8_t key = 0;
    StepAction action = StepAction::None;
    std::uint16_t delay = 0;

    friend bool operator==(const MacroStep&, const MacroStep&) = default;
};

} // namespace vel
