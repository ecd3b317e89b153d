/*
 * Reads rectangles from an INI-style skin definition file through IniFile: each key's string value
 * is split on commas, and the four fields after the first comma become x, y, width and height.
 * load collects keys 0 to count − 1 of section BUTTONPOS in order, and entry hands them back by
 * index.
 */
#include "skin_definition.h"

#include "core/settings/ini_file.h"
#include "core/settings/text.h"

#include <array>
#include <cstddef>
#include <string>

namespace vel {

namespace {

constexpr std::size_t kValueUnits = 259;

// Takes the four fields that follow the first comma; text before it is ignored. For
// u"a,10,20,30,40" the fields are 10, 20, 30 and 40. With fewer commas the loop stops at npos and
// the later fields stay empty when parseWtoi reads them.
QRect parseRect(std::u16string_view value) {
    std::array<std::u16string_view, 4> fields{};
    std::size_t start = value.find(u',');
    for (std::size_t k = 0; k < fields.size() && start != std::u16string_view::npos; ++k) {
        const std::size_t end = value.find(u',', start + 1);
        fields[k] =
            value.substr(start + 1, end == std::u16string_view::npos ? std::u16string_view::npos
                                                                     : end - start - 1);
        start = end;
    }
    return {parseWtoi(fields[0]), parseWtoi(fields[1]), parseWtoi(fields[2]), parseWtoi(fields[3])};
}

} // namespace

// Returns nothing only when the file is missing; otherwise exactly count entries, one readRect per
// key.
std::optional<SkinDefinition> SkinDefinition::load(const std::filesystem::path& file, int count) {
    if (!std::filesystem::exists(file)) {
        return std::nullopt;
    }
    SkinDefinition definition;
    for (int n = 0; n < count; ++n) {
        definition.m_entries.push_back(readRect(file, u"BUTTONPOS", n));
    }
    return definition;
}

QRect SkinDefinition::readRect(const std::filesystem::path& file, std::u16string_view section,
                               int key) {
    // Builds a new IniFile on every call, so load does this once per entry.
    const IniFile ini(file);
    return parseRect(ini.readString(section, formatDecimal(key), kValueUnits));
}

// Indexes outside 0 … count() − 1 give a null QRect instead of reading past the vector.
QRect SkinDefinition::entry(int index) const {
    if (index < 0 || index >= count()) {
        return {};
    }
    return m_entries[static_cast<std::size_t>(index)];
}

} // namespace vel
