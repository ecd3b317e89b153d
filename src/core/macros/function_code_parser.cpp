/*
 * Turns text a user typed into a FunctionCode. A decimal number is accepted if it is a fixed code,
 * or if it decodes to a macro that exists now. Text after "macro:" is resolved first to a group
 * and then to a macro in it. Any other text is matched against every language's function names,
 * ignoring case. The parser keeps only a span and a reference, so names and groups are read fresh
 * at each call.
 */
#include "core/macros/function_code_parser.h"

#include <charconv>
#include <system_error>

#include "core/settings/text.h"

namespace vel {

namespace {

// Every code up to this one is a fixed function and is accepted without any macro check.
constexpr std::int32_t kLastFixedFunction = kFirstMacroFunction - 1;

// Accepts only a whole, non-negative decimal number: "12" gives 12, while "12a", "-1", "+3", "" or
// a value that overflows int give nullopt.
std::optional<int> parseIndex(std::string_view text) {
    int value = 0;
    const auto* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < 0) {
        return std::nullopt;
    }
    return value;
}

} // namespace

FunctionCodeParser::FunctionCodeParser(std::span<const FunctionNames> names,
                                       const MacroGroups& groups)
    : m_names(names), m_groups(groups) {}

bool FunctionCodeParser::existingMacro(int groupIndex, int macroIndex) const {
    // The && chain checks groupIndex against every bound before groupMacroCounts is indexed, so an
    // out-of-range group never reads that array.
    return groupIndex >= 0 && groupIndex < m_groups.groupCount &&
           groupIndex < kMacroReferenceGroups && macroIndex >= 0 &&
           macroIndex < kMacroReferenceMacros &&
           macroIndex < m_groups.groupMacroCounts[static_cast<std::size_t>(groupIndex)];
}

std::optional<std::int32_t> FunctionCodeParser::parse(std::string_view text) const {
    if (text.empty()) {
        return std::nullopt;
    }
    if (text.starts_with(kMacroFunctionPrefix)) {
        return macroCode(text.substr(kMacroFunctionPrefix.size()));
    }
    if (const auto number = parseIndex(text)) {
        if (*number <= kLastFixedFunction) {
            return *number;
        }
        // A number above the fixed range is split into a group number counted from 1 and a macro
        // index, and is accepted only while that macro exists.
        if (existingMacro(macroGroupNumber(*number) - 1, macroIndexInGroup(*number))) {
            return *number;
        }
        return std::nullopt;
    }
    const std::u16string name = utf8ToUtf16(text);
    // Languages are tried in span order and codes from 1 upward, so the first matching name wins
    // and empty entries are skipped.
    for (const auto& names : m_names) {
        for (int code = 1; code <= kLastNamedFunction; ++code) {
            if (!names.entry(code).empty() && equalsIgnoreCase(names.entry(code), name)) {
                return code;
            }
        }
    }
    return std::nullopt;
}

std::optional<std::int32_t> FunctionCodeParser::macroCode(std::string_view groupAndMacro) const {
    // A group name is a file name and never holds a slash; a macro name may.
    const auto slash = groupAndMacro.find('/');
    if (slash == std::string_view::npos) {
        return std::nullopt;
    }
    const std::u16string groupText = utf8ToUtf16(groupAndMacro.substr(0, slash));
    const std::u16string macroText = utf8ToUtf16(groupAndMacro.substr(slash + 1));
    // A name match is tried before an index: a group literally named "2" is taken by name even
    // when it is not group 2, and the same holds for macros below.
    int group = -1;
    for (int g = 0; g < m_groups.groupCount && group < 0; ++g) {
        if (equalsIgnoreCase(m_groups.groupNames[static_cast<std::size_t>(g)], groupText)) {
            group = g;
        }
    }
    if (group < 0) {
        group = parseIndex(groupAndMacro.substr(0, slash)).value_or(-1);
    }
    // The index fallback can give any non-negative number, so it is bounded here against both the
    // loaded groups and the reference limit.
    if (group < 0 || group >= m_groups.groupCount || group >= kMacroReferenceGroups) {
        return std::nullopt;
    }
    const auto& names = m_groups.macroNames[static_cast<std::size_t>(group)];
    int macro = -1;
    for (int m = 0; m < m_groups.groupMacroCounts[static_cast<std::size_t>(group)] &&
                    m < kMacroReferenceMacros && macro < 0;
         ++m) {
        if (equalsIgnoreCase(names[static_cast<std::size_t>(m)], macroText)) {
            macro = m;
        }
    }
    if (macro < 0) {
        macro = parseIndex(groupAndMacro.substr(slash + 1)).value_or(-1);
    }
    if (!existingMacro(group, macro)) {
        return std::nullopt;
    }
    // References number groups from 1, so the 0-based group index gets + 1; this mirrors the - 1
    // in parse.
    return macroReference(group + 1, macro);
}

} // namespace vel
