// The whole-file and whole-profile operations on config.ini: back to the settings last sent,
// the factory settings of all profiles, import with its one backup, export, the language
// choice and the vendor's web address. The window and vel-tamsel-ctl run the same ones.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/settings/settings_file.h"
#include "core/settings/settings_profile.h"

namespace vel {

// Beside config.ini; each import overwrites it.
inline constexpr char kSettingsBackupFileName[] = "config_backup.ini";

// The product facts the factory reset needs (from the product key map).
struct FactoryButtons {
    int keyCount = 0;
    std::array<std::uint8_t, kProfileButtonCount> keyFactoryCode{};
};

// Why a whole-file copy did not happen; the destination is unchanged then.
enum class SettingsCopyError {
    None,
    SourceNotAFile,   // missing, a folder, a FIFO or a device
    SourceTooLarge,   // above kDataFileSizeLimit: not a settings file, and unreadable as one
    SourceUnreadable, // a regular file that could not be read to its end
    BackupFailed,     // import only: the backup could not be written, nothing was replaced
    WriteFailed,      // the destination's folder refused the new file
};

struct SettingsCopyResult {
    SettingsCopyError error = SettingsCopyError::None;
    // The system's reason, for the message.
    std::string detail;
    bool ok() const noexcept { return error == SettingsCopyError::None; }
    // The file to copy was refused before anything was written.
    bool sourceRefused() const noexcept {
        return error == SettingsCopyError::SourceNotAFile ||
               error == SettingsCopyError::SourceTooLarge ||
               error == SettingsCopyError::SourceUnreadable;
    }
};

enum class WebAddressProblem { None, Missing, NotHttp };

struct VendorWebAddress {
    std::u16string address;
    WebAddressProblem problem = WebAddressProblem::None;
    bool ok() const noexcept { return problem == WebAddressProblem::None; }
};

class SettingsOperations {
public:
    explicit SettingsOperations(SettingsFile& file);

    std::filesystem::path backupPath() const;

    // The DPI level the mouse reported since the last apply, if any, goes into the snapshot
    // (the mouse holds it), then the snapshot replaces the profile in memory. A level only
    // clicked in the window never reached the mouse and is dropped like any other edit.
    // False when the file could not be written (the file's error() says why); the profile
    // in memory is then unchanged.
    bool revertToSnapshot(SettingsProfile& profile, int keyCount,
                          std::optional<int> reportedDpiLevel);

    // Profile 1 from the built-in values and the product's factory codes, profiles 5, 4, 3, 2
    // from their factory sections (a missing one writes zeros), then the current profile is
    // loaded into memory. macroStopMode keeps its value in memory. Sending is the caller's.
    // All of it is one replacement of config.ini; on failure nothing is written, the profile
    // in memory stays and false comes back.
    bool restoreFactoryProfiles(SettingsProfile& profile, const FactoryButtons& buttons,
                                int language, int currentProfile);

    // config.ini goes to the backup file, then the chosen file replaces config.ini; each
    // file is replaced whole or not at all, and config.ini's lock is held across both. The
    // chosen file is read first, so choosing the backup itself restores it, and a file that
    // cannot be a settings file (missing, not a regular file, too large) is refused before
    // either file is touched. Any other content is taken as it is, but for the programs the
    // calculator and terminal buttons start (CALCULATOR and TERMINAL of section PRODUCT): those
    // stay this machine's. The backup gets config.ini's permissions. Nothing is reloaded here.
    SettingsCopyResult importFrom(const std::filesystem::path& chosen);
    // config.ini as it is on disk replaces (or creates) target, whole or not at all.
    SettingsCopyResult exportTo(const std::filesystem::path& target) const;

    // Stores "VER_SEL" as 0 or 1.
    bool storeLanguage(int language);

    // "VENDOR_URL" of section "PRODUCT": only an http or https address is offered.
    VendorWebAddress vendorWebAddress() const;

private:
    SettingsFile& m_file;
};

// An absolute http or https address with a host and no blanks or control characters.
bool isOpenableWebAddress(std::u16string_view address);

} // namespace vel
