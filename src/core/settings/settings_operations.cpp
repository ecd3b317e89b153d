#include "core/settings/settings_operations.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "core/settings/data_file.h"
#include "core/settings/data_file_lock.h"
#include "core/settings/ini_document.h"
#include "core/settings/ini_file.h"
#include "core/settings/ini_transaction.h"

namespace vel {

namespace {

constexpr int kFirstProfile = 1;
constexpr int kLastFactoryProfile = 5;

constexpr char16_t kProductSection[] = u"PRODUCT";
constexpr char16_t kVendorAddressKey[] = u"VENDOR_URL";
// Long enough for any address a product would print on its box.
constexpr std::size_t kVendorAddressReadLength = 2048;

// The values of profile 1 after a factory reset; the buttons come from the product key map.
SettingsProfile builtInFactoryProfile(const SettingsProfile& current,
                                      const FactoryButtons& buttons) {
    SettingsProfile profile = current;
    const int count = std::clamp(buttons.keyCount, 0, kProfileButtonCount);
    for (int i = 0; i < count; ++i) {
        const auto index = static_cast<std::size_t>(i);
        profile.keyFunction[index] = buttons.keyFactoryCode[index];
    }
    profile.wheelStatus = 0;
    profile.dpiLevel = 0;
    profile.dpiStep = {5, 10, 13, 16};
    profile.dpiEnabled = {1, 1, 1, 1};
    profile.lightingMode = 0;
    profile.pointerSpeed = 5;
    profile.wheelSpeed = 2;
    profile.fireTime = 50;
    profile.reportRate = 2;
    return profile;
}

SettingsCopyResult failure(SettingsCopyError error, std::string detail) {
    return SettingsCopyResult{error, std::move(detail)};
}

// Why a file to be copied cannot be, or None with its bytes read whole.
SettingsCopyResult readSource(const std::filesystem::path& source, DataFileContents& contents) {
    contents = readDataFile(source);
    switch (contents.status.state) {
    case DataFileState::Regular:
        return {};
    case DataFileState::Missing:
        return failure(SettingsCopyError::SourceNotAFile, source.string() + " does not exist");
    case DataFileState::NotRegular:
        return failure(SettingsCopyError::SourceNotAFile, contents.status.error);
    case DataFileState::TooLarge:
        return failure(SettingsCopyError::SourceTooLarge, contents.status.error);
    case DataFileState::Unreadable:
        break;
    }
    return failure(SettingsCopyError::SourceUnreadable, contents.status.error);
}

// Replaces target with bytes under target's lock, so the write never lands between another
// program's read and write of the same file.
SettingsCopyResult replaceLocked(const std::filesystem::path& target, std::string_view bytes,
                                 SettingsCopyError onFailure,
                                 std::optional<std::filesystem::perms> permissions = std::nullopt) {
    const DataFileLock lock(target);
    auto error = replaceDataFile(target, bytes, permissions);
    if (!error.empty()) {
        return failure(onFailure, std::move(error));
    }
    return {};
}

// The programs the calculator and terminal buttons start belong to this machine: a settings
// file from someone else must not choose what runs here.
constexpr std::array<std::u16string_view, 2> kMachineProgramKeys = {u"CALCULATOR", u"TERMINAL"};

// imported with this machine's program keys (from current) in place of its own; the bytes as
// they are when nothing differs.
std::string withMachinePrograms(const std::string& imported, const std::string& current) {
    IniDocument shared = IniDocument::parse(imported);
    const IniDocument machine = IniDocument::parse(current);
    bool changed = false;
    for (const auto key : kMachineProgramKeys) {
        const std::u16string kept(machine.value(kProductSection, key).value_or(u""));
        const auto theirs = shared.value(kProductSection, key);
        // A missing key and an empty one both mean the built-in choice.
        if (theirs ? *theirs == kept : kept.empty()) {
            continue;
        }
        shared.setValue(kProductSection, key, kept);
        changed = true;
    }
    return changed ? shared.serialise() : imported;
}

bool isAsciiAlpha(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool startsWithIgnoreCase(std::u16string_view text, std::u16string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char16_t c = text[i];
        if (isAsciiAlpha(c)) {
            c = static_cast<char16_t>(c | 0x20);
        }
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

bool isOpenableWebAddress(std::u16string_view address) {
    std::u16string_view rest;
    if (startsWithIgnoreCase(address, u"https://")) {
        rest = address.substr(8);
    } else if (startsWithIgnoreCase(address, u"http://")) {
        rest = address.substr(7);
    } else {
        return false;
    }
    const auto hostEnd = rest.find_first_of(u"/?#");
    if (rest.substr(0, hostEnd).empty()) {
        return false;
    }
    return std::none_of(address.begin(), address.end(),
                        [](char16_t c) { return c <= u' ' || c == 0x7F; });
}

SettingsOperations::SettingsOperations(SettingsFile& file) : m_file(file) {}

std::filesystem::path SettingsOperations::backupPath() const {
    return m_file.path().parent_path() / kSettingsBackupFileName;
}

bool SettingsOperations::revertToSnapshot(SettingsProfile& profile, int keyCount,
                                          std::optional<int> reportedDpiLevel) {
    IniTransaction edit(m_file.path());
    SettingsProfile reverted = profile;
    if (reportedDpiLevel.has_value()) {
        reverted.dpiLevel = *reportedDpiLevel;
        if (!m_file.writeDpiLevel(reverted, kSnapshotProfile)) {
            return false;
        }
    }
    m_file.loadProfile(reverted, kSnapshotProfile, false, keyCount, 0);
    if (!m_file.commit(edit)) {
        return false;
    }
    profile = reverted;
    return true;
}

bool SettingsOperations::restoreFactoryProfiles(SettingsProfile& profile,
                                                const FactoryButtons& buttons, int language,
                                                int currentProfile) {
    // Every profile in one replacement of the file: a kill leaves all of them as they were or
    // all reset, and the factory sections are read from the same version as the one written.
    IniTransaction edit(m_file.path());
    SettingsProfile restored = builtInFactoryProfile(profile, buttons);
    bool written = m_file.writeProfile(restored, kFirstProfile, buttons.keyCount);
    for (int n = kLastFactoryProfile; n > kFirstProfile && written; --n) {
        m_file.loadProfile(restored, n, true, buttons.keyCount, language);
        written = m_file.writeProfile(restored, n, buttons.keyCount);
    }
    if (!written || !m_file.commit(edit)) {
        return false;
    }
    m_file.loadProfile(restored, currentProfile, false, buttons.keyCount, language);
    profile = restored;
    return true;
}

SettingsCopyResult SettingsOperations::importFrom(const std::filesystem::path& chosen) {
    // Read before the backup is written: choosing the backup itself then restores it.
    DataFileContents imported;
    if (auto refused = readSource(chosen, imported); !refused.ok()) {
        return refused;
    }
    // Held across backup and replacement, so no other program's read-modify-write of
    // config.ini falls between them: the backup is the file the import replaced, and no
    // writer that read the old file renames its copy over the imported one.
    const DataFileLock configLock(m_file.path());
    const auto current = readDataFile(m_file.path());
    if (current.status.state == DataFileState::Regular) {
        // The backup is as private as the file it copies.
        std::error_code statError;
        const auto status = std::filesystem::status(m_file.path(), statError);
        const auto permissions = statError ? std::nullopt : std::optional(status.permissions());
        if (auto backup = replaceLocked(backupPath(), current.bytes,
                                        SettingsCopyError::BackupFailed, permissions);
            !backup.ok()) {
            return backup;
        }
    } else if (current.status.state != DataFileState::Missing) {
        // Without a backup of it, the file stays.
        return failure(SettingsCopyError::BackupFailed, current.status.error);
    }
    return replaceLocked(m_file.path(), withMachinePrograms(imported.bytes, current.bytes),
                         SettingsCopyError::WriteFailed);
}

SettingsCopyResult SettingsOperations::exportTo(const std::filesystem::path& target) const {
    DataFileContents config;
    if (auto refused = readSource(m_file.path(), config); !refused.ok()) {
        return refused;
    }
    return replaceLocked(target, config.bytes, SettingsCopyError::WriteFailed);
}

bool SettingsOperations::storeLanguage(int language) {
    return m_file.writeLanguage(language);
}

VendorWebAddress SettingsOperations::vendorWebAddress() const {
    const IniFile ini(m_file.path());
    VendorWebAddress result;
    result.address = ini.readString(kProductSection, kVendorAddressKey, kVendorAddressReadLength);
    if (result.address.empty()) {
        result.problem = WebAddressProblem::Missing;
    } else if (!isOpenableWebAddress(result.address)) {
        result.problem = WebAddressProblem::NotHttp;
    }
    return result;
}

} // namespace vel
