// What the window's "Profiles per program…" entry asks of the program: the programs focused
// recently, offered when a rule is added. Empty hooks hide the entry.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vel {

struct AppProfileHooks {
    // Most recent first.
    std::function<std::vector<std::string>()> recentPrograms;
};

} // namespace vel
