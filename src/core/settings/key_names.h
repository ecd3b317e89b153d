// Names of the key codes that macro steps and the key capture dialog show: HID keyboard
// usages and the three mouse-button codes 240-242.
#pragma once

#include <cstdint>
#include <string>

namespace vel {

// language non-zero: the first table; 0: the second (Turkish keyboard layout). The mouse
// buttons have English names only when language is exactly 1.
std::u16string keyName(std::uint8_t usage, int language);

} // namespace vel
