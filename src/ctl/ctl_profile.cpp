// profile: switches profiles as the window's profile buttons do, then applies, which makes
// "CurConfig" name the new one; --no-apply only records it as the current profile.
#include "core/driver/driver.h"
#include "core/settings/profile_number.h"
#include "ctl/ctl_apply.h"
#include "ctl/ctl_command.h"

#include <optional>
#include <string>

namespace vel {

int runProfile(CtlContext& context) {
    std::optional<int> number;
    bool apply = true;
    for (const auto& arg : context.args) {
        if (arg == "--no-apply") {
            apply = false;
        } else if (!number) {
            number = parseProfileNumber(arg);
            if (!number) {
                std::fprintf(context.err, "vel-tamsel-ctl: %s (try --help)\n", kProfileNumberRange);
                return kExitUsage;
            }
        } else {
            std::fprintf(context.err, "vel-tamsel-ctl: profile takes one profile number\n");
            return kExitUsage;
        }
    }
    if (!number) {
        std::fprintf(context.err, "vel-tamsel-ctl: profile needs a profile number (1-5)\n");
        return kExitUsage;
    }
    Driver& driver = context.driver;
    const auto failed = [&] {
        std::fprintf(context.err, "vel-tamsel-ctl: %s; nothing was written\n",
                     driver.writeError().c_str());
        return kExitFailure;
    };
    if (!apply) {
        return driver.selectProfile(*number, false) ? kExitOk : failed();
    }
    // Without a mouse nothing is sent, so nothing is recorded: "CurConfig" stays.
    return withOpenedMouse(context,
                           [&driver, &number] { return driver.selectProfile(*number, true); });
}

} // namespace vel
