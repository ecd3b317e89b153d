/*
 * Keeps the fixed names in an array indexed directly by code, leaving slot 0 unused, and asks a
 * caller-supplied lookup for the names of macro references.
 */
#include "core/settings/function_names.h"

namespace vel {

namespace {
// Lets entry return a reference even for numbers outside 1-54.
const std::u16string kEmpty;
}

void FunctionNames::setFunctionName(int n, std::u16string name) {
    if (n >= 1 && n <= kLastNamedFunction) {
        m_names[static_cast<std::size_t>(n)] = std::move(name);
    }
}

const std::u16string& FunctionNames::entry(int n) const noexcept {
    if (n >= 1 && n <= kLastNamedFunction) {
        return m_names[static_cast<std::size_t>(n)];
    }
    return kEmpty;
}

void FunctionNames::clear() {
    for (auto& name : m_names) {
        name.clear();
    }
}

std::u16string FunctionNames::functionName(std::int32_t code,
                                           const MacroNameLookup& macroName) const {
    if (isMacroReference(code)) {
        // The group number counts from 1, so code 770 asks the lookup for group index 2, macro 2;
        // a missing lookup gives an empty name.
        const int groupIndex = macroGroupNumber(code) - 1;
        const int macroIndex = macroIndexInGroup(code);
        if (groupIndex >= kMacroReferenceGroups || macroIndex >= kMacroReferenceMacros ||
            !macroName) {
            return {};
        }
        return macroName(groupIndex, macroIndex);
    }
    return entry(code);
}

} // namespace vel
