// What the window's "Start at login" entry asks of the program: whether the desktop starts it
// at login, and to change that. Empty hooks hide the entry.
#pragma once

#include <functional>
#include <string>

namespace vel {

struct StartAtLoginHooks {
    std::function<bool()> enabled;
    // Returns why the change failed; empty on success.
    std::function<std::string(bool on)> set;
};

} // namespace vel
