/*
 * Holds the program in focus, a waiting deadline and the profile sent last. focusChanged restarts
 * the deadline for each new program, and takeDue, once it has passed, clears it and returns the
 * rule's profile or the current one, unless that equals m_sent or is out of range.
 */
#include "core/appprofile/app_profile_switcher.h"

#include "core/settings/profile_number.h"

namespace vel {

void AppProfileSwitcher::focusChanged(std::string_view program, Clock::time_point now) {
    if (program.empty() || sameProgram(program, m_focused)) {
        return;
    }
    m_focused = std::string(program);
    // Reports at 0 ms and 100 ms set the deadline to 250 ms, so only the second program decides.
    m_deadline = now + kCollapseWindow;
}

void AppProfileSwitcher::profileApplied(int profile) {
    m_sent = profile;
    m_deadline.reset();
}

std::optional<AppProfileSwitcher::Clock::time_point> AppProfileSwitcher::deadline() const {
    return m_deadline;
}

std::optional<int> AppProfileSwitcher::takeDue(Clock::time_point now, const AppProfileRules& rules,
                                               int currentProfile) {
    if (!m_deadline || now < *m_deadline) {
        return std::nullopt;
    }
    m_deadline.reset();
    const int profile = rules.profileFor(m_focused).value_or(currentProfile);
    // A current profile out of range (a hand-edited file) is nothing to send.
    if (profile == m_sent || !isUserProfile(profile)) {
        return std::nullopt;
    }
    m_sent = profile;
    return profile;
}

} // namespace vel
