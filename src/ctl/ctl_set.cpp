// set: changes a stored profile through the edit rules the window's clicks use, then saves it;
// every key=value is checked before anything is written. --apply then sends it, which makes
// it the current profile as a click on its profile button followed by apply would.
#include "core/driver/driver.h"
#include "core/macros/function_code_parser.h"
#include "core/macros/macro_editor.h"
#include "core/settings/profile_number.h"
#include "core/settings/setting_assignment.h"
#include "ctl/ctl_apply.h"
#include "ctl/ctl_command.h"
#include "ctl/ctl_function_names.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vel {

int runSet(CtlContext& context) {
    const auto usage = [&](const std::string& text) {
        std::fprintf(context.err, "vel-tamsel-ctl: %s (try --help)\n", text.c_str());
        return kExitUsage;
    };
    Driver& driver = context.driver;
    AppState& state = driver.state();
    int number = state.currentProfile;
    bool apply = false;
    std::vector<std::string> assignments;
    for (std::size_t i = 0; i < context.args.size(); ++i) {
        const std::string& arg = context.args[i];
        if (arg == "--apply") {
            apply = true;
        } else if (arg == "--profile" || arg.starts_with("--profile=")) {
            std::string value;
            if (arg == "--profile") {
                if (i + 1 >= context.args.size()) {
                    return usage("--profile needs a profile number");
                }
                value = context.args[++i];
            } else {
                value = arg.substr(std::string_view("--profile=").size());
            }
            const auto parsed = parseProfileNumber(value);
            if (!parsed) {
                return usage(kProfileNumberRange);
            }
            number = *parsed;
        } else if (arg.starts_with("--")) {
            return usage("unknown option of set: " + arg);
        } else {
            assignments.push_back(arg);
        }
    }
    if (assignments.empty()) {
        return usage("set needs at least one key=value");
    }
    if (!isUserProfile(number)) {
        return usage("the current profile " + std::to_string(number) +
                     " is no user profile; choose one with --profile N");
    }

    if (number != state.currentProfile) {
        driver.loadProfile(number, false);
    }
    // Only a button's value names a function or a macro: the skin and macro files are read
    // at the first such value, so a set of other keys reads config.ini alone. All values are
    // checked before the file's lock is taken, so none of these reads falls under it.
    std::optional<std::array<FunctionNames, 2>> names;
    std::optional<FunctionCodeParser> parser;
    const FunctionCodeLookup lookup = [&](std::string_view text) {
        if (!parser) {
            driver.loadMacros();
            names.emplace(std::array{loadFunctionNames(state, 1), loadFunctionNames(state, 0)});
            parser.emplace(*names, driver.macroEditor()->groups());
        }
        return parser->parse(text);
    };

    SettingsProfile edited = driver.profile();
    std::vector<std::string> notes;
    for (const auto& assignment : assignments) {
        const auto result = applySettingAssignment(edited, state.keyCount, assignment, lookup);
        if (!result.ok) {
            std::fprintf(context.err, "vel-tamsel-ctl: %s; nothing was written\n",
                         result.message.c_str());
            return kExitUsage;
        }
        if (!result.message.empty()) {
            notes.push_back(result.message);
        }
    }
    for (const auto& note : notes) {
        std::fprintf(context.err, "vel-tamsel-ctl: %s\n", note.c_str());
    }
    // The assignments were checked on the profile read above; they are made again on the
    // profile as it is under the file's lock, so another program's keys written meanwhile stay.
    const auto change = [&](SettingsProfile& profile) {
        for (const auto& assignment : assignments) {
            applySettingAssignment(profile, state.keyCount, assignment, lookup);
        }
    };
    const auto writeFailed = [&] {
        std::fprintf(context.err, "vel-tamsel-ctl: %s; nothing was written\n",
                     driver.writeError().c_str());
        return kExitFailure;
    };
    if (!apply) {
        return driver.changeStoredProfile(number, change, false) ? kExitOk : writeFailed();
    }
    const int status =
        withOpenedMouse(context, [&] { return driver.changeStoredProfile(number, change, true); });
    if (status != kExitNoMouse) {
        return status;
    }
    // Without a mouse the profile is stored all the same; the mouse gets it at the next apply.
    return driver.changeStoredProfile(number, change, false) ? status : writeFailed();
}

} // namespace vel
