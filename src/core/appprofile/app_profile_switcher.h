// When the program in focus changes, which profile goes to the mouse and when. The owner of
// the engine reports focus changes with the time they came and asks, at the deadline this
// gives, for the profile to send; the switcher itself keeps no clock and no thread, so the
// owner sleeps until the next deadline or the next focus report and an idle switcher costs
// nothing.
//
// - A program with a rule gets its profile; any other program the current profile of the
//   settings file.
// - Focus changes less than kCollapseWindow apart collapse into the last one: a user tabbing
//   through windows does not make the mouse follow every window on the way.
// - The profile last sent is never sent again at once.
// - A focus report without a program (the window manager between two windows) or naming the
//   program already in focus is no change.
// - A profile chosen by hand holds until the focus moves to another program.
#pragma once

#include "core/appprofile/app_profile_rules.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace vel {

class AppProfileSwitcher {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kCollapseWindow{150};

    // appliedProfile: the profile the mouse has now.
    explicit AppProfileSwitcher(int appliedProfile) : m_sent(appliedProfile) {}

    void focusChanged(std::string_view program, Clock::time_point now);
    // The user applied profile by hand (or any apply outside this switcher): it holds, and a
    // switch still waiting for its deadline is dropped.
    void profileApplied(int profile);

    // When takeDue next has something to decide; nullopt while nothing waits.
    std::optional<Clock::time_point> deadline() const;
    // At or after the deadline: the profile to send now for the program in focus, or nullopt
    // (not yet due, or it is the profile sent last). currentProfile is the settings file's
    // current profile, read by the owner when the switch is due.
    std::optional<int> takeDue(Clock::time_point now, const AppProfileRules& rules,
                               int currentProfile);

    // The program last reported in focus ("" before the first).
    const std::string& focusedProgram() const noexcept { return m_focused; }
    int sentProfile() const noexcept { return m_sent; }

private:
    std::string m_focused;
    std::optional<Clock::time_point> m_deadline;
    int m_sent;
};

} // namespace vel
