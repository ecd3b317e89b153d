#include "core/macros/keycode_virtual_keys.h"

#include <array>

#include "core/macros/key_translation.h"

namespace vel {
namespace {

constexpr std::uint32_t kEvdevOffset = 8;
constexpr std::uint8_t kVkMenuLeft = 0xA4;
constexpr std::uint8_t kVkMenuRight = 0xA5;
constexpr std::uint8_t kVkF10 = 0x79;

// The HID keyboard usage of a key position (evdev code), and a second usage the kernel turns
// into the same key code, taken when a language's tables cannot carry the first: the ISO key
// left of Enter shares the backslash code, the media keys have a second usage each. Keypad
// Enter falls back to Enter, the only key no table carries.
struct KeyPosition {
    std::uint16_t evdev;
    std::uint8_t usage;
    std::uint8_t alternative;
};

constexpr KeyPosition kPositions[] = {
    {1, 0x29, 0}, // Escape
    {2, 0x1E, 0},      {3, 0x1F, 0},   {4, 0x20, 0},   {5, 0x21, 0},   {6, 0x22, 0},
    {7, 0x23, 0},      {8, 0x24, 0},   {9, 0x25, 0},   {10, 0x26, 0},  {11, 0x27, 0}, // 1-0
    {12, 0x2D, 0},                                                                    // - _
    {13, 0x2E, 0},                                                                    // = +
    {14, 0x2A, 0},                                                                    // Backspace
    {15, 0x2B, 0},                                                                    // Tab
    {16, 0x14, 0},     {17, 0x1A, 0},  {18, 0x08, 0},  {19, 0x15, 0},  {20, 0x17, 0},
    {21, 0x1C, 0},     {22, 0x18, 0},  {23, 0x0C, 0},  {24, 0x12, 0},  {25, 0x13, 0}, // Q-P
    {26, 0x2F, 0},                                                                    // [
    {27, 0x30, 0},                                                                    // ]
    {28, 0x28, 0},                                                                    // Enter
    {29, 0xE0, 0},                                                                    // left Ctrl
    {30, 0x04, 0},     {31, 0x16, 0},  {32, 0x07, 0},  {33, 0x09, 0},  {34, 0x0A, 0},
    {35, 0x0B, 0},     {36, 0x0D, 0},  {37, 0x0E, 0},  {38, 0x0F, 0}, // A-L
    {39, 0x33, 0},                                                    // ;
    {40, 0x34, 0},                                                    // '
    {41, 0x35, 0},                                                    // ` (left of 1)
    {42, 0xE1, 0},                                                    // left Shift
    {43, 0x31, 0x32},                                                 // backslash, ISO # ~
    {44, 0x1D, 0},     {45, 0x1B, 0},  {46, 0x06, 0},  {47, 0x19, 0},  {48, 0x05, 0},
    {49, 0x11, 0},     {50, 0x10, 0}, // Z-M
    {51, 0x36, 0},                    // ,
    {52, 0x37, 0},                    // .
    {53, 0x38, 0},                    // /
    {54, 0xE5, 0},                    // right Shift
    {55, 0x55, 0},                    // keypad *
    {56, 0xE2, 0},                    // left Alt
    {57, 0x2C, 0},                    // Space
    {58, 0x39, 0},                    // Caps Lock
    {59, 0x3A, 0},     {60, 0x3B, 0},  {61, 0x3C, 0},  {62, 0x3D, 0},  {63, 0x3E, 0},
    {64, 0x3F, 0},     {65, 0x40, 0},  {66, 0x41, 0},  {67, 0x42, 0},  {68, 0x43, 0}, // F1-F10
    {69, 0x53, 0},                                                                    // Num Lock
    {70, 0x47, 0},                                                                    // Scroll Lock
    {71, 0x5F, 0},     {72, 0x60, 0},  {73, 0x61, 0}, // keypad 7 8 9
    {74, 0x56, 0},                                    // keypad -
    {75, 0x5C, 0},     {76, 0x5D, 0},  {77, 0x5E, 0}, // keypad 4 5 6
    {78, 0x57, 0},                                    // keypad +
    {79, 0x59, 0},     {80, 0x5A, 0},  {81, 0x5B, 0}, // keypad 1 2 3
    {82, 0x62, 0},                                    // keypad 0
    {83, 0x63, 0},                                    // keypad .
    {86, 0x64, 0},                                    // the ISO key left of Z
    {87, 0x44, 0},     {88, 0x45, 0},                 // F11 F12
    {96, 0x58, 0x28},                                 // keypad Enter
    {97, 0xE4, 0},                                    // right Ctrl
    {98, 0x54, 0},                                    // keypad /
    {99, 0x46, 0},                                    // Print Screen
    {100, 0xE6, 0},                                   // right Alt
    {102, 0x4A, 0},                                   // Home
    {103, 0x52, 0},                                   // Up
    {104, 0x4B, 0},                                   // Page Up
    {105, 0x50, 0},                                   // Left
    {106, 0x4F, 0},                                   // Right
    {107, 0x4D, 0},                                   // End
    {108, 0x51, 0},                                   // Down
    {109, 0x4E, 0},                                   // Page Down
    {110, 0x49, 0},                                   // Insert
    {111, 0x4C, 0},                                   // Delete
    {113, 0x7F, 0xEF},                                // Mute
    {114, 0x81, 0xEE},                                // Volume Down
    {115, 0x80, 0xED},                                // Volume Up
    {119, 0x48, 0},                                   // Pause
    {125, 0xE3, 0},                                   // left Windows
    {126, 0xE7, 0},                                   // right Windows
    {127, 0x65, 0},                                   // Menu
    {163, 0xEB, 0},                                   // next track
    {164, 0xE8, 0},                                   // play/pause
    {165, 0xEA, 0},                                   // previous track
    {166, 0xE9, 0},                                   // stop
    {183, 0x68, 0},    {184, 0x69, 0}, {185, 0x6A, 0}, {186, 0x6B, 0}, {187, 0x6C, 0},
    {188, 0x6D, 0},    {189, 0x6E, 0}, {190, 0x6F, 0}, {191, 0x70, 0}, {192, 0x71, 0},
    {193, 0x72, 0},    {194, 0x73, 0}, // F13-F24
};

constexpr std::size_t kTableSize = 256;

constexpr std::array<KeyPosition, kTableSize> buildTable() {
    std::array<KeyPosition, kTableSize> table{};
    for (const KeyPosition& p : kPositions) {
        table[p.evdev] = p;
    }
    return table;
}

constexpr std::array<KeyPosition, kTableSize> kTable = buildTable();

// The virtual key that language translates back to usage, or 0.
std::uint8_t virtualKeyCarrying(std::uint8_t usage, int language) noexcept {
    if (usage == 0) {
        return 0;
    }
    const std::uint8_t virtualKey = hidToVirtualKey(usage, language);
    return virtualKeyToHid(virtualKey, language) == usage ? virtualKey : std::uint8_t{0};
}

} // namespace

std::uint8_t virtualKeyFromKeycode(std::uint32_t keycode, int language) noexcept {
    if (keycode < kEvdevOffset || keycode - kEvdevOffset >= kTableSize) {
        return 0;
    }
    const KeyPosition& position = kTable[keycode - kEvdevOffset];
    if (const std::uint8_t virtualKey = virtualKeyCarrying(position.usage, language);
        virtualKey != 0) {
        return virtualKey;
    }
    return virtualKeyCarrying(position.alternative, language);
}

std::uint8_t usageFromKeycode(std::uint32_t keycode, int language) noexcept {
    const std::uint8_t virtualKey = virtualKeyFromKeycode(keycode, language);
    return virtualKey == 0 ? std::uint8_t{0} : virtualKeyToHid(virtualKey, language);
}

KeyMessage keyMessageFor(bool pressed, std::uint8_t virtualKey, bool altHeld) noexcept {
    const bool system =
        altHeld || virtualKey == kVkMenuLeft || virtualKey == kVkMenuRight || virtualKey == kVkF10;
    if (pressed) {
        return system ? KeyMessage::SystemKeyDown : KeyMessage::KeyDown;
    }
    return system ? KeyMessage::SystemKeyUp : KeyMessage::KeyUp;
}

} // namespace vel
