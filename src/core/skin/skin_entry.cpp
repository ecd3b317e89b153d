/*
 * Splits a skin value at its commas into seven text fields, and reads such a value from an ini
 * file by its decimal key.
 */
#include "core/skin/skin_entry.h"

#include "core/settings/ini_file.h"
#include "core/settings/text.h"

#include <algorithm>

namespace vel {

SkinEntryFields splitSkinValue(std::u16string_view value) {
    SkinEntryFields out;
    const auto commas = std::count(value.begin(), value.end(), u',');
    out.tooManyCommas = commas > 6;
    // Without a comma the whole value is field 0 and the six other fields stay empty.
    if (commas == 0) {
        out.fields[0] = std::u16string(value);
        return out;
    }
    std::size_t start = 0;
    for (std::size_t k = 0; k < 6; ++k) {
        const std::size_t comma = value.find(u',', start);
        if (comma == std::u16string_view::npos) {
            // Fewer than six commas: this field runs to the end, the later ones stay empty.
            out.fields[k] = std::u16string(value.substr(start));
            return out;
        }
        out.fields[k] = std::u16string(value.substr(start, comma - start));
        start = comma + 1;
        // After the sixth comma the rest of the value, with any further commas, becomes field 6;
        // this is how a value with too many commas is still parsed.
        if (k == 5) {
            out.fields[6] = std::u16string(value.substr(start));
        }
    }
    return out;
}

SkinEntryFields readSkinEntry(const IniFile& file, std::u16string_view section,
                              std::int32_t entry) {
    return splitSkinValue(file.readString(section, formatDecimal(entry), kSkinValueMaxUnits));
}

} // namespace vel
