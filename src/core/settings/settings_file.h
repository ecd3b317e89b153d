// The settings proper in config.ini: the profile sections, their factory copies and the two
// process-wide keys of "Init". Every read sees the file as it is now, so a file edited by hand
// while the program runs is seen by the next read; each write below is one IniTransaction, so
// another program on the same folder sees the old or the new section, never a mix.
//
// Another program may change the file between a read and a write of this one. A write of a
// profile therefore names the profile it started from, and only the keys that differ from it
// are written: a key the other program changed and this one did not keeps the other's value.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "core/settings/ini_file.h"
#include "core/settings/settings_profile.h"

namespace vel {

class IniTransaction;

// The profile held as the snapshot of the settings last sent to the mouse.
inline constexpr int kSnapshotProfile = 6;

// "Config" + n.
std::u16string profileSection(int profile);
// "CfgReset" + n; profile 5 of the English product uses "CfgReset_EN5".
std::u16string factorySection(int profile, int language);

// current with every field in which changed differs from base taken from changed: the changes
// one program made since base, laid over what another program left.
SettingsProfile withChanges(SettingsProfile current, const SettingsProfile& changed,
                            const SettingsProfile& base, int keyCount);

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
    // Writes the whole profile in the fixed key order (a reset, the snapshot); unknown keys of
    // the section stay. False when the file could not be written; error() says why.
    bool writeProfile(const SettingsProfile& profile, int number, int keyCount);
    // Writes only the keys whose values in profile differ from base, the profile as this
    // program last read or wrote it: the changes made since, and nothing else.
    bool writeProfileChanges(const SettingsProfile& profile, const SettingsProfile& base,
                             int number, int keyCount);
    // Only the button keys "K0" ... of a profile that differ from base.
    bool writeButtonKeyChanges(const SettingsProfile& profile, const SettingsProfile& base,
                               int number, int keyCount);
    bool writeDpiLevel(const SettingsProfile& profile, int number);
    bool writeReportRate(const SettingsProfile& profile, int number);
    // What an apply records, as one change of the file: "CurConfig", the changes of the
    // current profile against base, then that profile's section as it now stands into the
    // snapshot. Returns the profile as recorded (profile with any key another program changed
    // and this one did not), which is what the mouse is to get; nothing when the file could
    // not be written.
    std::optional<SettingsProfile> writeApplied(const SettingsProfile& profile,
                                                const SettingsProfile& base, int currentProfile,
                                                int keyCount);

    CurrentProfile readCurrentProfile() const;
    bool writeCurrentProfile(int number);
    // The low 8 bits of "VER_SEL": 1 English, 0 Turkish.
    int readLanguage() const;
    bool writeLanguage(int language);

    // Commits an operation's transaction on this file (several of the writes above in one
    // replacement), keeping the reason of a failure for error().
    bool commit(IniTransaction& edit);
    // Why the last failed write failed, naming the file; empty after a write that worked.
    const std::string& error() const noexcept { return m_error; }

    IniFile& ini() noexcept { return m_ini; }
    const IniFile& ini() const noexcept { return m_ini; }

private:
    IniFile m_ini;
    std::string m_error;
};

} // namespace vel
