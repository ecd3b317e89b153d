/*
 * Reads and writes the profile sections and the Init keys of the settings INI file. loadProfile
 * reads every key of one section from a single IniFile snapshot. Each write builds one
 * IniTransaction, fills it through setValues or setValue with decimal text, and finishes in
 * commit, which keeps the reason of a failure in m_error. profileValues gives every profile key in
 * one fixed order; with a base, only keys that changed or are missing from the section are
 * written. writeApplied puts the current-profile choice, the changed keys and a merged snapshot
 * section into one transaction.
 */
#include "core/settings/settings_file.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/settings/ini_transaction.h"
#include "core/settings/text.h"

namespace vel {

namespace {

constexpr char16_t kInitSection[] = u"Init";
constexpr char16_t kCurConfigKey[] = u"CurConfig";
constexpr char16_t kVerSelKey[] = u"VER_SEL";
// Read length of the Init keys, so CurConfig and VER_SEL are read as at most 4 units.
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
// Read length of the DPI_SET and DPI_SET_EN keys.
constexpr std::size_t kDpiReadLength = 9;

constexpr int kEnglish = 1;
// factorySection uses these two to pick the one factory section with a language suffix.
constexpr int kEnglishFactoryProfile = 5;

// Appends n in decimal to the prefix: numbered(u"K", 3) gives "K3", and numbered(u"Config", 2)
// gives "Config2".
std::u16string numbered(std::u16string_view prefix, int n) {
    std::u16string key(prefix);
    key += formatDecimal(n);
    return key;
}

std::uint8_t lowByte(std::int32_t value) {
    // Keeps the low 8 bits for fields stored as bytes, so 300 becomes 44 and 256 becomes 0.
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
    // Every other profile, and profile 5 in any other language, uses "CfgReset" + n.
    return numbered(u"CfgReset", profile);
}

SettingsFile::SettingsFile(std::filesystem::path configPath) : m_ini(std::move(configPath)) {}

void SettingsFile::loadProfile(SettingsProfile& profile, int number, bool fromFactory, int keyCount,
                               int language) const {
    // Only a factory load depends on language; the normal section is "Config" + n.
    const auto section = fromFactory ? factorySection(number, language) : profileSection(number);
    // One version of the file for the whole profile, though another program may write it.
    const IniFile file = m_ini.snapshot();
    // Every read in this call goes through the same snapshot, so it sees one version of the file.
    const auto read = [&](std::u16string_view key, std::size_t length) {
        return file.readInt(section, key, length);
    };
    // Only the first keyCount buttons are read, clamped to the array size; later entries keep the
    // caller's values.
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
        // Any non-zero stored flag is loaded as 1.
        profile.dpiEnabled[level] = read(numbered(kDpiEnabledKey, j), kDpiReadLength) != 0 ? 1 : 0;
    }
    profile.lightingMode = lowByte(read(kLightingModeKey, kValueReadLength));
    profile.pointerSpeed = lowByte(read(kPointerSpeedKey, kValueReadLength));
    profile.wheelSpeed = lowByte(read(kWheelSpeedKey, kValueReadLength));
    profile.reportRate = lowByte(read(kReportRateKey, kValueReadLength));
    profile.fireTime = read(kFireTimeKey, kValueReadLength);
}

namespace {

struct KeyValue {
    std::u16string key;
    std::int64_t value = 0;
};

// The button keys of a profile as they are written.
std::vector<KeyValue> buttonValues(const SettingsProfile& profile, int keyCount) {
    std::vector<KeyValue> values;
    const int buttons = std::clamp(keyCount, 0, kProfileButtonCount);
    for (int i = 0; i < buttons; ++i) {
        // The buttons come first in the file order that profileValues continues.
        values.push_back({numbered(u"K", i), profile.keyFunction[static_cast<std::size_t>(i)]});
    }
    return values;
}

// Every key of a profile in the fixed order of the file.
std::vector<KeyValue> profileValues(const SettingsProfile& profile, int keyCount) {
    // setValues pairs values with a base by index. A base built by this function with the same
    // keyCount therefore lines up key for key.
    auto values = buttonValues(profile, keyCount);
    values.push_back({kDpiLevelKey, profile.dpiLevel});
    values.push_back({kWheelStatusKey, profile.wheelStatus});
    values.push_back({kMacroStopModeKey, profile.macroStopMode});
    for (int j = 0; j < kDpiLevelCount; ++j) {
        const auto level = static_cast<std::size_t>(j);
        values.push_back({numbered(kDpiStepKey, j), profile.dpiStep[level]});
        values.push_back({numbered(kDpiEnabledKey, j), profile.dpiEnabled[level] != 0 ? 1 : 0});
    }
    values.push_back({kLightingModeKey, profile.lightingMode});
    values.push_back({kPointerSpeedKey, profile.pointerSpeed});
    values.push_back({kWheelSpeedKey, profile.wheelSpeed});
    values.push_back({kReportRateKey, profile.reportRate});
    values.push_back({kFireTimeKey, profile.fireTime});
    return values;
}

// Sets the keys of values into section; with a base (the same keys in the same order), only
// those whose value differs from it, and those the section lacks (which read as 0, so no other
// program's value is lost by writing them, and the section stays complete).
void setValues(IniTransaction& edit, std::u16string_view section,
               const std::vector<KeyValue>& values, const std::vector<KeyValue>* base) {
    // With base nullptr every key is written. With a base, a key with an unchanged value is still
    // written when the section lacks it. For example, K0 is 1 in both, but a section without K0
    // gets K0=1.
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (base == nullptr || (*base)[i].value != values[i].value ||
            !edit.document().value(section, values[i].key)) {
            edit.setValue(section, values[i].key, formatDecimal(values[i].value));
        }
    }
}

// Leaves into untouched when the field did not change between base and changed.
template <typename T> void takeChange(T& into, const T& changed, const T& base) {
    if (changed != base) {
        into = changed;
    }
}

template <typename T, std::size_t N>
void takeChanges(std::array<T, N>& into, const std::array<T, N>& changed,
                 const std::array<T, N>& base, std::size_t count) {
    // count limits the loop to the first buttons, and N keeps it within the array.
    for (std::size_t i = 0; i < std::min(count, N); ++i) {
        takeChange(into[i], changed[i], base[i]);
    }
}

} // namespace

