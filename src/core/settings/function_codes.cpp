/*
 * Translates a button's function code into what the mouse or host acts on: the byte sent to the
 * device, the consumer usage of a media key, the built-in macro slot, or the group and index
 * packed into a macro reference. Each function is a range, equality or bit test on the code alone,
 * and codes outside a function's range give 0 or -1.
 */
#include "core/settings/function_codes.h"

#include <array>

namespace vel {

namespace {

constexpr std::int32_t kLastDirectFunction = 6;
constexpr std::int32_t kFirstShiftedFunction = 11;
constexpr std::int32_t kLastShiftedFunction = 17;
// Codes 11-17 are the mouse's functions 7-13.
constexpr std::int32_t kShiftedFunctionOffset = 4;

// HID Consumer page usages of codes 21-30.
constexpr std::array<std::uint16_t, 10> kMediaUsages{
    0x0223, // AC Home
    0x0183, // AL Consumer Control Configuration
    0x018A, // AL Email Reader
    0x00E9, // Volume Increment
    0x00EA, // Volume Decrement
    0x00B6, // Scan Previous Track
    0x00B5, // Scan Next Track
    0x00E2, // Mute
    0x00CD, // Play/Pause
    0x0192, // AL Calculator
};

constexpr int kMacroGroupShift = 8;
constexpr std::int32_t kMacroIndexMask = 0xFF;

} // namespace

std::uint8_t deviceFunctionCode(std::int32_t code) noexcept {
    if (code >= 0 && code <= kLastDirectFunction) {
        return static_cast<std::uint8_t>(code);
    }
    // Codes 11-17 are sent as 7-13: code 14 is sent as 10, while codes 7-10 fall through to 0.
    if (code >= kFirstShiftedFunction && code <= kLastShiftedFunction) {
        return static_cast<std::uint8_t>(code - kShiftedFunctionOffset);
    }
    return 0;
}

bool isDpiFunction(std::int32_t code) noexcept {
    return code == kFunctionDpi || code == kFunctionDpiUp || code == kFunctionDpiDown;
}

bool isReportRateFunction(std::int32_t code) noexcept {
    return code == kFunctionReportRate;
}

std::uint16_t mediaUsage(std::int32_t code) noexcept {
    if (code < kFirstMediaFunction || code > kLastMediaFunction) {
        return 0;
    }
    // The table covers 21-30 exactly: code 25 reads index 4, Volume Decrement.
    return kMediaUsages[static_cast<std::size_t>(code - kFirstMediaFunction)];
}

int builtinMacroSlot(std::int32_t code) noexcept {
    if (code < kFirstBuiltinMacroFunction || code > kLastBuiltinMacroFunction) {
        return -1;
    }
    return code - kFirstBuiltinMacroFunction;
}

bool isMacroReference(std::int32_t code) noexcept {
    return code >= kFirstMacroFunction;
}

// The shift drops the low eight bits: code 770 (3 × 256 + 2) gives group 3 and index 2.
int macroGroupNumber(std::int32_t code) noexcept {
    return code >> kMacroGroupShift;
}

int macroIndexInGroup(std::int32_t code) noexcept {
    return code & kMacroIndexMask;
}

// Inverse of the two functions above only while macroIndex stays within 0-255; a larger index
// carries into the group bits.
std::int32_t macroReference(int groupNumber, int macroIndex) noexcept {
    return (groupNumber << kMacroGroupShift) + macroIndex;
}

} // namespace vel
