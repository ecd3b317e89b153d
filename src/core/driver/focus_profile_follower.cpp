/*
 * Filters focus reports, feeds them to the switching rule and keeps a list of recently focused
 * programs. wake() acts only once the switcher's deadline has passed; it reads the rules file and
 * "CurConfig" at that moment and sends a due profile through Driver::applyFocusProfile.
 */
#include "core/driver/focus_profile_follower.h"

#include "core/device/trace_writer.h"
#include "core/driver/driver.h"

#include <algorithm>

namespace vel {

FocusProfileFollower::FocusProfileFollower(Driver& driver, TraceWriter* trace)
    : m_driver(driver), m_trace(trace), m_store(driver.state().appFolder),
      m_switcher(driver.state().currentProfile) {}

void FocusProfileFollower::focusChanged(std::string_view program, Clock::time_point now) {
    // An ignored program returns before the switcher sees it, so focusing the front end's own
    // windows starts no switch.
    if (std::ranges::any_of(m_ignored,
                            [&](const std::string& own) { return sameProgram(own, program); })) {
        return;
    }
    m_switcher.focusChanged(program, now);
    // An empty program name still reaches the switcher but never enters the recent list.
    if (program.empty()) {
        return;
    }
    // Removing the old entry first keeps each program once: with [a, b], focusing b gives [b, a];
    // an eleventh distinct program pushes out the oldest.
    std::erase_if(m_recent, [&](const std::string& seen) { return sameProgram(seen, program); });
    m_recent.insert(m_recent.begin(), std::string(program));
    if (m_recent.size() > kRecentPrograms) {
        m_recent.pop_back();
    }
}

void FocusProfileFollower::profileApplied(int profile) {
    m_switcher.profileApplied(profile);
}

bool FocusProfileFollower::hasUnsavedEdits() const {
    // The section is read from the file each time, so a difference means an edit that config.ini
    // does not hold.
    const SettingsProfile shown = m_driver.profile();
    SettingsProfile saved = shown;
    m_driver.settingsFile().loadProfile(saved, m_driver.state().currentProfile, false,
                                        m_driver.state().keyCount, m_driver.state().language);
    return saved != shown;
}

void FocusProfileFollower::wake(Clock::time_point now) {
    const auto due = m_switcher.deadline();
    // No deadline, or one still in the future, leaves nothing to do yet.
    if (!due || now < *due) {
        return;
    }
    if (m_keepUnsavedEdits && hasUnsavedEdits()) {
        // Marking the already sent profile as applied drops the due switch until the next focus
        // change.
        m_switcher.profileApplied(m_switcher.sentProfile());
        return;
    }
    const AppProfileLoad loaded = m_store.load();
    const int current = m_driver.settingsFile().readCurrentProfile().number;
    const auto profile = m_switcher.takeDue(now, loaded.rules, current);
    // A switch taken while no mouse is connected is still consumed but sends nothing.
    if (!profile || m_driver.state().connected == 0) {
        return;
    }
    if (m_trace != nullptr) {
        m_trace->focusProfile(m_switcher.focusedProgram(), *profile);
    }
    m_driver.applyFocusProfile(*profile);
}

} // namespace vel