// For pointerSpeed with base 5, changed 7 and current 6, the result is 7. If changed is 5,
// current's 6 stays.
SettingsProfile withChanges(SettingsProfile current, const SettingsProfile& changed,
                            const SettingsProfile& base, int keyCount) {
    takeChanges(current.keyFunction, changed.keyFunction, base.keyFunction,
                static_cast<std::size_t>(std::clamp(keyCount, 0, kProfileButtonCount)));
    takeChange(current.wheelStatus, changed.wheelStatus, base.wheelStatus);
    takeChange(current.macroStopMode, changed.macroStopMode, base.macroStopMode);
    takeChange(current.dpiLevel, changed.dpiLevel, base.dpiLevel);
    takeChanges(current.dpiStep, changed.dpiStep, base.dpiStep, kDpiLevelCount);
    for (std::size_t j = 0; j < current.dpiEnabled.size(); ++j) {
        // Stored as 0 or 1: a change of one non-zero value to another is none.
        if ((changed.dpiEnabled[j] != 0) != (base.dpiEnabled[j] != 0)) {
            current.dpiEnabled[j] = changed.dpiEnabled[j];
        }
    }
    takeChange(current.lightingMode, changed.lightingMode, base.lightingMode);
    takeChange(current.pointerSpeed, changed.pointerSpeed, base.pointerSpeed);
    takeChange(current.wheelSpeed, changed.wheelSpeed, base.wheelSpeed);
    takeChange(current.reportRate, changed.reportRate, base.reportRate);
    takeChange(current.fireTime, changed.fireTime, base.fireTime);
    return current;
}

// When the transaction gives no reason, the message names the file instead. A success clears any
// earlier error.
bool SettingsFile::commit(IniTransaction& edit) {
    if (!edit.commit()) {
        m_error = edit.error().empty() ? path().string() + " cannot be written" : edit.error();
        return false;
    }
    m_error.clear();
    return true;
}

