/*
 * Forwards the settings applier's requests to the Driver: profile reads go through its copying
 * accessors, key count, key map and current profile come from its AppState, and notices go to its
 * listener.
 */
#include "core/driver/driver_settings_applier_host.h"

#include "core/driver/driver.h"

namespace vel {

static_assert(kMaxKeyCount == kProfileButtonCount);

void DriverSettingsApplierHost::commitPendingMacroEdits() {
    m_driver.listener().commitPendingMacroEdits();
}

SettingsProfile DriverSettingsApplierHost::profile() const {
    return m_driver.profile();
}

SettingsProfile DriverSettingsApplierHost::storedProfile() const {
    return m_driver.storedProfile();
}

void DriverSettingsApplierHost::recorded(const SettingsProfile& profile) {
    // The profile in memory and the stored profile are copied at this call and handed to
    // adoptRecorded as its reference points.
    m_driver.adoptRecorded(profile, m_driver.profile(), m_driver.storedProfile());
}

int DriverSettingsApplierHost::keyCount() const {
    return m_driver.state().keyCount;
}

std::array<std::uint8_t, kProfileButtonCount> DriverSettingsApplierHost::keyMap() const {
    return m_driver.state().keyMap;
}

int DriverSettingsApplierHost::currentProfile() const {
    return m_driver.state().currentProfile;
}

void DriverSettingsApplierHost::repaintRequested() {
    m_driver.listener().repaintRequested();
}

} // namespace vel
