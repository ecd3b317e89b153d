// FunctionCode: the integer assigned to a button. 0-255 are fixed functions; 256 and above
// name a user macro as group number (from 1) times 256 plus the macro's index in the group.
#pragma once

#include <cstdint>

namespace vel {

inline constexpr std::int32_t kFunctionNone = 0;
inline constexpr std::int32_t kFunctionLeftButton = 1;
inline constexpr std::int32_t kFunctionDpi = 6;
inline constexpr std::int32_t kFunctionReportRate = 14;
inline constexpr std::int32_t kFunctionDpiUp = 15;
inline constexpr std::int32_t kFunctionDpiDown = 16;
inline constexpr std::int32_t kFirstMediaFunction = 21;
inline constexpr std::int32_t kLastMediaFunction = 30;
inline constexpr std::int32_t kFirstBuiltinMacroFunction = 31;
inline constexpr std::int32_t kLastBuiltinMacroFunction = 38;
inline constexpr std::int32_t kFunctionCalculator = 39;
inline constexpr std::int32_t kFunctionTerminal = 40;
inline constexpr std::int32_t kLastNamedFunction = 54;
inline constexpr std::int32_t kFirstMacroFunction = 256;

// Groups and macros per group that a macro reference can name.
inline constexpr int kMacroReferenceGroups = 30;
inline constexpr int kMacroReferenceMacros = 30;

// The button function byte the mouse is sent: 1-6 unchanged, 11-17 as code - 4, else 0
// (the host handles the press).
std::uint8_t deviceFunctionCode(std::int32_t code) noexcept;
// Codes that make the host follow the DPI level the mouse reports.
bool isDpiFunction(std::int32_t code) noexcept;
bool isReportRateFunction(std::int32_t code) noexcept;
// The consumer-control usage a media function sends; 0 for every other code.
std::uint16_t mediaUsage(std::int32_t code) noexcept;
// Slot of the built-in macro table a code plays; -1 when the code is no built-in macro.
int builtinMacroSlot(std::int32_t code) noexcept;

bool isMacroReference(std::int32_t code) noexcept;
// The group number counted from 1, and the macro's index in it, of a macro reference.
int macroGroupNumber(std::int32_t code) noexcept;
int macroIndexInGroup(std::int32_t code) noexcept;
std::int32_t macroReference(int groupNumber, int macroIndex) noexcept;

} // namespace vel
