// functions: every function a button can be given, as CODE=NAME lines: the named fixed
// functions in the language in force, then each macro as macro:GROUP/MACRO, the form set takes.
#include "core/driver/driver.h"
#include "core/macros/macro_editor.h"
#include "core/settings/function_codes.h"
#include "core/settings/text.h"
#include "core/skin/skin_loader.h"
#include "ctl/ctl_command.h"
#include "ctl/ctl_function_names.h"

#include <algorithm>

namespace vel {

int runFunctions(CtlContext& context) {
    if (!context.args.empty()) {
        std::fprintf(context.err, "vel-tamsel-ctl: functions takes no arguments\n");
        return kExitUsage;
    }
    Driver& driver = context.driver;
    // The fixed functions' names come from the main skin file: without it the list would
    // silently lack them.
    const AppState& state = driver.state();
    if (const auto problem = skinFileProblem(
            skinFilePath(state.skinFolder, state.language, SkinFile::Main), state.language);
        !problem.empty()) {
        std::fprintf(context.err, "vel-tamsel-ctl: %s\n", utf16ToUtf8(problem).c_str());
        return kExitFailure;
    }
    loadDisplayNames(driver);
    for (int code = 1; code <= kLastNamedFunction; ++code) {
        const auto& name = driver.functionNames().entry(code);
        if (!name.empty()) {
            std::fprintf(context.out, "%d=%s\n", code, utf16ToUtf8(name).c_str());
        }
    }
    const MacroGroups& groups = driver.macroEditor()->groups();
    for (int g = 0; g < std::min<int>(groups.groupCount, kMacroReferenceGroups); ++g) {
        const auto group = static_cast<std::size_t>(g);
        const int count = std::min(groups.groupMacroCounts[group], kMacroReferenceMacros);
        for (int m = 0; m < count; ++m) {
            std::fprintf(
                context.out, "%d=macro:%s/%s\n", macroReference(g + 1, m),
                utf16ToUtf8(groups.groupNames[group]).c_str(),
                utf16ToUtf8(groups.macroNames[group][static_cast<std::size_t>(m)]).c_str());
        }
    }
    return std::fflush(context.out) == 0 ? kExitOk : kExitFailure;
}

} // namespace vel
