// set: changes a stored profile through the edit rules the window's clicks use, then saves it;
// every key=value is checked before anything is written. --apply then sends it, which makes
// it the current profile as a click on its profile button followed by apply would.
#include "core/driver/driver.h"
#include "core/macros/function_code_parser.h"
#include "core/macros/macro_editor.h"
#include "core/settings/ini_transaction.h"
#include "core/settings/profile_number.h"
#include "core/settings/setting_assignment.h"
#include "core/settings/settings_file.h"
#include "ctl/ctl_apply.h"
#include "ctl/ctl_command.h"
#include "ctl/ctl_function_names.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vel {

namespace {

// Whether an assignment's value may name a function or a macro, which is looked up in the skin
// and macro files: tried on a blank profile with a lookup that only notes that it was asked.
bool namesFunction(const std::vector<std::string>& assignments) {
    bool asked = false;
    const FunctionCodeLookup noting = [&asked](std::string_view) -> std::optional<std::int32_t> {
        asked = true;
        return std::nullopt;
    };
    for (const auto& assignment : assignments) {
        SettingsProfile blank;
        applySettingAssignment(blank, kProfileButtonCount, assignment, noting);
    }
    return asked;
}

} // namespace

int runSet(CtlContext& context) {
    const auto usage = [&](const std::string& text) {
        std::fprintf(context.err, "vel-tamsel-ctl: %s (try --help)\n", text.c_str());
        return kExitUsage;
    };
    Driver& driver = context.driver;
    AppState& state = driver.state();
    std::optional<int> chosen;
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
            chosen = *parsed;
        } else if (arg.starts_with("--")) {
            return usage("unknown option of set: " + arg);
        } else {
            assignments.push_back(arg);
        }
    }
    if (assignments.empty()) {
        return usage("set needs at least one key=value");
    }
    // Without --apply and without a function or macro to look up, the file's lock is taken
    // before the state is loaded: config.ini is then read and parsed once, under the lock, for
    // the checks and the change alike. A function or macro name is looked up in the skin and
    // macro files before the lock instead (a start may repair the macro group list, under that
    // file's lock, which is never taken while config.ini's is held), and --apply takes the lock
    // for the apply with the mouse open.
    std::optional<IniTransaction> edit;
    if (!apply && !namesFunction(assignments)) {
        edit.emplace(state.configPath);
    }
    driver.loadStartupState();
    const int number = chosen.value_or(state.currentProfile);
    if (!isUserProfile(number)) {
        return usage("the current profile " + std::to_string(number) +
                     " is no user profile; choose one with --profile N");
    }

    if (number != state.currentProfile) {
        driver.loadProfile(number, false);
    }
    // Only a button's value names a function or a macro: the skin and macro files are read
    // at the first such value, so a set of other keys reads config.ini alone.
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
    // profile as it is under the file's lock, so another program's keys written meanwhile stay
    // (when the lock was taken first, that is the same profile).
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
        // Inside the lock taken first, the change joins its transaction, written here.
        const bool written = driver.changeStoredProfile(number, change, false) &&
                             (!edit || driver.settingsFile().commit(*edit));
        return written ? kExitOk : writeFailed();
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
