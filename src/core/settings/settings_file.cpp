#include "core/settings/settings_file.h"

#include <algorithm>

#include "core/settings/ini_transaction.h"
#include "core/settings/text.h"

namespace vel {

namespace {

constexpr char16_t kInitSection[] = u"Init";
constexpr char16_t kCurConfigKey[] = u"CurConfig";
constexpr char16_t kVerSelKey[] = u"VER_SEL";
constexpr std::size_t kInitReadLength = 4;

constexpr char16_t kWheelStatusKey[] = u"WHEEL_STATUS";
constexpr char16_t kMacroStopModeKey[] = u"MACRO_MODE2";
constexpr char16_t kDpiLevelKey[] = u"DPI_LEVEL";
constexpr char16_t kDpiStepKey[] = u"DPI_SET";
constexpr char16_t kDpiEnabledKey[] = u"DPI_SET_EN";
constexpr char16_t kLightingModeKey[] = u"LED_STATUS";
constexpr char16_t kPointerSpeedKey[] = u"DPI_SPEED";
constexpr char16_t kWheelSpeedKey[] = u"WHEEL_SPEED";
constexpr char16_t kReportRateKey[] = u"USB_SPEED";
constexpr char16_t kFireTimeKey[] = u"FIRE_TIME";

// Read lengths of the profile keys: four units, nine for the DPI level keys. A code of five
// digits therefore cannot be stored; the largest the system makes, 7709, fits.
constexpr std::size_t kValueReadLength = 4;
constexpr std::size_t kDpiReadLength = 9;

constexpr int kEnglish = 1;
constexpr int kEnglishFactoryProfile = 5;

std::u16string numbered(std::u16string_view prefix, int n) {
    std::u16string key(prefix);
    key += formatDecimal(n);
    return key;
}

std::uint8_t lowByte(std::int32_t value) {
    return static_cast<std::uint8_t>(value & 0xFF);
}

} // namespace

std::u16string profileSection(int profile) {
    return numbered(u"Config", profile);
}

std::u16string factorySection(int profile, int language) {
    if (profile == kEnglishFactoryProfile && language == kEnglish) {
        return u"CfgReset_EN5";
    }
    return numbered(u"CfgReset", profile);
}

SettingsFile::SettingsFile(std::filesystem::path configPath) : m_ini(std::move(configPath)) {}

void SettingsFile::loadProfile(SettingsProfile& profile, int number, bool fromFactory, int keyCount,
                               int language) const {
    const auto section = fromFactory ? factorySection(number, language) : profileSection(number);
    // One version of the file for the whole profile, though another program may write it.
    const IniFile file = m_ini.snapshot();
    const auto read = [&](std::u16string_view key, std::size_t length) {
        return file.readInt(section, key, length);
    };
    const int buttons = std::clamp(keyCount, 0, kProfileButtonCount);
    for (int i = 0; i < buttons; ++i) {
        profile.keyFunction[static_cast<std::size_t>(i)] =
            read(numbered(u"K", i), kValueReadLength);
    }
    profile.wheelStatus = read(kWheelStatusKey, kValueReadLength);
    profile.macroStopMode = read(kMacroStopModeKey, kValueReadLength);
    profile.dpiLevel = read(kDpiLevelKey, kValueReadLength);
    for (int j = 0; j < kDpiLevelCount; ++j) {
        const auto level = static_cast<std::size_t>(j);
        profile.dpiStep[level] = lowByte(read(numbered(kDpiStepKey, j), kDpiReadLength));
        profile.dpiEnabled[level] = read(numbered(kDpiEnabledKey, j), kDpiReadLength) != 0 ? 1 : 0;
    }
    profile.lightingMode = lowByte(read(kLightingModeKey, kValueReadLength));
    profile.pointerSpeed = lowByte(read(kPointerSpeedKey, kValueReadLength));
    profile.wheelSpeed = lowByte(read(kWheelSpeedKey, kValueReadLength));
    profile.reportRate = lowByte(read(kReportRateKey, kValueReadLength));
    profile.fireTime = read(kFireTimeKey, kValueReadLength);
}

bool SettingsFile::writeProfile(const SettingsProfile& profile, int number, int keyCount) {
    IniTransaction edit(path());
    const auto section = profileSection(number);
    const auto write = [&](std::u16string_view key, std::int64_t value) {
        edit.setValue(section, key, formatDecimal(value));
    };
    writeButtonKeys(profile, number, keyCount);
    write(kDpiLevelKey, profile.dpiLevel);
    write(kWheelStatusKey, profile.wheelStatus);
    write(kMacroStopModeKey, profile.macroStopMode);
    for (int j = 0; j < kDpiLevelCount; ++j) {
        const auto level = static_cast<std::size_t>(j);
        write(numbered(kDpiStepKey, j), profile.dpiStep[level]);
        write(numbered(kDpiEnabledKey, j), profile.dpiEnabled[level] != 0 ? 1 : 0);
    }
    write(kLightingModeKey, profile.lightingMode);
    write(kPointerSpeedKey, profile.pointerSpeed);
    write(kWheelSpeedKey, profile.wheelSpeed);
    write(kReportRateKey, profile.reportRate);
    write(kFireTimeKey, profile.fireTime);
    return edit.commit();
}

bool SettingsFile::writeButtonKeys(const SettingsProfile& profile, int number, int keyCount) {
    IniTransaction edit(path());
    const auto section = profileSection(number);
    const int buttons = std::clamp(keyCount, 0, kProfileButtonCount);
    for (int i = 0; i < buttons; ++i) {
        edit.setValue(section, numbered(u"K", i),
                      formatDecimal(profile.keyFunction[static_cast<std::size_t>(i)]));
    }
    return edit.commit();
}

bool SettingsFile::writeDpiLevel(const SettingsProfile& profile, int number) {
    return m_ini.writeInt(profileSection(number), kDpiLevelKey, profile.dpiLevel);
}

bool SettingsFile::writeReportRate(const SettingsProfile& profile, int number) {
    return m_ini.writeInt(profileSection(number), kReportRateKey, profile.reportRate);
}

bool SettingsFile::writeApplied(const SettingsProfile& profile, int currentProfile, int keyCount) {
    IniTransaction edit(path());
    writeCurrentProfile(currentProfile);
    writeProfile(profile, kSnapshotProfile, keyCount);
    writeProfile(profile, currentProfile, keyCount);
    return edit.commit();
}

CurrentProfile SettingsFile::readCurrentProfile() const {
    CurrentProfile current;
    current.text = m_ini.readString(kInitSection, kCurConfigKey, kInitReadLength);
    current.number = parseWtoi(current.text);
    return current;
}

bool SettingsFile::writeCurrentProfile(int number) {
    return m_ini.writeInt(kInitSection, kCurConfigKey, number);
}

int SettingsFile::readLanguage() const {
    return lowByte(m_ini.readInt(kInitSection, kVerSelKey, kInitReadLength));
}

bool SettingsFile::writeLanguage(int language) {
    return m_ini.writeInt(kInitSection, kVerSelKey, language != 0 ? 1 : 0);
}

} // namespace vel
