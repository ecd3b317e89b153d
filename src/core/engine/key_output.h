// What macro playback and the media functions send back to the mouse, which injects the keys,
// buttons and consumer keys as its own input.
#pragma once

#include <cstdint>

namespace vel {

class KeyOutput {
public:
    virtual ~KeyOutput() = default;

    // code: keyboard usage below 240, 240/241/242 left/right/middle button; action 1 press,
    // 2 release, anything else resends the current state.
    virtual void sendKeyState(std::uint8_t code, std::uint8_t action) = 0;
    // Releases every button and key (waits 10 ms before each of its two reports).
    virtual void releaseAll() = 0;
    // One consumer-control usage of the HID consumer page.
    virtual void sendConsumerUsage(std::uint16_t usage) = 0;
};

} // namespace vel
