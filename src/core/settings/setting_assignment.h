// One "key=value" of a scripted settings change, applied to a profile in memory through the same
// edit rules as the window's clicks. The keys are those vel-tamsel-ctl show prints; a value
// outside its range is refused with a message naming the key and the range, and the profile
// is then left as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/settings/settings_profile.h"

namespace vel {

// Turns the text given for a button (a code, a function name, a macro) into a FunctionCode;
// nullopt when the text names no function.
using FunctionCodeLookup = std::function<std::optional<std::int32_t>(std::string_view text)>;

struct SettingAssignmentResult {
    bool ok = false;
    // Why the assignment was refused; when ok, a rule that changed another setting, or empty.
    std::string message;
};

SettingAssignmentResult applySettingAssignment(SettingsProfile& profile, int keyCount,
                                               std::string_view assignment,
                                               const FunctionCodeLookup& functionCode);

} // namespace vel
