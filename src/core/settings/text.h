// UTF-16 is the text of the core; these convert at the edges and parse numbers the way the
// stored files expect (decimal, C wide-string-to-integer rule).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vel {

// Invalid sequences become U+FFFD; nothing is dropped silently.
std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

// Latin-1 / ASCII literal helper for building keys such as "K" + 3.
std::u16string asciiToUtf16(std::string_view ascii);

// Leading blanks, an optional sign, digits up to the first other character; saturates at the
// 32-bit limits; empty or non-numeric text gives 0.
std::int32_t parseWtoi(std::u16string_view text);

// "%d" formatting.
std::u16string formatDecimal(std::int64_t value);

// Case-insensitive comparison of names (ASCII letters fold; other units compare exactly,
// which is what the stored section and key names need).
bool equalsIgnoreCase(std::u16string_view a, std::u16string_view b);

} // namespace vel
