// The settings proper in config.ini: the profile sections, their factory copies and the two
// process-wide keys of "Init". Each key is read or written by its own call, so a file edited
// by hand while the program runs is seen by the next read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/settings/ini_file.h"
#include "core/settings/settings_profile.h"

namespace vel {

// The profile held as the snapshot of the settings last sent to the mouse.
inline constexpr int kSnapshotProfile = 6;

// "Config" + n.
std::u16string profileSection(int profile);
// "CfgReset" + n; profile 5 of the English product uses "CfgReset_EN5".
std::u16string factorySection(int profile, int language);

struct CurrentProfile {
    std::u16string text; // as read, at most 4 units
    int number = 0;
};

class SettingsFile {
public:
    explicit SettingsFile(std::filesystem::path configPath);

    const std::filesystem::path& path() const noexcept { return m_ini.path(); }

    // Fills every field from the profile's section (or its factory section); a missing key
    // gives 0. Button entries at and beyond keyCount keep their values.
    void loadProfile(SettingsProfile& profile, int number, bool fromFactory, int keyCount,
                     int language) const;
    // Writes the whole profile in the fixed key order; unknown keys of the section stay.
    void writeProfile(const SettingsProfile& profile, int number, int keyCount);
    // Only the button keys "K0" ... of a profile.
    void writeButtonKeys(const SettingsProfile& profile, int number, int keyCount);
    void writeDpiLevel(const SettingsProfile& profile, int number);
    void writeReportRate(const SettingsProfile& profile, int number);

    CurrentProfile readCurrentProfile() const;
    void writeCurrentProfile(int number);
    // The low 8 bits of "VER_SEL": 1 English, 0 Turkish.
    int readLanguage() const;
    void writeLanguage(int language);

private:
    IniFile m_ini;
};

} // namespace vel
