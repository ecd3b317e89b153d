// The Windows virtual-key code of a key by its position: X keycodes (the kernel's evdev code
// + 8, as X servers and Wayland compositors with xkb number keys), US key positions. The
// recorder and the key capture dialog take what a Windows keyboard hook would have given.
#pragma once

#include <cstdint>

#include "core/macros/macro_recorder.h"

namespace vel {

// 0 for a keycode without a virtual key.
std::uint8_t virtualKeyFromKeycode(std::uint32_t keycode) noexcept;

// The message a key event gives: the system forms while Alt is held, for Alt itself and for F10.
KeyMessage keyMessageFor(bool pressed, std::uint8_t virtualKey, bool altHeld) noexcept;

} // namespace vel
