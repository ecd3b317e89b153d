// The display names of function codes: the 54 fixed names come from the main page's skin
// file in the language in force; macro references are named by their macro.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/settings/function_codes.h"

namespace vel {

// The name of macro macroIndex of the group at groupIndex (both counted from 0).
using MacroNameLookup = std::function<std::u16string(int groupIndex, int macroIndex)>;

class FunctionNames {
public:
    // Entry n (1-54) names fixed code n; other numbers are ignored.
    void setFunctionName(int n, std::u16string name);
    // Entry n (1-54); empty for any other n.
    const std::u16string& entry(int n) const noexcept;
    void clear();

    // The text drawn in a button's slot: the macro's name for a macro reference inside the
    // 30 x 30 table, entry n for 1-54, else empty.
    std::u16string functionName(std::int32_t code, const MacroNameLookup& macroName) const;

private:
    std::array<std::u16string, kLastNamedFunction + 1> m_names;
};

} // namespace vel
