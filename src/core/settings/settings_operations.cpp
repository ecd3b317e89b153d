#include "core/settings/settings_operations.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <system_error>

#include "core/settings/data_file_lock.h"
#include "core/settings/ini_file.h"

namespace vel {

namespace {

constexpr int kFirstProfile = 1;
constexpr int kLastFactoryProfile = 5;

constexpr char16_t kProductSection[] = u"PRODUCT";
constexpr char16_t kVendorAddressKey[] = u"VENDOR_URL";
// Long enough for any address a product would print on its box.
constexpr std::size_t kVendorAddressReadLength = 2048;

constexpr std::size_t kCopyChunk = 64 * 1024;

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

bool isRegularFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::status(path, error));
}

// A settings file that is a link to elsewhere is replaced where it really lies.
std::filesystem::path resolvedTarget(const std::filesystem::path& target) {
    std::error_code error;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(target, error))) {
        auto real = std::filesystem::canonical(target, error);
        if (!error) {
            return real;
        }
    }
    return target;
}

std::filesystem::path temporaryBeside(const std::filesystem::path& target) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    auto temp = target;
    temp += ".tmp" + std::to_string(random());
    return temp;
}

void removeQuietly(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

SettingsCopyResult failure(SettingsCopyError error, std::string detail) {
    return SettingsCopyResult{error, std::move(detail)};
}

// Copies source into a new temporary file beside target. The temporary file is removed again
// when the copy fails.
SettingsCopyResult stageCopy(const std::filesystem::path& source,
                             const std::filesystem::path& target, std::filesystem::path& staged) {
    if (!isRegularFile(source)) {
        return failure(SettingsCopyError::SourceNotAFile, source.string());
    }
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        return failure(SettingsCopyError::SourceUnreadable, source.string());
    }
    staged = temporaryBeside(target);
    std::ofstream out(staged, std::ios::binary | std::ios::trunc);
    if (!out) {
        return failure(SettingsCopyError::WriteFailed, target.parent_path().string());
    }
    std::string chunk(kCopyChunk, '\0');
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        out.write(chunk.data(), in.gcount());
        if (!out) {
            break;
        }
    }
    const bool readToEnd = in.eof() && !in.bad();
    out.close();
    if (!readToEnd || out.fail()) {
        removeQuietly(staged);
        return failure(readToEnd ? SettingsCopyError::WriteFailed
                                 : SettingsCopyError::SourceUnreadable,
                       readToEnd ? target.string() : source.string());
    }
    return {};
}

// Renames the staged file over target, keeping target's permissions when it existed.
SettingsCopyResult commitCopy(const std::filesystem::path& staged,
                              const std::filesystem::path& target) {
    std::error_code error;
    const auto status = std::filesystem::status(target, error);
    if (std::filesystem::exists(status)) {
        std::filesystem::permissions(staged, status.permissions(), error);
    }
    std::filesystem::rename(staged, target, error);
    if (error) {
        removeQuietly(staged);
        return failure(SettingsCopyError::WriteFailed, target.string() + ": " + error.message());
    }
    return {};
}

SettingsCopyResult copyWhole(const std::filesystem::path& source,
                             const std::filesystem::path& target) {
    const auto real = resolvedTarget(target);
    std::filesystem::path staged;
    if (auto result = stageCopy(source, real, staged); !result.ok()) {
        return result;
    }
    return commitCopy(staged, real);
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

void SettingsOperations::revertToSnapshot(SettingsProfile& profile, int keyCount) {
    m_file.writeDpiLevel(profile, kSnapshotProfile);
    m_file.loadProfile(profile, kSnapshotProfile, false, keyCount, 0);
}

void SettingsOperations::restoreFactoryProfiles(SettingsProfile& profile,
                                                const FactoryButtons& buttons, int language,
                                                int currentProfile) {
    profile = builtInFactoryProfile(profile, buttons);
    m_file.writeProfile(profile, kFirstProfile, buttons.keyCount);
    for (int n = kLastFactoryProfile; n > kFirstProfile; --n) {
        m_file.loadProfile(profile, n, true, buttons.keyCount, language);
        m_file.writeProfile(profile, n, buttons.keyCount);
    }
    m_file.loadProfile(profile, currentProfile, false, buttons.keyCount, language);
}

SettingsCopyResult SettingsOperations::importFrom(const std::filesystem::path& chosen) {
    const auto config = resolvedTarget(m_file.path());
    std::filesystem::path staged;
    if (auto result = stageCopy(chosen, config, staged); !result.ok()) {
        return result;
    }
    // Another program's apply or save holds this lock for its read-modify-write; without it,
    // that writer could read the old file and rename its copy over the imported one.
    const DataFileLock lock(config);
    std::error_code error;
    const auto configStatus = std::filesystem::status(config, error);
    if (std::filesystem::exists(configStatus)) {
        if (auto backup = copyWhole(config, backupPath()); !backup.ok()) {
            removeQuietly(staged);
            return failure(SettingsCopyError::BackupFailed, backup.detail);
        }
    }
    return commitCopy(staged, config);
}

SettingsCopyResult SettingsOperations::exportTo(const std::filesystem::path& target) const {
    return copyWhole(m_file.path(), target);
}

void SettingsOperations::storeLanguage(int language) {
    m_file.writeLanguage(language);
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
