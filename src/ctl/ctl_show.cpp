// show: the state a start would load, as key=value lines in a fixed order for scripts, or with
// --json as one JSON object holding the same data.
#include "core/driver/driver.h"
#include "core/settings/dpi_step_table.h"
#include "core/settings/text.h"
#include "ctl/ctl_command.h"
#include "ctl/ctl_function_names.h"
#include "ctl/json_text.h"

#include <string>

namespace vel {

namespace {

// Every key of the plain output is written here, so the one-line key=value format is fixed in this
// one place.
void line(std::FILE* out, const std::string& key, const std::string& value) {
    std::fprintf(out, "%s=%s\n", key.c_str(), value.c_str());
}

// Numbers are printed in decimal through std::to_string, e.g. a DPI level of 2 gives the line
// "dpi.level=2".
void line(std::FILE* out, const std::string& key, long long value) {
    line(out, key, std::to_string(value));
}

// The keys come in the order that kCtlShowKeys lists in --help, and scripts read them in that
// order, so adding or moving a key means changing both.
void showLines(Driver& driver, std::FILE* out) {
    // state is held by reference, while profile is a local of its own made from what
    // driver.profile() returns.
    const auto& state = driver.state();
    const auto profile = driver.profile();
    line(out, "profile", state.currentProfile);
    line(out, "language", state.language);
    line(out, "title", utf16ToUtf8(state.title()));
    line(out, "buttons", state.keyCount);
    // Each button i gets three lines under the prefix "button.i.", e.g. i=3 gives button.3.map,
    // button.3.code and button.3.name; keyCount bounds the indexes into keyMap and keyFunction.
    for (int i = 0; i < state.keyCount; ++i) {
        const auto index = static_cast<std::size_t>(i);
        const auto prefix = "button." + std::to_string(i) + ".";
        line(out, prefix + "map", state.keyMap[index]);
        line(out, prefix + "code", profile.keyFunction[index]);
        // The name is looked up from the function code and converted from UTF-16 to UTF-8; runShow
        // loads the button names before either printer runs.
        line(out, prefix + "name", utf16ToUtf8(driver.functionName(profile.keyFunction[index])));
    }
    line(out, "dpi.level", profile.dpiLevel);
    // Always kDpiLevelCount levels, whatever dpi.level says; each gives the stored step index, the
    // DPI that step has in the step table, and the enabled flag.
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
}

// The keys of the lines, nested: buttons and DPI levels become arrays.
void showJson(Driver& driver, std::FILE* out) {
    const auto& state = driver.state();
    const auto profile = driver.profile();
    // Every value except the title and the button names is written as a bare JSON number; only
    // those text fields go through jsonString.
    const auto number = [](long long value) { return std::to_string(value); };
    std::string json = "{\"profile\":" + number(state.currentProfile) +
                       ",\"language\":" + number(state.language) +
                       ",\"title\":" + jsonString(utf16ToUtf8(state.title())) + ",\"buttons\":[";
    for (int i = 0; i < state.keyCount; ++i) {
        const auto index = static_cast<std::size_t>(i);
        const auto code = profile.keyFunction[index];
        // The comma comes before every element but the first, so with a keyCount of 0 the array is
        // just [].
        json += std::string(i == 0 ? "" : ",") + "{\"map\":" + number(state.keyMap[index]) +
                ",\"code\":" + number(code) +
                ",\"name\":" + jsonString(utf16ToUtf8(driver.functionName(code))) + "}";
    }
    // The buttons array closes here and dpi opens as an object, with level beside the levels array
    // instead of as a separate top-level key.
    json += "],\"dpi\":{\"level\":" + number(profile.dpiLevel) + ",\"levels\":[";
    for (int j = 0; j < kDpiLevelCount; ++j) {
        const auto level = static_cast<std::size_t>(j);
        json += std::string(j == 0 ? "" : ",") + "{\"step\":" + number(profile.dpiStep[level]) +
                ",\"dpi\":" + number(dpiStepAt(profile.dpiStep[level]).dpi) +
                ",\"enabled\":" + number(profile.dpiEnabled[level]) + "}";
    }
    json += "]},\"lighting\":" + number(profile.lightingMode) +
            ",\"pointer_speed\":" + number(profile.pointerSpeed) +
            ",\"wheel_speed\":" + number(profile.wheelSpeed) +
            ",\"fire_time\":" + number(profile.fireTime) +
            ",\"report_rate\":" + number(profile.reportRate) +
            ",\"wheel_status\":" + number(profile.wheelStatus) +
            ",\"macro_stop_mode\":" + number(profile.macroStopMode) + "}\n";
    // The whole object is built in memory and written with one call, ending in a newline, so the
    // output is one JSON object on one line.
    std::fputs(json.c_str(), out);
}

} // namespace

// Takes either no argument or exactly "--json"; any other argument, or more than one, is a usage
// error.
int runShow(CtlContext& context) {
    const bool json = context.args.size() == 1 && context.args[0] == "--json";
    if (!context.args.empty() && !json) {
        std::fprintf(context.err, "vel-tamsel-ctl: show takes only --json\n");
        return kExitUsage;
    }
    // Both printers call functionName, so the names are loaded before the choice is made.
    loadButtonNames(context.driver);
    if (json) {
        showJson(context.driver, context.out);
    } else {
        showLines(context.driver, context.out);
    }
    // The result depends on fflush, so a write error on the output shows up as a failure status
    // instead of a success.
    return std::fflush(context.out) == 0 ? kExitOk : kExitFailure;
}

} // namespace vel
