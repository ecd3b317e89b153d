// The mouse's input report of a button event: byte 0 the report ID, byte 1 0xF0 + the
// mouse's number of the button, byte 2 0x80 for a release (anything else is a press; for a
// DPI button it carries the new DPI level).
#pragma once

#include <cstdint>

namespace vel::button_event_report {

inline constexpr std::uint8_t kReportId = 0x06;
inline constexpr std::uint8_t kButtonEventBase = 0xF0;
inline constexpr std::uint8_t kReleased = 0x80;

} // namespace vel::button_event_report
