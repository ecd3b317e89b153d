// The virtual key of a key by its position on the keyboard, whatever layout the desktop uses:
// the X keycode (the kernel's evdev code + 8, as X servers and Wayland compositors with xkb
// number keys) gives the HID usage of that position, and the virtual key stored is the one
// that the language in force translates back to that usage, so a recorded or captured key
// plays as the key that was pressed.
#pragma once

#include <cstdint>

#include "core/macros/macro_recorder.h"

namespace vel {

// 0 for a keycode without a virtual key in that language.
std::uint8_t virtualKeyFromKeycode(std::uint32_t keycode, int language) noexcept;

// The HID usage a recorded or captured keycode becomes (0 for none).
std::uint8_t usageFromKeycode(std::uint32_t keycode, int language) noexcept;

// The message a key event gives: the system forms while Alt is held, for Alt itself and for F10.
KeyMessage keyMessageFor(bool pressed, std::uint8_t virtualKey, bool altHeld) noexcept;

} // namespace vel
