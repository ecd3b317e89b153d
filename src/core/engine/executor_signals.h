// The flags the device event reader and the function executor share. Every field is one atomic
// value; the reader writes pressedCode and pressedLevel before it sets functionPending, so the
// executor that sees functionPending == 1 sees the press that set it.
#pragma once

#include <atomic>
#include <cstdint>

namespace vel {

struct ExecutorSignals {
    // 1 while a press waits for, or is being served by, the executor. Reader sets, executor clears.
    std::atomic<int> functionPending{0};
    // 1 when the executor is to stop the macro it plays. Reader sets, executor clears.
    std::atomic<int> stopRequest{0};
    // 1 after a press, 0 after a release; flipped by every event without a button number.
    std::atomic<int> pressToggle{0};
    // Byte 1 of the press that set functionPending (0xF0 + device button number).
    std::atomic<std::uint8_t> pressedCode{0};
    // Byte 2 of that press (the new active DPI level for DPI functions).
    std::atomic<std::uint8_t> pressedLevel{0};
    // Index of the button the executor serves or last looked at.
    std::atomic<int> currentButton{0};
};

} // namespace vel
