// Translation of key bytes between HID keyboard usages (memory, device) and Windows
// virtual-key codes (macro files), for the keyboard layout of the language in force:
// 1 English, 0 Turkish (any other non-zero value behaves as English).
#pragma once

#include <cstdint>

namespace vel {

std::uint8_t hidToVirtualKey(std::uint8_t usage, int language) noexcept;
std::uint8_t virtualKeyToHid(std::uint8_t virtualKey, int language) noexcept;

// The file byte of a move step's distance. The reader applies virtualKeyToHid to every step,
// moves included, and the two translations are not inverse (120 would be written as 120 and
// read back as 66), so a distance is written as a byte that reads back as that distance
// wherever one exists: hidToVirtualKey(distance) when it reads back, else preferably a byte
// that reads back the same in both layouts. A distance no byte carries is written as
// hidToVirtualKey(distance).
std::uint8_t moveDistanceToFileByte(std::uint8_t distance, int language) noexcept;

// Whether some file byte reads back as distance in the layout of language.
bool isCarriableMoveDistance(std::uint8_t distance, int language) noexcept;

// The carriable distance nearest to distance (the smaller one on a tie); values outside
// 0-255 are first clamped to that range. The editor stores this, so what the step list shows
// is what the file keeps.
std::uint8_t nearestCarriableMoveDistance(std::int64_t distance, int language) noexcept;

} // namespace vel
