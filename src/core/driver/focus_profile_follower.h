// The owner's half of profiles per program: the focus reports of a desktop's tracker go into
// the switching rule, and a switch that falls due sends its profile through the Driver. The
// rules file and "CurConfig" are read when a switch is due, so rules added while the engine
// runs count from the next focus change on. Time comes from the caller, so the window, the
// command-line tool and the tests each bring their own clock.
#pragma once

#include "core/appprofile/app_profile_store.h"
#include "core/appprofile/app_profile_switcher.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vel {

class Driver;
class TraceWriter;

class FocusProfileFollower {
public:
    using Clock = AppProfileSwitcher::Clock;

    // trace may be null. The mouse has the profile the Driver holds as current now.
    FocusProfileFollower(Driver& driver, TraceWriter* trace);

    void focusChanged(std::string_view program, Clock::time_point now);
    // The programs focused lately, the most recent first, each once: what a rule is likely
    // wanted for.
    const std::vector<std::string>& recentPrograms() const noexcept { return m_recent; }
    static constexpr std::size_t kRecentPrograms = 10;
    // A profile applied outside the follower (by hand); it holds until the focus changes.
    void profileApplied(int profile);
    // When wake() next has something to do; nullopt: nothing until the next focus report.
    std::optional<Clock::time_point> deadline() const { return m_switcher.deadline(); }
    // Sends the profile of a switch that is due. A rules file that cannot be read counts as
    // no rules; without a mouse nothing is sent.
    void wake(Clock::time_point now);
    // For a front end that edits the profile in memory (the window): while it differs from
    // its section in the settings file (edits not saved yet), a switch that falls due is
    // dropped, so no edit is lost; the next focus change follows again.
    void keepUnsavedEdits() { m_keepUnsavedEdits = true; }
    // A program whose focus is no change: the front end's own windows, where the user works
    // on the profiles by hand. A desktop's tracker that reports over the session bus names
    // them like any other program (the X server's tracker knows them by their process).
    void ignoreProgram(std::string program) { m_ignored.push_back(std::move(program)); }

private:
    bool hasUnsavedEdits() const;

    Driver& m_driver;
    TraceWriter* m_trace;
    AppProfileStore m_store;
    AppProfileSwitcher m_switcher;
    bool m_keepUnsavedEdits = false;
    std::vector<std::string> m_recent;
    std::vector<std::string> m_ignored;
};

} // namespace vel
