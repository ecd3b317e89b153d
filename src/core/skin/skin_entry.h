// The one reader of skin definition values: "text,x,y,width,height,caption,rest", exactly
// six commas.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vel {

class IniFile;

// Skin values are read with a 260-unit buffer.
inline constexpr std::size_t kSkinValueMaxUnits = 259;

struct SkinEntryFields {
    std::array<std::u16string, 7> fields;
    // More than six commas: the window shows its malformed-entry message once, then uses the
    // entry as parsed.
    bool tooManyCommas = false;
};

// Splits one value. Fewer than six commas leave the fields after the last comma empty; the
// value is never read past its end.
SkinEntryFields splitSkinValue(std::u16string_view value);

// Reads key `entry` (decimal) of `section`. The caller has checked that the file exists.
SkinEntryFields readSkinEntry(const IniFile& file, std::u16string_view section, std::int32_t entry);

} // namespace vel
