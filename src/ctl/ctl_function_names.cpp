#include "ctl/ctl_function_names.h"

#include "core/driver/driver.h"
#include "core/skin/skin_loader.h"

namespace vel {

FunctionNames loadFunctionNames(const AppState& state, int language) {
    FunctionNames names;
    const auto layout = loadMainLayout(state.skinFolder, language, {});
    if (!layout) {
        return names;
    }
    for (int n = 1; n <= static_cast<int>(kFunctionNameCount); ++n) {
        names.setFunctionName(n, layout->functionNames[static_cast<std::size_t>(n)]);
    }
    return names;
}

void loadDisplayNames(Driver& driver) {
    driver.functionNames() = loadFunctionNames(driver.state(), driver.state().language);
    driver.loadMacros();
}

} // namespace vel