bool SettingsFile::writeProfile(const SettingsProfile& profile, int number, int keyCount) {
    IniTransaction edit(path());
    // No base, so every key is written. Keys of the section that are not in the list stay as they
    // were.
    setValues(edit, profileSection(number), profileValues(profile, keyCount), nullptr);
    return commit(edit);
}

bool SettingsFile::writeProfileChanges(const SettingsProfile& profile, const SettingsProfile& base,
                                       int number, int keyCount) {
    IniTransaction edit(path());
    // The base goes through the same function and keyCount, so setValues can pair the keys by
    // index.
    const auto before = profileValues(base, keyCount);
    setValues(edit, profileSection(number), profileValues(profile, keyCount), &before);
    return commit(edit);
}

bool SettingsFile::writeButtonKeyChanges(const SettingsProfile& profile,
                                         const SettingsProfile& base, int number, int keyCount) {
    IniTransaction edit(path());
    const auto before = buttonValues(base, keyCount);
    setValues(edit, profileSection(number), buttonValues(profile, keyCount), &before);
    return commit(edit);
}

bool SettingsFile::writeDpiLevel(const SettingsProfile& profile, int number) {
    IniTransaction edit(path());
    // Writes just DPI_LEVEL, leaving the section's other keys alone.
    edit.setValue(profileSection(number), kDpiLevelKey, formatDecimal(profile.dpiLevel));
    return commit(edit);
}

bool SettingsFile::writeReportRate(const SettingsProfile& profile, int number) {
    IniTransaction edit(path());
    // Writes just USB_SPEED, leaving the section's other keys alone.
    edit.setValue(profileSection(number), kReportRateKey, formatDecimal(profile.reportRate));
    return commit(edit);
}

std::optional<SettingsProfile> SettingsFile::writeApplied(const SettingsProfile& profile,
                                                          const SettingsProfile& base,
                                                          int currentProfile, int keyCount) {
    IniTransaction edit(path());
    // When the transaction cannot start, commit is still called so m_error gets its reason, and
    // nothing is written.
    if (!edit.ok()) {
        commit(edit);
        return std::nullopt;
    }
    edit.setValue(kInitSection, kCurConfigKey, formatDecimal(currentProfile));
    // The section as it is now, under the lock, with this program's changes on top: what
    // another program changed and this one did not is kept, in the snapshot too.
    SettingsProfile recorded = profile;
    // recorded starts as profile, so button entries beyond keyCount keep profile's values.
    // language 0 has no effect because fromFactory is false.
    loadProfile(recorded, currentProfile, false, keyCount, 0);
    // Another program's change to a key this program left untouched survives the merge.
    recorded = withChanges(recorded, profile, base, keyCount);
    // The snapshot section receives every key, not only the changes.
    setValues(edit, profileSection(kSnapshotProfile), profileValues(recorded, keyCount), nullptr);
    const auto before = profileValues(base, keyCount);
    // The current profile's own section gets only the keys that differ from base, or that it
    // lacks.
    setValues(edit, profileSection(currentProfile), profileValues(profile, keyCount), &before);
    if (!commit(edit)) {
        return std::nullopt;
    }
    return recorded;
}

CurrentProfile SettingsFile::readCurrentProfile() const {
    CurrentProfile current;
    // The text is capped at 4 units, and parseWtoi turns it into the number.
    current.text = m_ini.readString(kInitSection, kCurConfigKey, kInitReadLength);
    current.number = parseWtoi(current.text);
    return current;
}

bool SettingsFile::writeCurrentProfile(int number) {
    IniTransaction edit(path());
    edit.setValue(kInitSection, kCurConfigKey, formatDecimal(number));
    return commit(edit);
}

int SettingsFile::readLanguage() const {
    return lowByte(m_ini.readInt(kInitSection, kVerSelKey, kInitReadLength));
}

bool SettingsFile::writeLanguage(int language) {
    IniTransaction edit(path());
    // Any non-zero language is stored as 1.
    edit.setValue(kInitSection, kVerSelKey, formatDecimal(language != 0 ? 1 : 0));
    return commit(edit);
}

} // namespace vel
