// An apply's view of the Driver: its profile in memory, the state of the run and the front
// end's listener.
#pragma once

#include "core/device/settings_applier_host.h"

namespace vel {

class Driver;

class DriverSettingsApplierHost final : public SettingsApplierHost {
public:
    explicit DriverSettingsApplierHost(Driver& driver) : m_driver(driver) {}

    void commitPendingMacroEdits() override;
    SettingsProfile profile() const override;
    SettingsProfile storedProfile() const override;
    void recorded(const SettingsProfile& profile) override;
    int keyCount() const override;
    std::array<std::uint8_t, kProfileButtonCount> keyMap() const override;
    int currentProfile() const override;
    void repaintRequested() override;

private:
    Driver& m_driver;
};

} // namespace vel
