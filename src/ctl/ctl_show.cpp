// show: the state a start would load, as key=value lines in a fixed order for scripts.
#include "core/driver/driver.h"
#include "core/settings/dpi_step_table.h"
#include "core/settings/text.h"
#include "core/skin/skin_loader.h"
#include "ctl/ctl_command.h"

#include <string>

namespace vel {

namespace {

void line(std::FILE* out, const std::string& key, const std::string& value) {
    std::fprintf(out, "%s=%s\n", key.c_str(), value.c_str());
}

void line(std::FILE* out, const std::string& key, long long value) {
    line(out, key, std::to_string(value));
}

// The names of codes 1-54 are the main page's skin texts of the language in force.
void loadFunctionNames(Driver& driver) {
    const auto& state = driver.state();
    const auto layout = loadMainLayout(state.skinFolder, state.language, {});
    if (!layout) {
        return;
    }
    for (int n = 1; n <= static_cast<int>(kFunctionNameCount); ++n) {
        driver.functionNames().setFunctionName(n,
                                               layout->functionNames[static_cast<std::size_t>(n)]);
    }
}

} // namespace

int runShow(CtlContext& context) {
    if (!context.args.empty()) {
        std::fprintf(context.err, "vel-tamsel-ctl: show takes no arguments\n");
        return kExitUsage;
    }
    auto& driver = context.driver;
    loadFunctionNames(driver);
    // A button holding a macro is named after the macro, as the window names it.
    driver.loadMacros();
    const auto& state = driver.state();
    const auto profile = driver.profile();
    auto* out = context.out;

    line(out, "profile", state.currentProfile);
    line(out, "language", state.language);
    line(out, "title", utf16ToUtf8(state.title()));
    line(out, "buttons", state.keyCount);
    for (int i = 0; i < state.keyCount; ++i) {
        const auto index = static_cast<std::size_t>(i);
        const auto prefix = "button." + std::to_string(i) + ".";
        line(out, prefix + "map", state.keyMap[index]);
        line(out, prefix + "code", profile.keyFunction[index]);
        line(out, prefix + "name", utf16ToUtf8(driver.functionName(profile.keyFunction[index])));
    }
    line(out, "dpi.level", profile.dpiLevel);
    for (int j = 0; j < kDpiLevelCount; ++j) {
        const auto level = static_cast<std::size_t>(j);
        const auto prefix = "dpi." + std::to_string(j) + ".";
        line(out, prefix + "step", profile.dpiStep[level]);
        line(out, prefix + "dpi", dpiStepAt(profile.dpiStep[level]).dpi);
        line(out, prefix + "enabled", profile.dpiEnabled[level]);
    }
    line(out, "lighting", profile.lightingMode);
    line(out, "pointer_speed", profile.pointerSpeed);
    line(out, "wheel_speed", profile.wheelSpeed);
    line(out, "fire_time", profile.fireTime);
    line(out, "report_rate", profile.reportRate);
    line(out, "wheel_status", profile.wheelStatus);
    line(out, "macro_stop_mode", profile.macroStopMode);
    return std::fflush(out) == 0 ? kExitOk : kExitFailure;
}

} // namespace vel
