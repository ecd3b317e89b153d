// The settings proper in config.ini: the profile sections, their factory copies and the two
// process-wide keys of "Init". Every read sees the file as it is now, so a file edited by hand
// while the program runs is seen by the next read; each write below is one IniTransaction, so
// another program on the same folder sees the old or the new section, never a mix.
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
    // False when the file could not be written.
    bool writeProfile(const SettingsProfile& profile, int number, int keyCount);
    // Only the button keys "K0" ... of a profile.
    bool writeButtonKeys(const SettingsProfile& profile, int number, int keyCount);
    bool writeDpiLevel(const SettingsProfile& profile, int number);
    bool writeReportRate(const SettingsProfile& profile, int number);
    // What an apply records, as one change of the file: "CurConfig", the snapshot section and
    // the current profile's section.
    bool writeApplied(const SettingsProfile& profile, int currentProfile, int keyCount);

    CurrentProfile readCurrentProfile() const;
    bool writeCurrentProfile(int number);
    // The low 8 bits of "VER_SEL": 1 English, 0 Turkish.
    int readLanguage() const;
    bool writeLanguage(int language);

    IniFile& ini() noexcept { return m_ini; }
    const IniFile& ini() const noexcept { return m_ini; }

private:
    IniFile m_ini;
};

} // namespace vel
