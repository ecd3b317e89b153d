// The Turkish Windows code page: what a Windows program writes into an INI file without a
// BOM. Settings files from Windows users arrive in it and go back in it.
#pragma once

#include <string>
#include <string_view>

namespace vel {

// Every byte has a character: the five bytes the code page leaves open map to the control
// characters of the same value, so a file reads and writes back byte for byte.
std::u16string windows1254ToUtf16(std::string_view bytes);

// A character the code page cannot hold becomes "?", as the Windows conversion does.
std::string utf16ToWindows1254(std::u16string_view text);

// True when bytes are well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool isValidUtf8(std::string_view bytes);

} // namespace vel
