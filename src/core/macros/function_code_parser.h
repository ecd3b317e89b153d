// Reads the function a user names for a button: a FunctionCode in decimal, the display name
// of a fixed function in any of the given languages, or "macro:GROUP/MACRO" with the group and
// macro by name (or by their index from 0, as the macro lists number them).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/macros/macro_groups.h"
#include "core/settings/function_names.h"

namespace vel {

inline constexpr std::string_view kMacroFunctionPrefix = "macro:";

class FunctionCodeParser {
public:
    // Both are read at every parse and must outlive the parser.
    FunctionCodeParser(std::span<const FunctionNames> names, const MacroGroups& groups);

    // Nullopt when the text names no fixed function (0-255) and no existing macro.
    std::optional<std::int32_t> parse(std::string_view text) const;

private:
    std::span<const FunctionNames> m_names;
    const MacroGroups& m_groups;

    std::optional<std::int32_t> macroCode(std::string_view groupAndMacro) const;
    bool existingMacro(int groupIndex, int macroIndex) const;
};

} // namespace vel
