// app-profile: the rules that choose the profile of the program in focus, kept in their own
// file of the data folder. A bad program name or profile number is refused before the file is
// touched.
#include "core/appprofile/app_profile_store.h"
#include "core/driver/driver.h"
#include "core/settings/profile_number.h"
#include "ctl/ctl_command.h"

#include <optional>
#include <string>

namespace vel {

namespace {

// Usage errors end with a hint to --help and the usage exit code, which keeps them apart from
// failures of the rules file itself.
int usage(CtlContext& context, const std::string& text) {
    std::fprintf(context.err, "vel-tamsel-ctl: %s (try --help)\n", text.c_str());
    return kExitUsage;
}

int failure(CtlContext& context, const std::string& text) {
    std::fprintf(context.err, "vel-tamsel-ctl: %s\n", text.c_str());
    return kExitFailure;
}

} // namespace

// args[0] picks the action. Each action checks its argument count first, then the program name and
// profile number, and only then asks the store to read or change the rules file in the driver's
// app folder.
int runAppProfile(CtlContext& context) {
    const auto& args = context.args;
    if (args.empty()) {
        return usage(context, "app-profile needs add, remove or list");
    }
    const std::string& action = args[0];
    // The store is built for every action, including an unknown one, which is only refused at the
    // end.
    AppProfileStore store(context.driver.state().appFolder);
    if (action == "list") {
        if (args.size() != 1) {
            return usage(context, "app-profile list takes no arguments");
        }
        const AppProfileLoad loaded = store.load();
        // A load error ends the command before any line is printed, so list prints either every
        // rule or none.
        if (!loaded.error.empty()) {
            return failure(context, loaded.error);
        }
        for (const AppProfileRule& rule : loaded.rules.rules()) {
            std::fprintf(context.out, "%s=%d\n", rule.program.c_str(), rule.profile);
        }
        return kExitOk;
    }
    if (action == "add") {
        if (args.size() != 3) {
            return usage(context, "app-profile add takes a program and a profile number");
        }
        if (const auto problem = appProgramNameProblem(args[1]); !problem.empty()) {
            return usage(context, problem);
        }
        const std::optional<int> profile = parseProfileNumber(args[2]);
        if (!profile) {
            // The range text is printed whenever the profile number is refused.
            return usage(context, kProfileNumberRange);
        }
        const AppProfileChange change = store.add(args[1], *profile);
        return change.error.empty() ? kExitOk : failure(context, change.error);
    }
    if (action == "remove") {
        if (args.size() != 2) {
            return usage(context, "app-profile remove takes one program");
        }
        if (const auto problem = appProgramNameProblem(args[1]); !problem.empty()) {
            return usage(context, problem);
        }
        const AppProfileChange change = store.remove(args[1]);
        if (!change.error.empty()) {
            return failure(context, change.error);
        }
        // Removing a program that has no rule counts as a failure, so the exit status tells
        // whether a rule was actually removed.
        return change.changed ? kExitOk : failure(context, args[1] + " has no profile rule");
    }
    return usage(context, "unknown app-profile action " + action);
}

} // namespace vel
